#pragma once
#include <functional>

#include "platform/com/ComPtr.h"

namespace pennaro::detail {

// The registered class object that serves `clsid` in `context`, as `iid`
// usable on the calling thread, or REGDB_E_CLASSNOTREG when none is (a
// single-use one is hidden once handed out). The registering thread, and
// any thread for a class object of the multithreaded apartment, get the
// object itself; other threads get a proxy through the registering thread's
// queue, so a class object of a single-threaded apartment always runs there.
HRESULT GetRegisteredClassObject(REFCLSID clsid, DWORD context, REFIID iid, void** object);

// Waits until a class object of `clsid` serves `context` and is not
// suspended (true), or until `gaveUp` answers true (false). `gaveUp` is asked
// whenever the table changes and after NotifyClassObjectWaiters.
bool AwaitClassObject(REFCLSID clsid, DWORD context, const std::function<bool()>& gaveUp);
// Wakes the waits of AwaitClassObject to ask their `gaveUp` again.
void NotifyClassObjectWaiters();

}  // namespace pennaro::detail
