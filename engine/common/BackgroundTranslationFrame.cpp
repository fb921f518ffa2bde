#include "engine/common/BackgroundTranslationFrame.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>

#include "engine/common/AutomationCall.h"
#include "platform/com/Activation.h"
#include "platform/com/ApartmentCalls.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"
#include "platform/sync/Thread.h"
#include "platform/sync/Wait.h"

namespace pennaro {

// One started job. The object owns it and destroys it only after its worker
// has ended; the chain pointer is shared with other threads under `lock`.
class TranslationJobControl {
  public:
    // The caller's interfaces in marshalling order: preferences, source,
    // sink, start context, progress, error interface.
    static constexpr std::size_t kInterfaceCount = 6;

    TranslationJobRunner* runner = nullptr;
    std::array<IStream*, kInterfaceCount> streams{};
    HANDLE thread = nullptr;
    TranslationJobInterfaces interfaces;

    std::mutex lock;
    TranslationJobChain* chain = nullptr;
    bool stopAsked = false;
    int lastCount = 0;

    ~TranslationJobControl() { ReleaseStreams(); }

    void ReleaseStreams() {
        for (IStream*& stream : streams) {
            if (stream != nullptr) stream->Release();
            stream = nullptr;
        }
    }

    std::array<ComPtr<IDispatch>*, kInterfaceCount> Slots() {
        return {std::addressof(interfaces.preferences),  std::addressof(interfaces.source),
                std::addressof(interfaces.sink),         std::addressof(interfaces.startContext),
                std::addressof(interfaces.progress),     std::addressof(interfaces.errorInterface)};
    }

    void Stop() {
        std::lock_guard hold(lock);
        stopAsked = true;
        if (chain != nullptr) chain->Stop();
    }
};

PublishedChain::PublishedChain(TranslationJobControl& job, TranslationJobChain& chain)
    : job_(job), chain_(chain) {
    std::lock_guard hold(job_.lock);
    job_.chain = &chain;
    if (job_.stopAsked) chain.Stop();
}

PublishedChain::~PublishedChain() {
    std::lock_guard hold(job_.lock);
    try {
        job_.lastCount = chain_.CharactersDone();
    } catch (...) {
    }
    job_.chain = nullptr;
}

HRESULT TranslationJobRunner::ProgressWithoutChain(int, INT*) { return E_INVALIDARG; }

namespace {

void Unmarshal(TranslationJobControl& job) {
    const auto slots = job.Slots();
    for (std::size_t i = 0; i < TranslationJobControl::kInterfaceCount; ++i) {
        IStream* stream = job.streams[i];
        if (stream == nullptr) continue;
        job.streams[i] = nullptr;
        const HRESULT hr =
            CoGetInterfaceAndReleaseStream(stream, IID_IDispatch, slots[i]->AsOutVoid());
        if (FAILED(hr)) throw static_cast<long>(hr);
    }
    if (!job.interfaces.preferences || !job.interfaces.source || !job.interfaces.sink) {
        throw static_cast<long>(E_INVALIDARG);
    }
}

// Whether the run went to its end; a failure is reported and ends it.
bool RunReportingErrors(TranslationJobControl& job) {
    try {
        return job.runner->RunChain(job.interfaces, job);
    } catch (...) {
        try {
            job.runner->ReportFailure(job.interfaces.errorInterface.Get(), std::current_exception());
        } catch (...) {
        }
        return false;
    }
}

void CallDone(TranslationJobControl& job, bool completed) {
    if (!job.interfaces.progress) return;
    ComPtr<ISimpleTranslationProgress> progress;
    if (FAILED(job.interfaces.progress->QueryInterface(IID_ISimpleTranslationProgress,
                                                       progress.AsOutVoid())) ||
        !progress) {
        return;
    }
    progress->Done(completed ? 1 : 0);
}

DWORD RunWorker(void* parameter) {
    auto& job = *static_cast<TranslationJobControl*>(parameter);
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    bool completed = false;
    try {
        Unmarshal(job);
        completed = RunReportingErrors(job);
    } catch (...) {
    }
    try {
        CallDone(job, completed);
    } catch (...) {
    }
    job.ReleaseStreams();
    for (ComPtr<IDispatch>* slot : job.Slots()) slot->Reset();
    if (SUCCEEDED(joined)) CoUninitialize();
    return 0;
}

class PENNARO_MODULE_LOCAL BackgroundTranslation
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<BackgroundTranslation, IBackgroundTranslation2>,
      public ISupportErrorInfo {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<BackgroundTranslation, IBackgroundTranslation2>(),
            InterfaceEntryOf<BackgroundTranslation, IDispatch, IBackgroundTranslation2>(),
            InterfaceEntryOf<BackgroundTranslation, ISupportErrorInfo>(), InterfaceMapEnd()};
        return map;
    }

