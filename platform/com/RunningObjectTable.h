#pragma once
// The running object table of the process: objects registered under a
// moniker (a class moniker for an active object of a class, a file moniker
// for a document) for other parts of the program to find. An object bound
// to its thread is handed to other threads through a proxy.
#include "platform/com/Unknown.h"

namespace pennaro {

inline constexpr HRESULT MK_S_MONIKERALREADYREGISTERED = 0x000401E7;

HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** table);
// Class monikers are equal for equal class ids; file monikers for paths
// equal without regard to ASCII case.
HRESULT CreateClassMoniker(REFCLSID clsid, IMoniker** moniker);
HRESULT CreateFileMoniker(LPCOLESTR path, IMoniker** moniker);

// The active object of a class: registered under the class's moniker.
HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie);
HRESULT RevokeActiveObject(DWORD cookie, void* reserved);
// MK_E_UNAVAILABLE when no object of the class is registered.
HRESULT GetActiveObject(REFCLSID clsid, void* reserved, IUnknown** object);

}  // namespace pennaro
