/*
 * Wraps platform event handles: derived classes create the handle, the base waits on it and closes
 * it, and ZSyncLock pairs a wait with a release.
 */
#include "servers/pop3proxy/ZSync.h"

#include "platform/sync/Event.h"
#include "platform/sync/Wait.h"

namespace pennaro {

ZSyncObject::~ZSyncObject() {
    if (handle_) CloseHandle(handle_);
}

bool ZSyncObject::Wait(DWORD) { return WaitForSingleObject(handle_, INFINITE) == WAIT_OBJECT_0; }

// CreateEvent takes these two flags in the opposite order from this constructor.
ZEvent::ZEvent(bool initialState, bool manualReset) { handle_ = CreateEvent(manualReset, initialState); }

bool ZEvent::Set() { return SetEvent(handle_) != 0; }

bool ZEvent::Reset() { return ResetEvent(handle_) != 0; }

bool ZEvent::Pulse() { return Set() && Reset(); }

ZSyncLock::ZSyncLock(ZSyncObject& object, bool acquireNow) : object_(object) {
    if (acquireNow) Acquire();
}

ZSyncLock::~ZSyncLock() { Release(); }

bool ZSyncLock::Acquire() {
    acquired_ = object_.Wait(INFINITE);
    return acquired_;
}

void ZSyncLock::Release() {
    // If the object refuses the release, acquired_ stays true and the destructor tries again.
    if (acquired_ && object_.Release()) acquired_ = false;
}

}  // namespace pennaro
