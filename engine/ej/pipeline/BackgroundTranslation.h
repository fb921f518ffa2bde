#pragma once
// The background translation job: a caller's text is translated by a chain
// on a worker thread of its own (multithreaded apartment), which reaches the
// caller's objects only through interfaces marshalled to it. The object
// answers IBackgroundTranslation2 (and IDispatch, and ISupportErrorInfo for
// that interface alone) and holds a module lock while it lives.
//
//   Start       needs preferences, source and sink (else E_INVALIDARG);
//               E_UNEXPECTED while an earlier job's worker still runs; once
//               it has ended, that job is dropped and a new one starts. The
//               interfaces are marshalled before the worker exists: a
//               failure leaves no thread behind.
//   Terminate   asks the running chain to stop (also one not yet built);
//               S_OK always, never waits.
//   Progress    -1 before Start; E_INVALIDARG while no chain runs;
//               otherwise the input characters consumed so far.
//   Running     1 while the worker has not exited.
//   Release     stops the chain and returns once the worker has ended.
//
// The worker reports every failure to the error interface (when given)
// and calls Done on the progress object (when given): 1 after a normal
// end, 0 after a failure or a stop.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ej/pipeline/UserDictionaryLockSet.h"
#include "engine/ej/service/MemoryArchiveHandle.h"
#include "platform/com/ComPtr.h"
#include "platform/interfaces/EjTranslationEngine.h"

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

// What a job's preferences decide, made on the worker from its interfaces:
// the memory archives (the gate is taken exclusively when there are any),
// the user dictionaries to lock, and the chain.
class TranslationJobPlan {
  public:
    virtual ~TranslationJobPlan() = default;
    virtual std::vector<MemoryArchiveHandle> Archives() { return {}; }
    virtual std::vector<UserDictionaryLockingInterface*> UserDictionaryLocks() { return {}; }
    virtual std::unique_ptr<TranslationJobChain> MakeChain() = 0;
    // The chain of alternate translations of the source's one sentence, with
    // the caller's selection (kNoSelectionBound for none) and context (may be
    // null; only a markup chain looks at it); null when the plan makes none.
    virtual std::unique_ptr<TranslationJobChain> MakeAlternateChain(std::uint32_t /*selectionStart*/,
                                                                    std::uint32_t /*selectionEnd*/,
                                                                    IDispatch* /*context*/) {
        return nullptr;
    }
};

using TranslationJobPlanner =
    std::function<std::unique_ptr<TranslationJobPlan>(const TranslationJobInterfaces&)>;

// A new job object (reference count 1) whose worker plans its run with
// `planner`.
HRESULT CreateBackgroundTranslation(TranslationJobPlanner planner,
                                    IBackgroundTranslation2** result);

}  // namespace pennaro
