#include <mutex>
#include <vector>

#include "platform/com/Activation.h"
#include "platform/com/ComPtr.h"
#include "platform/com/detail/ActivationState.h"
#include "platform/com/detail/ClassObjectTable.h"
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
    bool multiThreaded = false;
    DWORD thread = 0;
};

struct Table {
    std::mutex mutex;
    std::vector<Registration> entries;
    DWORD nextCookie = 1;
};

Table& TheTable() {
    static Table* table = new Table;
    return *table;
}

}  // namespace

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* object, DWORD context, DWORD flags,
                              DWORD* cookie) {
    if (cookie == nullptr || object == nullptr) return E_INVALIDARG;
    *cookie = 0;
    const ApartmentKind apartment = CurrentApartment();
    if (apartment == ApartmentKind::None) return CO_E_NOTINITIALIZED;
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
    entry.multiThreaded = apartment == ApartmentKind::MultiThreaded;
    entry.thread = GetCurrentThreadId();
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    entry.cookie = table.nextCookie++;
    *cookie = entry.cookie;
    table.entries.push_back(std::move(entry));
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
    ComPtr<IUnknown> released;  // released once the table is unlocked
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    for (auto it = table.entries.begin(); it != table.entries.end(); ++it) {
        if (it->cookie == cookie) {
            released = std::move(it->object);
            table.entries.erase(it);
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

HRESULT CoSuspendClassObjects() {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    for (Registration& entry : table.entries) entry.suspended = true;
    return S_OK;
}

HRESULT CoResumeClassObjects() {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    for (Registration& entry : table.entries) entry.suspended = false;
    return S_OK;
}

namespace detail {

ComPtr<IUnknown> FindRegisteredClassObject(REFCLSID clsid, DWORD context) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    for (Registration& entry : table.entries) {
        if (entry.clsid != clsid || entry.suspended || entry.used) continue;
        if ((entry.context & context) == 0) continue;
        if ((entry.flags & (REGCLS_MULTIPLEUSE | REGCLS_MULTI_SEPARATE)) == 0) entry.used = true;
        return entry.object;
    }
    return nullptr;
}

void RevokeClassObjectsOfApartment(bool multiThreaded) {
    std::vector<ComPtr<IUnknown>> released;
    {
        const DWORD thread = GetCurrentThreadId();
        Table& table = TheTable();
        std::lock_guard lock(table.mutex);
        std::erase_if(table.entries, [&](Registration& entry) {
            const bool ours = multiThreaded ? entry.multiThreaded
                                            : (!entry.multiThreaded && entry.thread == thread);
            if (ours) released.push_back(std::move(entry.object));
            return ours;
        });
    }
}

}  // namespace detail

}  // namespace pennaro
