#include "servers/webproxy/testing/FakePageEngine.h"

#include <thread>

#include "platform/com/Activation.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Variant.h"
#include "platform/interfaces/EjTranslationEngine.h"
#include "servers/webproxy/ProxyExceptions.h"
#include "servers/webproxy/testing/BracketWords.h"

namespace pennaro::testing {
namespace {

template <typename T>
ComPtr<CComObjectNoLock<T>> Make() {
    CComObjectNoLock<T>* made = nullptr;
    if (FAILED(CComObjectNoLock<T>::CreateInstance(&made))) return {};
    return ComPtr<CComObjectNoLock<T>>(made);
}

template <typename I>
ComPtr<I> Ask(IDispatch* object) {
    ComPtr<I> asked;
    if (object) object->QueryInterface(I::kIid, asked.AsOutVoid());
    return asked;
}

class FakeJob : public CComObjectRootEx<CComMultiThreadModel>,
                      public IDispatchImpl<FakeJob, IBackgroundTranslation2> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<FakeJob, IBackgroundTranslation2>(),
            InterfaceEntryOf<FakeJob, IDispatch, IBackgroundTranslation2>(), InterfaceMapEnd()};
        return map;
    }

    std::atomic<bool> terminated{false};
    std::atomic<bool> running{true};
    std::shared_ptr<FakeEngineRecord> record;

    HRESULT Terminate() override {
        if (!terminated.exchange(true)) ++record->jobsTerminated;
        return S_OK;
    }
    HRESULT get_Progress(INT* consumed) override {
        *consumed = 0;
        return S_OK;
    }
    HRESULT get_Running(LONG* value) override {
        *value = running ? 1 : 0;
        return S_OK;
    }
    HRESULT Start(IDispatch*, IDispatch*, IDispatch*, IDispatch*, IDispatch*, IDispatch*) override { return E_NOTIMPL; }
    HRESULT get_TranslationContextResult(IDispatch** context) override {
        *context = nullptr;
        return S_OK;
    }
};

void RunWorker(FakeEngineOptions options, ComPtr<CComObjectNoLock<FakeJob>> job, ComPtr<ITranslationSource> source,
               ComPtr<ITranslationSink> sink, ComPtr<ISimpleTranslationProgress> progress,
               ComPtr<ITranslationError> errors) {
    std::shared_ptr<FakeEngineRecord> record = job->record;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::u16string pending;
    const auto write = [&](const std::u16string& text) {
        if (options.writeNothing || text.empty() || job->terminated) return;
        const std::size_t piece = options.writePiece == 0 ? text.size() : options.writePiece;
        for (std::size_t at = 0; at < text.size() && !job->terminated; at += piece) {
            Bstr part(std::u16string_view(text).substr(at, piece));
            if (FAILED(sink->WriteCharacters(part.Get()))) return;
        }
    };
    bool failed = false;
    while (!job->terminated) {
        Bstr read;
        if (FAILED(source->ReadCharacters(&read))) {
            failed = true;
            break;
        }
        if (read.Length() == 0) break;
        pending.append(read.View());
        BracketedPrefix done = BracketWords(pending, options.html, false);
        pending.erase(0, done.consumed);
        write(done.text);
    }
    if (!job->terminated && !failed) write(BracketAllWords(pending, options.html));
    if (errors) {
        for (const FakeEngineReport& report : options.reports) {
            Variant none;
            Bstr summary(report.summary);
            errors->LogError(report.severity, report.code, none, none, none, none, summary.Get());
        }
    }
    job->running = false;
    if (!options.neverDone) {
        ++record->doneCalls;
        progress->Done(job->terminated || failed ? 0 : 1);
    }
    // Let go of the page's objects before the worker counts as ended.
    source.Reset();
    sink.Reset();
    progress.Reset();
    errors.Reset();
    job.Reset();
    CoUninitialize();
    --record->liveWorkers;
}

