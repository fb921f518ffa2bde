#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "platform/com/Activation.h"
#include "platform/com/ComPtr.h"
#include "platform/com/detail/ActivationState.h"
#include "platform/com/ProxySupport.h"
#include "platform/com/detail/ApartmentState.h"
#include "platform/com/detail/ClassObjectTable.h"
#include "platform/com/bus/ClassPublishing.h"
#include "platform/sync/Thread.h"

namespace pennaro {

namespace {

struct Registration {
    DWORD cookie = 0;
    CLSID clsid;
    ComPtr<IUnknown> object;
    DWORD context = 0;
    DWORD flags = 0;
    bool suspended = false;
    bool used = false;  // a single-use object already handed out
    // The apartment it was registered from: a single-threaded one serves its
    // calls on the registering thread.
    std::shared_ptr<detail::Apartment> home;
    // For local activation: the class object on the session bus.
    std::shared_ptr<bus::PublishedClass> published;
};

struct Table {
    std::mutex mutex;
    std::condition_variable changed;  // an entry came, went, or was suspended or resumed
    std::vector<Registration> entries;
    DWORD nextCookie = 1;
};

Table& TheTable() {
    static Table* table = new Table;
    return *table;
}

// Whether `entry` hands out its class object for `clsid` in `context` now.
bool Serves(const Registration& entry, REFCLSID clsid, DWORD context) {
    return entry.clsid == clsid && !entry.suspended && !entry.used && (entry.context & context) != 0;
}

}  // namespace

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* object, DWORD context, DWORD flags,
                              DWORD* cookie) {
    if (cookie == nullptr || object == nullptr) return E_INVALIDARG;
    *cookie = 0;
    auto home = detail::CurrentApartmentObject();
    if (!home) return CO_E_NOTINITIALIZED;
    if ((flags & ~(REGCLS_MULTIPLEUSE | REGCLS_MULTI_SEPARATE | REGCLS_SUSPENDED)) != 0 ||
        (context & CLSCTX_ALL) == 0) {
        return E_INVALIDARG;
    }
    Registration entry;
    entry.clsid = clsid;
    entry.object = object;
    entry.context = context;
    // Multiple use for local activation serves in-process activation too.
    if ((flags & REGCLS_MULTIPLEUSE) && (context & CLSCTX_LOCAL_SERVER)) {
        entry.context |= CLSCTX_INPROC_SERVER;
    }
    entry.flags = flags;
    entry.suspended = (flags & REGCLS_SUSPENDED) != 0;
    entry.home = std::move(home);
    if (context & CLSCTX_LOCAL_SERVER) {
        // Other processes find it by the class's name on the session bus;
        // without a bus it serves this process only.
        const bool singleUse = (flags & (REGCLS_MULTIPLEUSE | REGCLS_MULTI_SEPARATE)) == 0;
        const HRESULT hr = bus::PublishClassObject(clsid, object, singleUse, entry.suspended, &entry.published);
        if (FAILED(hr)) return hr;
    }
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    entry.cookie = table.nextCookie++;
    *cookie = entry.cookie;
    table.entries.push_back(std::move(entry));
    table.changed.notify_all();
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
    ComPtr<IUnknown> released;  // released once the table is unlocked
    std::shared_ptr<bus::PublishedClass> published;
    {
        Table& table = TheTable();
        std::lock_guard lock(table.mutex);
        auto it = std::find_if(table.entries.begin(), table.entries.end(),
                               [cookie](const Registration& e) { return e.cookie == cookie; });
        if (it == table.entries.end()) return E_INVALIDARG;
        released = std::move(it->object);
        published = std::move(it->published);
        table.entries.erase(it);
        table.changed.notify_all();
    }
    // The bus is asked outside the table's lock.
    if (published) bus::WithdrawPublishedClass(*published);
    return S_OK;
}

