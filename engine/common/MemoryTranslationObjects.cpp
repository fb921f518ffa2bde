#include "engine/common/MemoryTranslationObjects.h"

#include "platform/com/Bstr.h"
#include "platform/sync/Event.h"
#include "platform/sync/Wait.h"

namespace pennaro {

const InterfaceEntry* MemoryTranslationSource::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<MemoryTranslationSource, ITranslationSource>(),
        InterfaceEntryOf<MemoryTranslationSource, IDispatch, ITranslationSource>(),
        InterfaceMapEnd()};
    return map;
}

void MemoryTranslationSource::SetText(std::u16string text) {
    std::lock_guard hold(lock_);
    text_ = std::move(text);
}

HRESULT MemoryTranslationSource::ReadCharacters(BSTR* data) {
    if (data == nullptr) return STG_E_INVALIDPOINTER;
    std::u16string text;
    {
        std::lock_guard hold(lock_);
        text.swap(text_);
    }
    *data = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (*data == nullptr) {
        std::lock_guard hold(lock_);
        text_.swap(text);  // nothing was handed over: keep it for the next read
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

const InterfaceEntry* MemoryTranslationSink::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<MemoryTranslationSink, ITranslationSink>(),
        InterfaceEntryOf<MemoryTranslationSink, IDispatch, ITranslationSink>(),
        InterfaceMapEnd()};
    return map;
}

std::u16string MemoryTranslationSink::Text() {
    std::lock_guard hold(lock_);
    return text_;
}

HRESULT MemoryTranslationSink::WriteCharacters(BSTR data) {
    try {
        std::lock_guard hold(lock_);
        text_.append(BstrView(data));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

const InterfaceEntry* TranslationEngineProgress::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<TranslationEngineProgress, ISimpleTranslationProgress>(),
        InterfaceEntryOf<TranslationEngineProgress, IDispatch, ISimpleTranslationProgress>(),
        InterfaceMapEnd()};
    return map;
}

HRESULT TranslationEngineProgress::get_NotificationFrequency(FLOAT* seconds) {
    if (seconds == nullptr) return E_POINTER;
    *seconds = -1.0F;
    return S_OK;
}

HRESULT TranslationEngineProgress::NoteBytesProcessed(INT) { return S_OK; }

HRESULT TranslationEngineProgress::Done(LONG) {
    if (!event_) return E_INVALIDARG;
    ::pennaro::SetEvent(event_);
    return S_OK;
}

namespace {

// Closes an event on every way out of a synchronous translation.
class OwnedEvent {
  public:
    OwnedEvent() : handle_(CreateEvent(FALSE, FALSE)) {
        if (!handle_) throw static_cast<long>(E_FAIL);
        ResetEvent(handle_);
    }
    ~OwnedEvent() { CloseHandle(handle_); }
    OwnedEvent(const OwnedEvent&) = delete;
    OwnedEvent& operator=(const OwnedEvent&) = delete;

    HANDLE Get() const { return handle_; }

    // Until the event is set; a wait woken for anything else resumes.
    void Wait() const {
        for (;;) {
            const DWORD result = WaitForMultipleObjectsEx(1, &handle_, FALSE, INFINITE, TRUE);
            if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0) return;
            if (result == WAIT_FAILED) throw static_cast<long>(E_FAIL);
        }
    }

  private:
    HANDLE handle_;
};

}  // namespace

HRESULT RunMemoryJob(std::u16string_view text, IDispatch* sink, const StartMemoryJob& start) {
    const ComPtr<MemoryTranslationSource> source = MakeUnlockedObject<MemoryTranslationSource>();
    source->SetText(std::u16string(text));
    const OwnedEvent done;
    const ComPtr<TranslationEngineProgress> progress = MakeUnlockedObject<TranslationEngineProgress>();
    progress->SetDoneEvent(done.Get());
    ComPtr<IDispatch> job;
    const HRESULT hr = start(static_cast<ITranslationSource*>(source.Get()), sink,
                             static_cast<ISimpleTranslationProgress*>(progress.Get()), &job);
    if (FAILED(hr)) return hr;
    done.Wait();
    job.Reset();  // returns once the job's worker has ended
    return S_OK;
}

HRESULT TranslateInMemory(std::u16string_view text, const StartMemoryJob& start, BSTR* translatedText) {
    if (translatedText == nullptr) return E_POINTER;
    *translatedText = nullptr;
    const ComPtr<MemoryTranslationSink> sink = MakeUnlockedObject<MemoryTranslationSink>();
    const HRESULT hr = RunMemoryJob(text, static_cast<ITranslationSink*>(sink.Get()), start);
    if (FAILED(hr)) return hr;
    const std::u16string result = sink->Text();
    *translatedText = SysAllocStringLen(result.data(), static_cast<UINT>(result.size()));
    return *translatedText == nullptr ? E_OUTOFMEMORY : S_OK;
}

}  // namespace pennaro
