#pragma once
#include "platform/com/ComPtr.h"

namespace pennaro::detail {

// The registered class object that serves `clsid` in `context`, as `iid`
// usable on the calling thread, or REGDB_E_CLASSNOTREG when none is (a
// single-use one is hidden once handed out). The registering thread, and
// any thread for a class object of the multithreaded apartment, get the
// object itself; other threads get a proxy through the registering thread's
// queue, so a class object of a single-threaded apartment always runs there.
HRESULT GetRegisteredClassObject(REFCLSID clsid, DWORD context, REFIID iid, void** object);

}  // namespace pennaro::detail
