#include "engine/ej/pipeline/BackgroundTranslation.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>

#include "engine/ej/pipeline/TranslationGate.h"
#include "engine/ej/service/FailureReport.h"
#include "platform/com/Activation.h"
#include "platform/com/ApartmentCalls.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"
#include "platform/sync/Thread.h"
#include "platform/sync/Wait.h"

namespace pennaro {
namespace {

// The caller's interfaces in marshalling order: preferences, source, sink,
// start context, progress, error interface.
constexpr std::size_t kInterfaceCount = 6;

// One started job. The object owns it and destroys it only after its worker
// has ended; the chain pointer is shared with other threads under `lock`.
struct TranslationJob {
    TranslationJobPlanner planner;
    std::array<IStream*, kInterfaceCount> streams{};
    HANDLE thread;
    TranslationJobInterfaces interfaces;

    std::mutex lock;
    TranslationJobChain* chain = nullptr;
    bool stopAsked = false;

    ~TranslationJob() { ReleaseStreams(); }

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

// Publishes a chain in its job for the length of a run; a stop asked for
// before the chain existed reaches it now.
class PublishedChain {
  public:
    PublishedChain(TranslationJob& job, TranslationJobChain& chain) : job_(job) {
        std::lock_guard hold(job_.lock);
        job_.chain = &chain;
        if (job_.stopAsked) chain.Stop();
    }
    ~PublishedChain() {
        std::lock_guard hold(job_.lock);
        job_.chain = nullptr;
    }
    PublishedChain(const PublishedChain&) = delete;
    PublishedChain& operator=(const PublishedChain&) = delete;

  private:
    TranslationJob& job_;
};

// Unwinding gives back, in this order: the published chain, the chain, the
// user dictionary locks, the gate.
void RunChain(TranslationJob& job) {
    std::unique_ptr<TranslationJobPlan> plan = job.planner(job.interfaces);
    if (!plan) throw static_cast<long>(E_UNEXPECTED);
    TranslationGateHolder gate(ProcessTranslationGate(), plan->Archives());
    gate.Take();
    UserDictionaryLockSet locks(plan->UserDictionaryLocks());
    {
        std::unique_ptr<TranslationJobChain> chain = plan->MakeChain();
        if (!chain) throw static_cast<long>(E_UNEXPECTED);
        PublishedChain published(job, *chain);
        chain->Run();
    }
    locks.ReleaseAll();
    gate.Release();
}

void RunReportingErrors(TranslationJob& job) {
    try {
        RunChain(job);
    } catch (...) {
        ReportFailure(job.interfaces.errorInterface.Get(), std::current_exception());
        throw;
    }
}

void Unmarshal(TranslationJob& job) {
    const auto slots = job.Slots();
    for (std::size_t i = 0; i < kInterfaceCount; ++i) {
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

void CallDone(TranslationJob& job, bool normalEnd) {
    if (!job.interfaces.progress) return;
    ComPtr<ISimpleTranslationProgress> progress;
    if (FAILED(job.interfaces.progress->QueryInterface(IID_ISimpleTranslationProgress,
                                                       progress.AsOutVoid())) ||
        !progress) {
        return;
    }
    progress->Done(normalEnd ? 1 : 0);
}

DWORD RunWorker(void* parameter) {
    auto& job = *static_cast<TranslationJob*>(parameter);
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    bool normalEnd = false;
    try {
        Unmarshal(job);
        RunReportingErrors(job);
        normalEnd = true;
    } catch (...) {
    }
    try {
        CallDone(job, normalEnd);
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

    void SetPlanner(TranslationJobPlanner planner) { planner_ = std::move(planner); }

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
            if (job_->chain == nullptr) return E_INVALIDARG;
            *charactersConsumed = job_->chain->CharactersDone();
            return S_OK;
        } catch (...) {
            return AutomationResultOf(std::current_exception());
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
            auto job = std::make_unique<TranslationJob>();
            job->planner = planner_;
            IDispatch* given[kInterfaceCount] = {preferences,  source,   sink,
                                                 startContext, progress, errorInterface};
            for (std::size_t i = 0; i < kInterfaceCount; ++i) {
                if (given[i] == nullptr) continue;
                const HRESULT hr =
                    CoMarshalInterThreadInterfaceInStream(IID_IDispatch, given[i], &job->streams[i]);
                if (FAILED(hr)) return hr;
            }
            job->thread = CreateThread(0, &RunWorker, job.get(), 0, nullptr);
            if (!job->thread) return E_INVALIDARG;
            DropJob();
            job_ = std::move(job);
            return S_OK;
        } catch (...) {
            return AutomationResultOf(std::current_exception());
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
    static bool WorkerRuns(TranslationJob& job) {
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

    TranslationJobPlanner planner_;
    std::mutex jobLock_;
    std::unique_ptr<TranslationJob> job_;
};

}  // namespace

HRESULT CreateBackgroundTranslation(TranslationJobPlanner planner,
                                    IBackgroundTranslation2** result) {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    if (!planner) return E_INVALIDARG;
    CComObject<BackgroundTranslation>* object = nullptr;
    const HRESULT hr = CComObject<BackgroundTranslation>::CreateInstance(&object);
    if (FAILED(hr)) return hr;
    object->SetPlanner(std::move(planner));
    object->AddRef();
    *result = object;
    return S_OK;
}

}  // namespace pennaro