class FakeEngine : public CComObjectRootEx<CComMultiThreadModel>,
                         public IDispatchImpl<FakeEngine, ITranslationEngine3> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<FakeEngine, ITranslationEngine3>(),
            InterfaceEntryOf<FakeEngine, IDispatch, ITranslationEngine3>(), InterfaceMapEnd()};
        return map;
    }

    FakeEngineOptions options;
    std::shared_ptr<FakeEngineRecord> record;

    HRESULT get_TranslationEngineSpecification(IDispatch** specification) override {
        *specification = nullptr;
        return E_NOTIMPL;
    }
    HRESULT ShallowClone(IDispatch** clone) override {
        *clone = nullptr;
        return E_NOTIMPL;
    }
    HRESULT get_Preferences(IDispatch** preferences) override {
        *preferences = nullptr;
        return S_OK;
    }
    HRESULT put_Preferences(IDispatch*) override { return S_OK; }
    HRESULT get_ErrorInterface(IDispatch** errorInterface) override {
        *errorInterface = ComPtr<IDispatch>(errors_).Detach();
        return S_OK;
    }
    HRESULT put_ErrorInterface(IDispatch* errorInterface) override {
        errors_ = errorInterface;
        return S_OK;
    }
    HRESULT GetDefaultPreferences(IDispatch** preferences) override {
        *preferences = nullptr;
        return E_NOTIMPL;
    }
    HRESULT Translate(BSTR sourceText, BSTR* translatedText) override {
        const int call = ++record->translateCalls;
        if (translatedText == nullptr) return E_POINTER;
        *translatedText = nullptr;
        if (call == options.failTranslateCall) return E_FAIL;
        *translatedText = Bstr(BracketAllWords(BstrView(sourceText), options.html)).Detach();
        return S_OK;
    }
    HRESULT TranslateOneSentence(BSTR sourceText, BSTR* translatedText) override {
        return Translate(sourceText, translatedText);
    }
    HRESULT StartTranslation(IDispatch* source, IDispatch* sink, IDispatch* progress, IDispatch*,
                             IDispatch** job) override {
        if (job == nullptr) return E_POINTER;
        *job = nullptr;
        if (options.failStart) return E_FAIL;
        auto readable = Ask<ITranslationSource>(source);
        auto writable = Ask<ITranslationSink>(sink);
        auto progressed = Ask<ISimpleTranslationProgress>(progress);
        if (!readable || !writable || !progressed) return E_INVALIDARG;
        auto made = Make<FakeJob>();
        if (!made) return E_OUTOFMEMORY;
        made->record = record;
        ++record->jobsStarted;
        ++record->liveWorkers;
        std::thread(RunWorker, options, made, readable, writable, progressed, Ask<ITranslationError>(errors_.Get()))
            .detach();
        *job = ComPtr<IDispatch>(static_cast<IBackgroundTranslation2*>(made.Get())).Detach();
        return S_OK;
    }

  private:
    ComPtr<IDispatch> errors_;
};

}  // namespace

bool FakeEngineRecord::WaitForWorkers(std::chrono::milliseconds bound) const {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (liveWorkers.load() != 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

ComPtr<IDispatch> MakeFakePageEngine(const FakeEngineOptions& options, std::shared_ptr<FakeEngineRecord> record) {
    auto engine = Make<FakeEngine>();
    engine->options = options;
    engine->record = std::move(record);
    ++engine->record->engines;
    return ComPtr<IDispatch>(static_cast<ITranslationEngine3*>(engine.Get()));
}

ComPtr<IDispatch> FakeEngineProvider::StartEngineForPage(HTTPConnectionThread&, bool html) {
    if (cannotStart) throw CannotStartEngineException();
    FakeEngineOptions forPage = options;
    forPage.html = html;
    return MakeFakePageEngine(forPage, record);
}

}  // namespace pennaro::testing
