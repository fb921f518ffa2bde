#pragma once
// The waitable objects of the proxy's threads, over the platform's events:
// a waitable object, an event, and a scoped lock over a waitable object.
#include "platform/sync/Handle.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

class ZSyncObject {
public:
    virtual ~ZSyncObject();
    // Waits for the object, without time-out (the argument is kept for the
    // callers' form); false when the wait itself fails.
    virtual bool Wait(DWORD timeout);
    virtual bool Release() = 0;

    HANDLE Handle() const { return handle_; }

protected:
    HANDLE handle_{};
};

class ZEvent : public ZSyncObject {
public:
    ZEvent(bool initialState, bool manualReset);
    bool Release() override { return true; }
    bool Set();
    bool Reset();
    // Releases what waits now and leaves the event not signalled: a set
    // followed by a reset (nothing in the proxy relies on more).
    bool Pulse();
};

// Holds a waitable object while it lives (when it acquired it).
class ZSyncLock {
public:
    explicit ZSyncLock(ZSyncObject& object, bool acquireNow = true);
    ~ZSyncLock();
    ZSyncLock(const ZSyncLock&) = delete;
    ZSyncLock& operator=(const ZSyncLock&) = delete;

    bool Acquire();
    void Release();
    bool IsAcquired() const { return acquired_; }

private:
    ZSyncObject& object_;
    bool acquired_ = false;
};

}  // namespace pennaro
