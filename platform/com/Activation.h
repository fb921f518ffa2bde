#pragma once
// Joining the object layer, class objects of the process, and creating
// objects by class id or ProgID.
//
// A thread joins with CoInitializeEx before it makes or registers objects.
// A thread that never joined is counted in the multithreaded apartment while
// any thread of the process is in it (and gets CO_E_NOTINITIALIZED otherwise).
//
// Activation asks, in order: the class objects registered in this process
// (CoRegisterClassObject), then the in-process server library that
// HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32 names (a shared library
// exporting DllGetClassObject, loaded once and kept for the life of the
// process). Its ThreadingModel value decides where its objects live:
// "Apartment" (or none) objects asked for from outside a single-threaded
// apartment are made on a host thread of their own and reached through
// proxies; "Free", "Both" and "Neutral" objects live where they are made.
//
// A local server (CLSCTX_LOCAL_SERVER) is found by its class's name on the
// session bus, or started from the program LocalServer32 names (see
// bus/ServerStart.h). Without a session bus, its module (the class key's
// LocalServerLibrary value, see LocalServerEntry.h) is loaded and run in
// this process on a thread of its own; a class without that value gives
// REGDB_E_CLASSNOTREG then. Such a hosted server ends with its last object,
// or at the latest when this process exits (EndHostedLocalServers).
#include <span>
#include <string>

#include "platform/com/ClassFactory.h"
#include "platform/com/Unknown.h"

namespace pennaro {

inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
inline constexpr DWORD COINIT_DISABLE_OLE1DDE = 0x4;
inline constexpr DWORD COINIT_SPEED_OVER_MEMORY = 0x8;

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
inline constexpr DWORD CLSCTX_SERVER =
    CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
inline constexpr DWORD CLSCTX_ALL = CLSCTX_SERVER | CLSCTX_INPROC_HANDLER;

inline constexpr DWORD REGCLS_SINGLEUSE = 0;
inline constexpr DWORD REGCLS_MULTIPLEUSE = 1;
inline constexpr DWORD REGCLS_MULTI_SEPARATE = 2;
inline constexpr DWORD REGCLS_SUSPENDED = 4;

struct COSERVERINFO;

// S_OK the first time on a thread, S_FALSE when it already joined the same
// kind of apartment, RPC_E_CHANGED_MODE when it joined the other kind.
HRESULT CoInitializeEx(void* reserved, DWORD flags);
HRESULT CoInitialize(void* reserved);
// Leaves once per successful CoInitializeEx. When a thread's single-threaded
// apartment ends, the class objects it registered are revoked; the same for
// the multithreaded apartment when its last thread leaves.
void CoUninitialize();

enum class ApartmentKind { None, SingleThreaded, MultiThreaded };
// The calling thread's apartment (MultiThreaded for a thread counted in it
// without joining).
ApartmentKind CurrentApartment();

// Registers `object` (a reference is held until revoked) for `clsid`. Single
// use: the first activation that gets it hides it from later ones. A
// multiple-use registration for the local-server context also serves the
// in-process context. With REGCLS_SUSPENDED it is not seen until
// CoResumeClassObjects.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* object, DWORD context, DWORD flags,
                              DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);
// Hide / show every class object this process registered.
HRESULT CoSuspendClassObjects();
HRESULT CoResumeClassObjects();
// Hide / show only the registrations of `cookies`: what one server of a
// process that hosts several uses, so that its quit leaves the others serving.
HRESULT SuspendClassObjects(std::span<const DWORD> cookies);
HRESULT ResumeClassObjects(std::span<const DWORD> cookies);

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO* server, REFIID iid,
                         void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                         void** object);

// Through HKEY_CLASSES_ROOT\<ProgID>: its CurVer (the current versioned
// ProgID) when present, else its CLSID. CO_E_CLASSSTRING when the ProgID is
// not registered or names no valid class id.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// HKEY_CLASSES_ROOT\CLSID\{clsid}\ProgID, in memory from CoTaskMemAlloc.
// REGDB_E_CLASSNOTREG when the class is not registered.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);

// Loads the in-process server library at `path` and calls its
// DllRegisterServer (or DllUnregisterServer): what a registration tool does.
HRESULT RegisterServerLibrary(const std::string& path, bool unregister = false);

// Ends the local servers this process hosts (activation without a session
// bus): each one still running is told to quit, as at the release of its
// last object, and is waited for, `boundMs` at most in all. Answers whether
// every one has ended; a run that does not end in time is left. Also runs
// by itself when the process exits, before the hosted modules' static
// objects are destroyed: a server's thread must not still be ending inside
// them then.
bool EndHostedLocalServers(DWORD boundMs);

}  // namespace pennaro
