#pragma once
// Objects named by HANDLEs, and the process-wide handle table.
#include <atomic>
#include <memory>

#include "platform/sync/Handle.h"
#include "platform/sync/detail/WaitCore.h"

namespace pennaro::sync_detail {

struct ThreadState;

class KernelObject : public WaitSource {
public:
    virtual ~KernelObject() = default;

    // Under WaitLock(): whether a wait by `thread` would be satisfied now.
    virtual bool IsSignalledFor(const ThreadState& thread) const = 0;
    // Under WaitLock(), only when signalled for `thread`: takes the signal
    // (resets an auto-reset event, takes a mutex). Answers true when what was
    // taken had been abandoned.
    virtual bool Acquire(ThreadState& thread) = 0;
    // Under WaitLock(): `thread`, which owned this object, has ended.
    virtual void OwnerEnded(ThreadState& /*thread*/) {}
    // Called, without locks, when the last handle to the object was closed.
    virtual void LastHandleClosed() {}

    int OpenHandles() const { return handles_.load(); }

private:
    friend class HandleTable;
    std::atomic<int> handles_{0};
};

class HandleTable {
public:
    static HANDLE Add(std::shared_ptr<KernelObject> object);
    // Null for a handle that is not open.
    static std::shared_ptr<KernelObject> Find(HANDLE handle);
    template <typename T>
    static std::shared_ptr<T> FindAs(HANDLE handle) {
        return std::dynamic_pointer_cast<T>(Find(handle));
    }
    // False when the handle was not open.
    static bool Close(HANDLE handle);
};

}  // namespace pennaro::sync_detail
