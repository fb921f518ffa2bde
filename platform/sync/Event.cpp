/*
 * Implements events as kernel objects reached through the handle table. SetEvent and ResetEvent
 * share one path that finds the object, takes the wait lock and changes the state. Setting also
 * wakes the waiters, and acquiring an auto-reset event clears the signal again.
 */
#include "platform/sync/Event.h"

#include "platform/sync/LastError.h"
#include "platform/sync/detail/KernelObject.h"

namespace pennaro {
namespace {

using sync_detail::ThreadState;
using sync_detail::WaitLock;

class EventObject : public sync_detail::KernelObject {
public:
    EventObject(bool manualReset, bool signalled)
        : manualReset_(manualReset), signalled_(signalled) {}

    bool IsSignalledFor(const ThreadState&) const override { return signalled_; }
    bool Acquire(ThreadState&) override {
        if (!manualReset_) signalled_ = false;
        return false;
    }
    void Set() {
        signalled_ = true;
        WakeWaiters();
    }
    void Reset() { signalled_ = false; }

private:
    const bool manualReset_;
    // Not atomic: ChangeEvent writes it under the wait lock.
    bool signalled_;
};

template <typename Change>
BOOL ChangeEvent(HANDLE handle, Change change) {
    // Null both for an unknown handle and for one that names another kind of object.
    auto event = sync_detail::HandleTable::FindAs<EventObject>(handle);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard guard(WaitLock());
    change(*event);
    return TRUE;
}

}  // namespace

HANDLE CreateEvent(BOOL manualReset, BOOL initialState) {
    return sync_detail::HandleTable::Add(
        std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) {
    return ChangeEvent(event, [](EventObject& e) { e.Set(); });
}

BOOL ResetEvent(HANDLE event) {
    return ChangeEvent(event, [](EventObject& e) { e.Reset(); });
}

}  // namespace pennaro
