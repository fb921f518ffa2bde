#pragma once
// The running object table: objects registered under a moniker (a class
// moniker for an active object of a class, a file moniker for a document,
// a composite of both) for other parts of the program, and other programs
// of the session, to find. With a session bus every entry is published
// there too (bus/SessionRunningObjects.h): GetObject and IsRunning ask this
// process's entries, then the owner of the name's entry on the bus;
// EnumRunning lists both, other processes' entries as monikers that compare
// by display name. An object of this process comes back as itself (through
// a proxy on another thread when it is bound to its thread). A second
// registration of an equal name gets MK_S_MONIKERALREADYREGISTERED, and
// across processes takes over when the first goes. Entries go when they are
// revoked or their process's connection closes. Without a bus the table is
// the process's own.
//
// Every entry holds a counted reference to its object until it is revoked,
// whatever its flags: ROTFLAGS_REGISTRATIONKEEPSALIVE (a strong active
// object, which keeps its server running) and a weak registration differ
// only in the flag recorded. Nothing in the suite registers weakly, so the
// weak release (dropping the entry when the last outside reference goes)
// is not provided.
#include <string>
#include <string_view>

#include "platform/com/Unknown.h"

namespace pennaro {

inline constexpr HRESULT MK_S_MONIKERALREADYREGISTERED = 0x000401E7;

HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** table);
// Monikers are equal when their display names are, without regard to ASCII
// case: a class moniker writes `clsid:<guid>:`, a file moniker its path.
HRESULT CreateClassMoniker(REFCLSID clsid, IMoniker** moniker);
HRESULT CreateFileMoniker(LPCOLESTR path, IMoniker** moniker);
// `first` followed by `rest` (composites are flattened into their parts). Its
// display name joins the parts' names; two such composites are equal when
// their parts are, one by one. One null side gives the other one back.
HRESULT CreateGenericComposite(IMoniker* first, IMoniker* rest, IMoniker** composite);
// The display name of any moniker, and the hash every moniker here gives it.
HRESULT MonikerDisplayName(IMoniker* moniker, std::u16string* name);
DWORD HashOfDisplayName(std::u16string_view name);
// A display name as monikers compare it: ASCII letters upper-cased.
std::u16string FoldDisplayName(std::u16string_view name);

// The active object of a class: registered under the class's moniker.
// `flags` is ACTIVEOBJECT_STRONG (kept alive by the table) or
// ACTIVEOBJECT_WEAK (see above); anything else gives E_INVALIDARG.
HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie);
HRESULT RevokeActiveObject(DWORD cookie, void* reserved);
// MK_E_UNAVAILABLE when no object of the class is registered.
HRESULT GetActiveObject(REFCLSID clsid, void* reserved, IUnknown** object);

}  // namespace pennaro
