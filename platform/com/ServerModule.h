#pragma once
// The module of a server binary: its classes (the object map), the lock
// count that every live object and every LockServer lock holds, the class
// objects it registers, and its registration through the registrar.
//
// A server library (activated in-process) has a CComModule and exports the
// entry points PENNARO_SERVER_LIBRARY_ENTRY_POINTS defines. A server program
// has a CExeModule: when its count falls to zero it suspends its class
// objects and posts WM_QUIT to its main thread, whose
// message loop (CExeModule::Run) then ends. A local server program built
// with pennaro_add_local_server defines its module's entry with
// PENNARO_LOCAL_SERVER_ENTRY; the same entry serves in-process when a client
// has no session bus, on a thread of its own, so a server's main thread is
// whichever thread called Run.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>

#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/Activation.h"
#include "platform/com/ApartmentCalls.h"
#include "platform/com/ComPtr.h"
#include "platform/com/LocalServerEntry.h"
#include "platform/com/ObjectRoot.h"
#include "platform/com/bus/ClassPublishing.h"
#include "platform/registry/Registrar.h"
#include "platform/resources/Resources.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/Thread.h"
#include "platform/sync/TickCount.h"
#include "platform/sync/Wait.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro {

// One class of the object map.
struct ObjectMapEntry {
    const CLSID* clsid = nullptr;
    // Writes (true) or removes (false) the class's registry entries.
    HRESULT (*updateRegistry)(bool registering) = nullptr;
    // Makes an instance, aggregated when `outer` is given.
    HRESULT (*createInstance)(IUnknown* outer, REFIID iid, void** object) = nullptr;
    // Makes the class object that calls createInstance (see CoClass.h).
    HRESULT (*makeClassFactory)(const ObjectMapEntry& entry, IClassFactory** factory) = nullptr;
};

// A replacement name and value for a registrar script.
struct RegistrarReplacement {
    std::u16string_view name;
    std::u16string value;
};

class CComModule;

namespace detail {
PENNARO_MODULE_LOCAL inline CComModule* activeModule = nullptr;
}  // namespace detail

class PENNARO_MODULE_LOCAL CComModule {
public:
    CComModule() = default;
    CComModule(const CComModule&) = delete;
    CComModule& operator=(const CComModule&) = delete;
    virtual ~CComModule() {
        if (detail::activeModule == this) detail::activeModule = nullptr;
    }

    // Makes this the binary's module and remembers the calling thread as the
    // main thread.
    void Init(std::span<const ObjectMapEntry> map, const GUID* libid = nullptr) {
        map_.assign(map.begin(), map.end());
        factories_.assign(map_.size(), nullptr);
        cookies_.assign(map_.size(), 0);
        libid_ = libid ? *libid : GUID_NULL;
        m_dwMainThreadID = GetCurrentThreadId();
        detail::activeModule = this;
    }
    // Lets go of the class objects.
    void Term() {
        std::lock_guard lock(mutex_);
        for (auto& factory : factories_) factory.Reset();
    }

    LONG Lock() {
        everLocked_ = true;
        return InterlockedIncrement(&lockCount_);
    }
    virtual LONG Unlock() { return InterlockedDecrement(&lockCount_); }
    LONG GetLockCount() const { return __atomic_load_n(&lockCount_, __ATOMIC_SEQ_CST); }
    // Whether anything ever took the lock (an object, a LockServer).
    bool WasEverLocked() const { return everLocked_; }

    const GUID& LibId() const { return libid_; }
    DWORD m_dwMainThreadID = 0;

