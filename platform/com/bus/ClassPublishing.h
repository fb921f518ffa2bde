#pragma once
// Class objects of a local server, published on the session bus, and the
// client's road to a running server's class object.
//
// A published class object is exported at its class path (ClassNames.h)
// behind a gate, and the process claims the class's name. The gate answers
// CreateInstance with CO_E_SERVER_STOPPING once the registration is
// suspended or withdrawn, so a client that reached the class object during
// the server's quit never gets an object of a stopping process. A single-use
// class gives its name up at its first creation: the next client starts a
// new process, and one that reached the class object before that gets
// CO_E_SERVER_STOPPING.
#include <memory>

#include "platform/com/ComPtr.h"

namespace pennaro::bus {

class PublishedClass;

// Publishes `object` (the class object of `clsid`, answering IClassFactory)
// and claims the name unless `suspended`. S_FALSE when the process has no
// session bus (nothing is published); CO_E_OBJISREG when another process
// owns the name or this one publishes the class already (nothing is left
// published).
HRESULT PublishClassObject(REFCLSID clsid, IUnknown* object, bool singleUse, bool suspended,
                           std::shared_ptr<PublishedClass>* published);
// Gives the name up; the gate turns creations away.
void SuspendPublishedClass(PublishedClass& published);
// Claims the name again and lets creations through: CO_E_OBJISREG when
// another process took the name meanwhile.
HRESULT ResumePublishedClass(PublishedClass& published);
// Suspends, and withdraws the class object from the bus.
void WithdrawPublishedClass(PublishedClass& published);

// The tick count (GetTickCount64) when another process last reached a class
// object this one published (connected to it, or called it); 0 when none
// ever did.
ULONGLONG LastClassObjectUse();

// Whether this process has a session bus connection (opened at first use).
bool SessionBusReachable();

// The class object of the running server of `clsid` (the owner of its
// name), as `iid`: S_FALSE when no process owns the name or there is no
// session bus.
HRESULT ConnectToRunningClass(REFCLSID clsid, REFIID iid, void** object);

}  // namespace pennaro::bus
