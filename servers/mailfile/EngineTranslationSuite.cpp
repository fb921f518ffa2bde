#include "servers/mailfile/EngineTranslationSuite.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "client/framework/engines/EngineConfigurations.h"
#include "client/framework/engines/TranslationEnginePrefs.h"
#include "client/framework/styles/StylePreferences.h"
#include "client/framework/styles/StyleStore.h"
#include "engine/common/PreferencesAccessor.h"
#include "platform/com/ApartmentCalls.h"
#include "platform/com/Bstr.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"
#include "platform/sync/MessageQueue.h"
#include "platform/text/CodePage.h"
#include "servers/mailmodel/MailPartCharset.h"

namespace pennaro {

namespace {

constexpr const char* kPairs[] = {"English to Japanese", "Japanese to English"};
constexpr const char* kCurrentPairValue = "CurrentLanguagePair";
constexpr const char* kStyleValuePrefix = "CurrentTranslationStyle_";
// How long a terminated job's worker is waited for, in slices.
constexpr auto kJobEndBound = std::chrono::seconds(30);
constexpr DWORD kJobEndSliceMs = 10;

std::u16string WideOfUtf8(const std::string& text) {
    return DecodeCodePage(text, kCodePageUtf8).value_or(std::u16string());
}

std::string Utf8OfWide(std::u16string_view text) {
    return EncodeCodePage(text, kCodePageUtf8).value_or(std::string());
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Runs a step of the engine's preparation: the suite's own errors pass,
// failing HRESULTs become kCallFailed, anything else kNoEngine.
template <typename Step>
void Guarded(Step step) {
    try {
        step();
    } catch (const EngineSuiteError&) {
        throw;
    } catch (long hr) {
        throw EngineSuiteError(EngineSuiteError::kCallFailed, static_cast<std::uint32_t>(hr));
    } catch (...) {
        throw EngineSuiteError(EngineSuiteError::kNoEngine, 0);
    }
}

}  // namespace

// The engine's view of one text: the source hands out the whole text once,
// the sink passes each chunk on, the progress passes the job's end on (once).
// Free-threaded: the engine's worker calls it from its own thread (or
// through the thread that made it, when that thread is bound to its
// apartment). Detach stops every later call from reaching the receiver.
class PENNARO_MODULE_LOCAL SuiteTextPipe
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<SuiteTextPipe, ITranslationSource>,
      public IDispatchImpl<SuiteTextPipe, ITranslationSink>,
      public IDispatchImpl<SuiteTextPipe, ISimpleTranslationProgress> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<SuiteTextPipe, ITranslationSource>(),
            InterfaceEntryOf<SuiteTextPipe, ITranslationSink>(),
            InterfaceEntryOf<SuiteTextPipe, ISimpleTranslationProgress>(),
            InterfaceEntryOf<SuiteTextPipe, IDispatch, ITranslationSource>(), InterfaceMapEnd()};
        return map;
    }

    void Set(std::u16string text, EngineSuiteReceiver* receiver) {
        text_ = std::move(text);
        receiver_ = receiver;
    }
    void Detach() {
        std::lock_guard guard(lock_);
        receiver_ = nullptr;
    }

    HRESULT ReadCharacters(BSTR* data) override {
        if (data == nullptr) return E_POINTER;
        std::lock_guard guard(lock_);
        const std::u16string_view rest = read_ ? std::u16string_view() : std::u16string_view(text_);
        read_ = true;
        *data = SysAllocStringLen(rest.data(), static_cast<UINT>(rest.size()));
        return *data ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT WriteCharacters(BSTR data) override {
        EngineSuiteReceiver* receiver = Receiver();
        if (receiver != nullptr) receiver->ReceiveText(0, Utf8OfWide(BstrView(data)));
        return S_OK;
    }
    HRESULT get_NotificationFrequency(FLOAT* seconds) override {
        if (seconds == nullptr) return E_POINTER;
        *seconds = -1.0f;  // no progress reports
        return S_OK;
    }
    HRESULT NoteBytesProcessed(INT) override { return S_OK; }
    HRESULT Done(LONG terminatedNormally) override {
        EngineSuiteReceiver* receiver = nullptr;
        {
            std::lock_guard guard(lock_);
            if (done_) return S_OK;
            done_ = true;
            receiver = receiver_;
        }
        if (receiver != nullptr) receiver->Finished(terminatedNormally != 0);
        return S_OK;
    }

  private:
    EngineSuiteReceiver* Receiver() {
        std::lock_guard guard(lock_);
        return receiver_;
    }

    std::mutex lock_;
    std::u16string text_;
    EngineSuiteReceiver* receiver_ = nullptr;
    bool read_ = false;
    bool done_ = false;
};