    void SetRunner(std::unique_ptr<TranslationJobRunner> runner) { runner_ = std::move(runner); }

    void FinalRelease() {
        std::lock_guard hold(jobLock_);
        DropJob();
    }

    HRESULT Terminate() override {
        std::lock_guard hold(jobLock_);
        if (job_) job_->Stop();
        return S_OK;
    }

    HRESULT get_Progress(INT* charactersConsumed) override {
        if (charactersConsumed == nullptr) return E_POINTER;
        std::lock_guard hold(jobLock_);
        if (!job_) {
            *charactersConsumed = -1;
            return S_OK;
        }
        try {
            std::lock_guard chainHold(job_->lock);
            if (job_->chain == nullptr) {
                return runner_->ProgressWithoutChain(job_->lastCount, charactersConsumed);
            }
            *charactersConsumed = job_->chain->CharactersDone();
            return S_OK;
        } catch (...) {
            return AutomationCallResult(std::current_exception());
        }
    }

    HRESULT get_Running(LONG* running) override {
        if (running == nullptr) return E_POINTER;
        std::lock_guard hold(jobLock_);
        *running = job_ && WorkerRuns(*job_) ? 1 : 0;
        return S_OK;
    }

    HRESULT Start(IDispatch* preferences, IDispatch* source, IDispatch* sink, IDispatch* progress,
                  IDispatch* errorInterface, IDispatch* startContext) override {
        if (preferences == nullptr || source == nullptr || sink == nullptr) return E_INVALIDARG;
        std::lock_guard hold(jobLock_);
        if (job_ && WorkerRuns(*job_)) return E_UNEXPECTED;
        try {
            auto job = std::make_unique<TranslationJobControl>();
            job->runner = runner_.get();
            IDispatch* given[TranslationJobControl::kInterfaceCount] = {
                preferences, source, sink, startContext, progress, errorInterface};
            for (std::size_t i = 0; i < TranslationJobControl::kInterfaceCount; ++i) {
                if (given[i] == nullptr) continue;
                const HRESULT hr =
                    CoMarshalInterThreadInterfaceInStream(IID_IDispatch, given[i], &job->streams[i]);
                if (FAILED(hr)) return hr;
            }
            job->thread = CreateThread(kMinimumThreadStackSize, &RunWorker, job.get(), 0, nullptr);
            if (!job->thread) return E_INVALIDARG;
            DropJob();
            job_ = std::move(job);
            return S_OK;
        } catch (...) {
            return AutomationCallResult(std::current_exception());
        }
    }

    HRESULT get_TranslationContextResult(IDispatch** context) override {
        if (context == nullptr) return E_POINTER;
        *context = nullptr;
        return S_OK;
    }

    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
        return iid == IID_IBackgroundTranslation2 ? S_OK : S_FALSE;
    }

  private:
    static bool WorkerRuns(TranslationJobControl& job) {
        DWORD code = 0;
        return !GetExitCodeThread(job.thread, &code) || code == STILL_ACTIVE;
    }

    // Stops the job's chain, waits for its worker and drops it. Called with
    // jobLock_ held.
    void DropJob() {
        if (!job_) return;
        job_->Stop();
        WaitForSingleObject(job_->thread, INFINITE);
        CloseHandle(job_->thread);
        job_.reset();
    }

    std::unique_ptr<TranslationJobRunner> runner_;
    std::mutex jobLock_;
    std::unique_ptr<TranslationJobControl> job_;
};

}  // namespace

HRESULT CreateBackgroundTranslation(std::unique_ptr<TranslationJobRunner> runner,
                                    IBackgroundTranslation2** result) {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    if (!runner) return E_INVALIDARG;
    CComObject<BackgroundTranslation>* object = nullptr;
    const HRESULT hr = CComObject<BackgroundTranslation>::CreateInstance(&object);
    if (FAILED(hr)) return hr;
    object->SetRunner(std::move(runner));
    object->AddRef();
    *result = object;
    return S_OK;
}

}  // namespace pennaro
