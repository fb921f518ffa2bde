#pragma once
// Mutexes: owned by one thread at a time, re-entrant for their owner (which
// releases as often as it took). A mutex whose owner ends without releasing
// it is abandoned: the next thread to take it gets WAIT_ABANDONED_0 + i.
//
// A named mutex is also visible to the suite's other processes for as long as
// any handle to it is open in any of them (see NamedObjectMarker): that is how
// programs tell whether another program runs. Ownership and waiting are
// within the process.
#include "platform/sync/Handle.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

// `name` may be null. When the name is held already (by this or another
// process) the call still answers a handle, sets ERROR_ALREADY_EXISTS and
// ignores `initialOwner`; otherwise it sets ERROR_SUCCESS. Null on failure.
HANDLE CreateMutex(BOOL initialOwner, const char* name);

// A handle to the mutex of that name when any process holds it; otherwise
// null with ERROR_FILE_NOT_FOUND. The handle keeps the name held.
HANDLE OpenMutex(const char* name);

// FALSE with ERROR_NOT_OWNER when the calling thread does not own it.
BOOL ReleaseMutex(HANDLE mutex);

}  // namespace pennaro
