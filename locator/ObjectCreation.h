#pragma once
// Creates the object a ProgID names on a worker thread of the multithreaded
// apartment and waits for it at most kCreationTimeOutMs on the tick clock
// (platform/sync/TickCount.h, replaceable in tests), so a server that hangs
// while starting cannot hold the caller for ever.
#include <string>

#include "platform/com/Core.h"

namespace pennaro::locator {

inline constexpr DWORD kCreationTimeOutMs = 8000;

// The class lookup's failure at once (also for an empty ProgID); E_FAIL when
// no worker can start; CO_E_SERVER_EXEC_FAILURE after the time-out unless the
// worker already reported a failure; else the creation's or marshalling's
// code. An object the worker makes after the caller gave up is released by
// the worker. Each worker holds the active module's lock until it ends.
HRESULT CreateObjectWithTimeOut(const std::u16string& progId, IDispatch** object);

}  // namespace pennaro::locator
