#pragma once
// The process-wide translation gate. Every translation job passes it: a job
// whose preferences name no memory archives takes it shared, many at once;
// a job with archives takes it exclusively, since it replaces the process's
// archive list, and keeps it for its whole run.
//
// Shared holders are counted under the gate's critical section; the idle
// event (manual reset) is signalled exactly when no shared holder exists.
// An exclusive holder waits for idle and then keeps the critical section
// until it releases, so shared holders arriving meanwhile wait for it.
// The exclusive side is taken and given back on one thread.
#include <cstdint>
#include <vector>

#include "engine/ej/service/MemoryArchiveHandle.h"
#include "platform/sync/CriticalSection.h"
#include "platform/sync/Handle.h"

namespace pennaro {

class TranslationGate {
  public:
    TranslationGate();
    ~TranslationGate();
    TranslationGate(const TranslationGate&) = delete;
    TranslationGate& operator=(const TranslationGate&) = delete;

    void LockShared();
    void UnlockShared();
    // Returns holding the critical section; UnlockExclusive leaves it.
    void LockExclusive();
    void UnlockExclusive();

    // Waits while an exclusive holder runs.
    std::int32_t SharedHolders();
    // Whether the idle event is signalled now.
    bool IsIdle();

  private:
    CriticalSection section_;
    std::int32_t shared_ = 0;
    HANDLE idle_;
};

// The gate of this process.
TranslationGate& ProcessTranslationGate();

// One run's hold on a gate: exclusive when the run has memory archives,
// else shared. Release (also by the destructor) gives back what was taken
// and the archive handles of the copy.
class TranslationGateHolder {
  public:
    TranslationGateHolder(TranslationGate& gate, std::vector<MemoryArchiveHandle> archives);
    ~TranslationGateHolder() { Release(); }
    TranslationGateHolder(const TranslationGateHolder&) = delete;
    TranslationGateHolder& operator=(const TranslationGateHolder&) = delete;

    void Take();
    void Release();

    bool SharedTaken() const { return sharedTaken_; }
    bool ExclusiveTaken() const { return exclusiveTaken_; }
    const std::vector<MemoryArchiveHandle>& Archives() const { return archives_; }

  private:
    TranslationGate& gate_;
    std::vector<MemoryArchiveHandle> archives_;
    bool sharedTaken_ = false;
    bool exclusiveTaken_ = false;
};

}  // namespace pennaro