    // The class object of `clsid`, the same one every time.
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        for (std::size_t i = 0; i < map_.size(); ++i) {
            if (*map_[i].clsid != clsid) continue;
            ComPtr<IClassFactory> factory;
            const HRESULT hr = FactoryOf(i, factory);
            if (FAILED(hr)) return hr;
            return factory->QueryInterface(iid, object);
        }
        return CLASS_E_CLASSNOTAVAILABLE;
    }

    // Registers the class object of every map entry; stops at the first failure.
    HRESULT RegisterClassObjects(DWORD context, DWORD flags) {
        for (std::size_t i = 0; i < map_.size(); ++i) {
            ComPtr<IClassFactory> factory;
            HRESULT hr = FactoryOf(i, factory);
            if (SUCCEEDED(hr)) {
                hr = CoRegisterClassObject(*map_[i].clsid, factory.Get(), context, flags,
                                           &cookies_[i]);
            }
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }
    // Hide / show this module's registrations only: a process may host the
    // servers of other modules, which go on serving.
    HRESULT SuspendClassObjects() { return pennaro::SuspendClassObjects(cookies_); }
    HRESULT ResumeClassObjects() { return pennaro::ResumeClassObjects(cookies_); }
    HRESULT RevokeClassObjects() {
        HRESULT result = S_OK;
        for (DWORD& cookie : cookies_) {
            if (cookie == 0) continue;
            const HRESULT hr = CoRevokeClassObject(cookie);
            if (FAILED(hr)) result = hr;
            cookie = 0;
        }
        return result;
    }

    // Applies every class's registration; stops at the first failure.
    HRESULT RegisterServer() { return UpdateAll(true); }
    HRESULT UnregisterServer() { return UpdateAll(false); }

    // Applies a registrar script with the given replacements. A server
    // library adds `Module` as its own path.
    HRESULT UpdateRegistryFromScript(std::u16string_view script, bool registering,
                                     std::span<const RegistrarReplacement> replacements) {
        Registrar registrar;
        AddModuleReplacement(registrar);
        for (const auto& replacement : replacements) {
            registrar.AddReplacement(replacement.name, replacement.value);
        }
        const LONG error = registering ? registrar.RegisterScript(script)
                                       : registrar.UnregisterScript(script);
        return HRESULT_FROM_WIN32(static_cast<DWORD>(error));
    }

    // This binary's module handle: its resources are looked up under it.
    static HMODULE ModuleInstance() {
        return ModuleHandleOfAddress(reinterpret_cast<const void*>(&AnchorOfThisBinary));
    }

    // Applies the registrar script this binary carries as its resource `id`
    // of type "REGISTRY" (UTF-8 text): ERROR_RESOURCE_NAME_NOT_FOUND as an
    // HRESULT when it carries none, ERROR_INVALID_DATA when the text is not
    // UTF-8.
    HRESULT UpdateRegistryFromResource(WORD id, bool registering,
                                       std::span<const RegistrarReplacement> replacements) {
        HRSRC resource = FindResourceEx(ModuleInstance(), u"REGISTRY", id, LANG_NEUTRAL);
        if (resource == nullptr) resource = FindResource(ModuleInstance(), id, u"REGISTRY");
        if (resource == nullptr) return HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND);
        std::u16string script;
        if (!DecodeUtf8(ResourceBytes(resource), script)) return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
        return UpdateRegistryFromScript(script, registering, replacements);
    }

    // For DllCanUnloadNow.
    HRESULT CanUnloadNow() const { return GetLockCount() == 0 ? S_OK : S_FALSE; }

protected:
    virtual void AddModuleReplacement(Registrar& registrar) {
        // This binary's own file: found from an address inside it.
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&AnchorOfThisBinary), &info) == 0 ||
            info.dli_fname == nullptr || info.dli_fname[0] == '\0') {
            return;
        }
        // A path that is not UTF-8 leaves the registrar refusing the script.
        registrar.SetModulePath(info.dli_fname);
    }

private:
    static void AnchorOfThisBinary() {}

    HRESULT FactoryOf(std::size_t index, ComPtr<IClassFactory>& factory) {
        std::lock_guard lock(mutex_);
        if (!factories_[index]) {
            const HRESULT hr = map_[index].makeClassFactory(map_[index], &factories_[index]);
            if (FAILED(hr)) return hr;
        }
        factory = factories_[index];
        return S_OK;
    }

    HRESULT UpdateAll(bool registering) {
        for (const ObjectMapEntry& entry : map_) {
            const HRESULT hr = entry.updateRegistry(registering);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }

    std::vector<ObjectMapEntry> map_;
    std::vector<ComPtr<IClassFactory>> factories_;
    std::vector<DWORD> cookies_;
    GUID libid_;
    volatile LONG lockCount_ = 0;
    std::atomic<bool> everLocked_{false};
    std::mutex mutex_;
};

// How long a server started by an activation waits for a client that never
// comes (its client died before connecting), on the tick clock.
inline constexpr ULONGLONG kUnusedServerLimitMs = 60000;
// The exit status of a server program whose class objects could not be
// registered (another process serves the class: CO_E_OBJISREG).
inline constexpr int kServerNotRegisteredStatus = 4;

// How a server program serves its classes (CExeModule::Run).
struct LocalServerRun {
    // REGCLS_MULTIPLEUSE or REGCLS_SINGLEUSE; with REGCLS_SUSPENDED the class
    // objects are registered suspended and resumed once all are.
    DWORD flags = REGCLS_MULTIPLEUSE;
    // Started by an activation ("-Embedding"): with a session bus, a server
    // whose class objects nobody reached and whose module lock was never
    // taken for `unusedLimitMs` after it registered revokes them and ends.
    bool embedding = false;
    ULONGLONG unusedLimitMs = kUnusedServerLimitMs;
    // Run before the class objects are registered: a non-zero result ends the
    // run with that status at once (a server that could not start serves
    // nothing). Null for none.
    int (*startUp)() = nullptr;
};

