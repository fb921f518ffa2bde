#pragma once
// The one wait loop behind every wait of this layer.
#include "platform/sync/Handle.h"
#include "platform/sync/WinTypes.h"

namespace pennaro::sync_detail {

// With `wakeMask` non-zero the calling thread's message queue takes part:
// the wait also ends, with WAIT_OBJECT_0 + count, when a message of a class in
// the mask is waiting (with `newOnly`, one posted since the thread's last
// look). Objects are checked before the queue.
DWORD WaitForObjects(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds,
                     DWORD wakeMask, bool newOnly = false);

}  // namespace pennaro::sync_detail
