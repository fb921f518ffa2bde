#pragma once
// The E-to-J engine's background translation job: the shared job frame
// (engine/common/BackgroundTranslationFrame.h) whose worker plans its run
// from the job's interfaces. The plan names the memory archives (the
// translation gate is taken exclusively when there are any) and the user
// dictionaries to lock, and makes the chain; the worker reports a failure
// through the standard failure report.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/common/BackgroundTranslationFrame.h"
#include "engine/ej/pipeline/UserDictionaryLockSet.h"
#include "engine/ej/service/MemoryArchiveHandle.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro {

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