// The module of a server program.
class PENNARO_MODULE_LOCAL CExeModule : public CComModule {
public:
    LONG Unlock() override {
        const LONG left = CComModule::Unlock();
        if (left == 0) {
            // The quit goes also when suspending fails: a server that has
            // nothing left to serve ends rather than runs on unseen.
            SuspendClassObjects();
            PostThreadMessage(m_dwMainThreadID, WM_QUIT, 0, 0);
        }
        return left;
    }

    // The server's run loop, on the calling thread (which joined an
    // apartment and becomes the main thread): registers every class object
    // for local activation, serves the thread's messages until WM_QUIT (or
    // until the unused limit passes), then revokes the class objects. The
    // program's exit status: 0, or kServerNotRegisteredStatus when a class
    // object could not be registered (nothing stays registered then).
    int Run(const LocalServerRun& run) {
        m_dwMainThreadID = GetCurrentThreadId();
        EnsureMessageQueue();
        // Before any client can reach the class objects: a call must not find
        // the server half started.
        if (run.startUp != nullptr) {
            if (const int status = run.startUp(); status != 0) return status;
        }
        HRESULT hr = RegisterClassObjects(CLSCTX_LOCAL_SERVER, run.flags);
        if (SUCCEEDED(hr) && (run.flags & REGCLS_SUSPENDED)) hr = ResumeClassObjects();
        if (FAILED(hr)) {
            RevokeClassObjects();
            return kServerNotRegisteredStatus;
        }
        // Without a bus nobody but this process can come: nothing to wait for.
        bool watching = run.embedding && bus::SessionBusReachable();
        const ULONGLONG registered = GetTickCount64();
        TickClockWakeup clockMoved;
        const HANDLE clock = clockMoved.Event();
        while (true) {
            DWORD wait = INFINITE;
            if (watching && WasEverLocked()) watching = false;
            if (watching) {
                const ULONGLONG now = GetTickCount64();
                const ULONGLONG due = std::max(registered, bus::LastClassObjectUse()) + run.unusedLimitMs;
                if (now >= due) break;
                wait = static_cast<DWORD>(std::min<ULONGLONG>(due - now, 0x7fffffff));
            }
            MsgWaitForMultipleObjects(watching ? 1 : 0, &clock, FALSE, wait, QS_ALLINPUT);
            MSG msg;
            bool quit = false;
            while (!quit && PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    quit = true;
                } else {
                    DispatchObjectCall(msg);
                }
            }
            if (quit) break;
        }
        RevokeClassObjects();
        return 0;
    }

protected:
    // The registrar itself supplies the running program's path as `Module`;
    // a server built as a module adds `ModuleLibrary`, the module's own path,
    // which activation without a session bus loads.
    void AddModuleReplacement(Registrar& registrar) override {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&AnchorOfThisServer), &info) == 0 ||
            info.dli_fname == nullptr || info.dli_fname[0] != '/') {
            return;
        }
        char module[PATH_MAX];
        char program[PATH_MAX];
        if (realpath(info.dli_fname, module) == nullptr) return;
        if (realpath("/proc/self/exe", program) != nullptr && std::string_view(module) == program) return;
        std::u16string path;
        if (DecodeUtf8(module, path)) registrar.AddReplacement(u"ModuleLibrary", path);
    }

private:
    static void AnchorOfThisServer() {}
};

// The binary's module, or null before one is initialised.
PENNARO_MODULE_LOCAL inline CComModule* ActiveModule() { return detail::activeModule; }

}  // namespace pennaro

// Defines the exported entry of a local server's module: `function` is the
// server's main (int function(int argc, char** argv)).
#define PENNARO_LOCAL_SERVER_ENTRY(function)                                                 \
    extern "C" PENNARO_EXPORT int PennaroLocalServerMain(int argc, char** argv) {             \
        return (function)(argc, argv);                                                       \
    }

// Defines the exported entry points of a server library over `module`.
#define PENNARO_SERVER_LIBRARY_ENTRY_POINTS(module)                                          \
    extern "C" PENNARO_EXPORT ::pennaro::HRESULT DllGetClassObject(                          \
        ::pennaro::REFCLSID clsid, ::pennaro::REFIID iid, void** object) {                   \
        return (module).GetClassObject(clsid, iid, object);                                  \
    }                                                                                        \
    extern "C" PENNARO_EXPORT ::pennaro::HRESULT DllCanUnloadNow() {                         \
        return (module).CanUnloadNow();                                                      \
    }                                                                                        \
    extern "C" PENNARO_EXPORT ::pennaro::HRESULT DllRegisterServer() {                       \
        return (module).RegisterServer();                                                    \
    }                                                                                        \
    extern "C" PENNARO_EXPORT ::pennaro::HRESULT DllUnregisterServer() {                     \
        return (module).UnregisterServer();                                                  \
    }
