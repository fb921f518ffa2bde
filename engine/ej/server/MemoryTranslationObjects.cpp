#include "engine/ej/server/MemoryTranslationObjects.h"

#include "platform/com/Bstr.h"
#include "platform/sync/Event.h"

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

}  // namespace pennaro