EngineTranslationSuite::EngineTranslationSuite(EngineFinder finder) : finder_(std::move(finder)) {
    if (!finder_) finder_ = FindEngineForConfiguration;
}

EngineTranslationSuite::~EngineTranslationSuite() {
    ReleaseJob();
}

std::vector<std::string> EngineTranslationSuite::ListStyles(const std::string& pair) {
    try {
        const EngineSpecificationRef specification = finder_(pair);
        if (specification.IsEmpty()) return {};
        const std::string fullName = specification.GetFullNameA();
        TranslationEnginePrefsFile shared;
        const HKEY key = shared.OpenKey();
        std::vector<std::string> styles = ListStoredStyles(key, fullName);
        if (key != nullptr) shared.CloseKey(key);
        return styles;
    } catch (...) {
        return {};
    }
}

std::int32_t EngineTranslationSuite::Start(EngineSuiteStartup& out, std::int32_t) {
    prefs_.SetKeyPath("Quillon Corp.", "MailFileTranslator", "Preferences");
    out = EngineSuiteStartup{};
    styles_.clear();
    for (const char* pair : kPairs) {
        std::string stored;
        const std::string valueName = std::string(kStyleValuePrefix) + pair;
        if (!prefs_.ReadString(valueName.c_str(), stored) || !Contains(ListStyles(pair), stored))
            stored.clear();
        styles_[pair] = stored;
    }
    std::string saved;
    prefs_.ReadString(kCurrentPairValue, saved);
    pair_ = styles_.count(saved) ? saved : kPairs[0];
    return 0;
}

std::int32_t EngineTranslationSuite::SelectLanguagePair(const std::string& pair) {
    if (!styles_.count(pair)) throw EngineSuiteError(EngineSuiteError::kUnknownPair, 0);
    pair_ = pair;
    return 0;
}

std::int32_t EngineTranslationSuite::SelectStyle(const std::string& style, bool) {
    if (!styles_.count(pair_)) throw EngineSuiteError(EngineSuiteError::kUnknownPair, 0);
    const std::string stored = Utf8ToNarrow(style);
    if (!Contains(ListStyles(pair_), stored)) return kStyleNotOffered;
    styles_[pair_] = stored;
    return 0;
}

std::int32_t EngineTranslationSuite::Prepare(bool isHtml) {
    if (!styles_.count(pair_)) throw EngineSuiteError(EngineSuiteError::kUnknownPair, 0);
    const std::string style = styles_[pair_];
    if (!Contains(ListStyles(pair_), style)) return kStyleNotOffered;
    EnsureEngine();
    ApplyStyle(style, isHtml);
    return 0;
}

void EngineTranslationSuite::EnsureEngine() {
    if (engine_ && enginePair_ == pair_) return;
    ReleaseJob();
    engine_.Reset();
    preferences_.Reset();
    enginePair_.clear();
    Guarded([&] {
        const EngineSpecificationRef specification = finder_(pair_);
        if (specification.IsEmpty()) throw EngineSuiteError(EngineSuiteError::kUnknownPair, 0);
        const ComPtr<IDispatch> made = specification.GetRemoteTranslationEngine();
        ComPtr<ITranslationEngine3> engine;
        const HRESULT hr = made->QueryInterface(IID_ITranslationEngine3, engine.AsOutVoid());
        if (FAILED(hr)) throw static_cast<long>(hr);
        engineFullName_ = specification.GetFullNameA();
        engine_ = engine;
        enginePair_ = pair_;
    });
}

