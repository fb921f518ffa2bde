#pragma once
// Events. A manual-reset event stays signalled until reset and releases every
// waiter; an auto-reset event releases one waiter and resets itself as that
// waiter is released.
#include "platform/sync/Handle.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

// Never fails for lack of a name or a system resource; answers a new handle.
HANDLE CreateEvent(BOOL manualReset, BOOL initialState);
// Both answer FALSE (ERROR_INVALID_HANDLE) when the handle is not an event.
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

}  // namespace pennaro