namespace {

// Hides or shows the entries `chosen` picks; the bus is told outside the
// table's lock. Resuming reports the first failure of the bus.
HRESULT SetSuspended(const std::function<bool(const Registration&)>& chosen, bool suspended) {
    Table& table = TheTable();
    std::vector<std::shared_ptr<bus::PublishedClass>> published;
    {
        std::lock_guard lock(table.mutex);
        for (Registration& entry : table.entries) {
            if (!chosen(entry)) continue;
            entry.suspended = suspended;
            if (entry.published) published.push_back(entry.published);
        }
        table.changed.notify_all();
    }
    HRESULT result = S_OK;
    for (const auto& one : published) {
        if (!suspended) {
            const HRESULT hr = bus::ResumePublishedClass(*one);
            if (FAILED(hr) && result == S_OK) result = hr;
        } else {
            bus::SuspendPublishedClass(*one);
        }
    }
    return result;
}

HRESULT SetSuspended(std::span<const DWORD> cookies, bool suspended) {
    return SetSuspended(
        [cookies](const Registration& entry) {
            return std::find(cookies.begin(), cookies.end(), entry.cookie) != cookies.end();
        },
        suspended);
}

}  // namespace

HRESULT CoSuspendClassObjects() {
    return SetSuspended([](const Registration&) { return true; }, true);
}

HRESULT CoResumeClassObjects() {
    return SetSuspended([](const Registration&) { return true; }, false);
}

HRESULT SuspendClassObjects(std::span<const DWORD> cookies) { return SetSuspended(cookies, true); }
HRESULT ResumeClassObjects(std::span<const DWORD> cookies) { return SetSuspended(cookies, false); }

namespace detail {

bool AwaitClassObject(REFCLSID clsid, DWORD context, const std::function<bool()>& gaveUp) {
    Table& table = TheTable();
    std::unique_lock lock(table.mutex);
    auto serves = [&] {
        return std::any_of(table.entries.begin(), table.entries.end(),
                           [&](const Registration& e) { return Serves(e, clsid, context); });
    };
    table.changed.wait(lock, [&] { return serves() || gaveUp(); });
    return serves();
}

void NotifyClassObjectWaiters() {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    table.changed.notify_all();
}

HRESULT GetRegisteredClassObject(REFCLSID clsid, DWORD context, REFIID iid, void** object) {
    *object = nullptr;
    Table& table = TheTable();
    DWORD cookie = 0;
    std::shared_ptr<Apartment> home;
    {
        std::lock_guard lock(table.mutex);
        auto it = std::find_if(table.entries.begin(), table.entries.end(),
                               [&](const Registration& e) { return Serves(e, clsid, context); });
        if (it == table.entries.end()) return REGDB_E_CLASSNOTREG;
        if ((it->flags & (REGCLS_MULTIPLEUSE | REGCLS_MULTI_SEPARATE)) == 0) it->used = true;
        if (!it->home->SingleThreaded() || it->home->Thread() == GetCurrentThreadId()) {
            return it->object->QueryInterface(iid, object);
        }
        cookie = it->cookie;
        home = it->home;
    }
    // Bound to another thread: that thread hands out the interface, and this
    // one gets a proxy that queues every call (CreateInstance, LockServer)
    // for it, so what the class object makes is bound there too.
    IUnknown* made = nullptr;
    HRESULT hr = CallInApartment(home, [&]() -> HRESULT {
        ComPtr<IUnknown> registered;
        {
            std::lock_guard lock(table.mutex);
            for (const Registration& entry : table.entries) {
                if (entry.cookie == cookie) registered = entry.object;
            }
        }
        if (!registered) return CO_E_OBJNOTCONNECTED;
        return registered->QueryInterface(iid, reinterpret_cast<void**>(&made));
    });
    if (FAILED(hr)) return hr;
    hr = WrapInterface(made, iid, home, object);
    CallInApartment(home, [made] {
        made->Release();
        return S_OK;
    });
    return hr;
}

void RevokeClassObjectsOfApartment(bool multiThreaded) {
    std::vector<ComPtr<IUnknown>> released;
    std::vector<std::shared_ptr<bus::PublishedClass>> published;
    {
        const DWORD thread = GetCurrentThreadId();
        Table& table = TheTable();
        std::lock_guard lock(table.mutex);
        std::erase_if(table.entries, [&](Registration& entry) {
            const bool ours = multiThreaded ? !entry.home->SingleThreaded()
                                            : (entry.home->SingleThreaded() && entry.home->Thread() == thread);
            if (ours) released.push_back(std::move(entry.object));
            if (ours && entry.published) published.push_back(std::move(entry.published));
            return ours;
        });
        table.changed.notify_all();
    }
    for (const auto& one : published) bus::WithdrawPublishedClass(*one);
}

}  // namespace detail

}  // namespace pennaro