void EngineTranslationSuite::ApplyStyle(const std::string& style, bool isHtml) {
    ComPtr<IDispatch> preferences;
    try {
        preferences = MakeStylePreferences(engine_.Get(), engineFullName_, style);
    } catch (...) {
        throw EngineSuiteError(EngineSuiteError::kEngineMissing, 0);
    }
    try {
        PreferencesAccessor(preferences.Get()).PutPreference(u"HTML", isHtml ? u"1" : u"0");
    } catch (...) {
        // The engine then reads the text as its style says.
    }
    Guarded([&] {
        const HRESULT hr = engine_->put_Preferences(preferences.Get());
        if (FAILED(hr)) throw static_cast<long>(hr);
        preferences_ = preferences;
    });
}

void EngineTranslationSuite::StartTranslation(const std::string& text,
                                              EngineSuiteReceiver& receiver) {
    ReleaseJob();
    if (!engine_) throw EngineSuiteError(EngineSuiteError::kNoEngine, 0);
    CComObjectNoLock<SuiteTextPipe>* made = nullptr;
    HRESULT hr = CComObjectNoLock<SuiteTextPipe>::CreateInstance(&made);
    if (FAILED(hr))
        throw EngineSuiteError(EngineSuiteError::kCallFailed, static_cast<std::uint32_t>(hr));
    ComPtr<ITranslationSource> pipe(static_cast<ITranslationSource*>(made));
    made->Set(WideOfUtf8(text), &receiver);
    IDispatch* dispatch = static_cast<IDispatch*>(static_cast<ITranslationSource*>(made));
    ComPtr<IDispatch> started;
    hr = engine_->StartTranslation(dispatch, static_cast<ITranslationSink*>(made),
                                   static_cast<ISimpleTranslationProgress*>(made), nullptr,
                                   &started);
    if (FAILED(hr) || !started) {
        made->Detach();
        throw EngineSuiteError(EngineSuiteError::kCallFailed,
                               static_cast<std::uint32_t>(FAILED(hr) ? hr : E_FAIL));
    }
    started->QueryInterface(IID_IBackgroundTranslation2, job_.AsOutVoid());
    pipe_ = pipe;
}

void EngineTranslationSuite::Terminate() {
    if (job_) job_->Terminate();
}

void EngineTranslationSuite::ReleaseJob() {
    if (job_) {
        job_->Terminate();
        // The job's worker calls into this thread's objects on its way out
        // (it lets go of the pipe), and its release waits for the worker:
        // this thread serves those calls until the worker has ended.
        const auto deadline = std::chrono::steady_clock::now() + kJobEndBound;
        bool quit = false;
        int quitCode = 0;
        for (;;) {
            LONG running = 0;
            if (FAILED(job_->get_Running(&running)) || running == 0) break;
            if (std::chrono::steady_clock::now() > deadline) {
                // A worker that never ends: the job is left, not waited for.
                job_.Detach();
                break;
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kJobEndSliceMs, QS_ALLINPUT);
            MSG msg;
            while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    quit = true;
                    quitCode = static_cast<int>(msg.wParam);
                } else {
                    DispatchObjectCall(msg);
                }
            }
        }
        if (quit) PostQuitMessage(quitCode);
        job_.Reset();
    }
    if (pipe_) {
        static_cast<SuiteTextPipe*>(pipe_.Get())->Detach();
        pipe_.Reset();
    }
}

void EngineTranslationSuite::Shutdown() {
    ReleaseJob();
    if (!prefs_.SectionName().empty()) {
        prefs_.WriteString(kCurrentPairValue, pair_);
        for (const auto& [pair, style] : styles_)
            prefs_.WriteString((kStyleValuePrefix + pair).c_str(), style);
    }
    engine_.Reset();
    preferences_.Reset();
    enginePair_.clear();
}

std::string EngineTranslationSuite::CurrentStyle(const std::string& pair) const {
    const auto found = styles_.find(pair);
    return found == styles_.end() ? std::string() : NarrowToUtf8(found->second);
}

}  // namespace pennaro
