#pragma once
// The frame of both engines' background translation jobs: a caller's text
// is translated on a worker thread of its own (multithreaded apartment, a
// stack of at least 1 MB), which reaches the caller's objects only through
// interfaces marshalled to it. The object answers IBackgroundTranslation2
// (and IDispatch, and ISupportErrorInfo for that interface alone) and holds
// a module lock while it lives. What a job runs is the engine's: its
// TranslationJobRunner.
//
//   Start       needs preferences, source and sink (else E_INVALIDARG, and
//               no worker starts); E_UNEXPECTED while an earlier job's worker
//               still runs; once it has ended, that job is dropped and a new
//               one starts. The interfaces are marshalled before the worker
//               exists: a failure leaves no thread behind.
//   Terminate   asks the running chain to stop (also one not yet built);
//               S_OK always, never waits.
//   Progress    -1 before Start; while a chain runs, the input characters it
//               consumed so far; otherwise as the runner says.
//   Running     1 while the worker has not exited.
//   Release     stops the chain and returns once the worker has ended.
//
// The worker reports a failure of the run to the error interface (the
// runner's report) and calls Done on the progress object (when given): 1
// when the run went to its end, 0 after a failure or a stop.
#include <exception>
#include <memory>

#include "platform/com/ComPtr.h"
#include "platform/interfaces/TranslationEngineInterfaces.h"

namespace pennaro {

// The caller's interfaces as unmarshalled on the worker; all but the first
// three may be null.
struct TranslationJobInterfaces {
    ComPtr<IDispatch> preferences;
    ComPtr<IDispatch> source;
    ComPtr<IDispatch> sink;
    ComPtr<IDispatch> startContext;
    ComPtr<IDispatch> progress;
    ComPtr<IDispatch> errorInterface;
};

// A chain as the job drives it. Run pulls it to its end on the worker and
// throws what stops it; Stop and CharactersDone come from other threads
// (under the job's lock) while Run is under way.
class TranslationJobChain {
  public:
    virtual ~TranslationJobChain() = default;
    virtual void Run() = 0;
    virtual void Stop() = 0;
    virtual int CharactersDone() = 0;
};

class TranslationJobControl;

// Makes `chain` the job's running chain for the holder's life: Terminate
// reaches it (a stop asked before it existed reaches it at once) and
// Progress reads it. Its last count stays the job's once it is gone.
class PublishedChain {
  public:
    PublishedChain(TranslationJobControl& job, TranslationJobChain& chain);
    ~PublishedChain();
    PublishedChain(const PublishedChain&) = delete;
    PublishedChain& operator=(const PublishedChain&) = delete;

  private:
    TranslationJobControl& job_;
    TranslationJobChain& chain_;
};

// What one engine's job does on its worker.
class TranslationJobRunner {
  public:
    virtual ~TranslationJobRunner() = default;
    // Builds and runs the job's chain, published (PublishedChain) while it
    // runs. True when it went to its end, false when it stopped because a
    // stop was asked. Throws what ends it otherwise.
    virtual bool RunChain(const TranslationJobInterfaces& interfaces, TranslationJobControl& job) = 0;
    // Reports a failure of RunChain to `errorInterface` (may be null).
    virtual void ReportFailure(IDispatch* errorInterface, std::exception_ptr failure) = 0;
    // Progress while no chain runs (before the first one, or after it),
    // `lastCount` being the count of the last chain or 0. By default
    // E_INVALIDARG.
    virtual HRESULT ProgressWithoutChain(int lastCount, INT* charactersConsumed);
};

// A new job object (reference count 1) whose worker runs with `runner`.
HRESULT CreateBackgroundTranslation(std::unique_ptr<TranslationJobRunner> runner,
                                    IBackgroundTranslation2** result);

}  // namespace pennaro
