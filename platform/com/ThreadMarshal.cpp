#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/com/ApartmentCalls.h"
#include "platform/com/ProxySupport.h"
#include "platform/com/Stream.h"
#include "platform/com/detail/ApartmentState.h"
#include "platform/sync/Thread.h"

namespace pennaro {

namespace detail {

namespace {

std::mutex& FactoryMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::unordered_map<IID, ProxyFactory>& Factories() {
    static auto* f = new std::unordered_map<IID, ProxyFactory>;
    return *f;
}

ProxyFactory FactoryFor(REFIID iid) {
    std::lock_guard lock(FactoryMutex());
    auto it = Factories().find(iid);
    return it == Factories().end() ? nullptr : it->second;
}

}  // namespace

// The proxies of one object of one apartment, for every other thread.
class ProxyManager {
public:
    ProxyManager(std::shared_ptr<Apartment> home, IUnknown* identity)
        : home_(std::move(home)), identity_(identity) {}

    // Finds or makes the manager of `identity` (a referenced IUnknown of the
    // object, taken over) in `home`; answers it with a reference added.
    static ProxyManager* For(const std::shared_ptr<Apartment>& home, IUnknown* identity);

    ULONG AddRef() { return ++references_; }
    ULONG Release();

    // The proxy of `iid`, with a reference; asks the object when needed.
    HRESULT QueryInterface(REFIID iid, void** out);
    // Adopts `target` (a referenced interface `iid` of the object).
    HRESULT Adopt(REFIID iid, IUnknown* target, void** out);

    const std::shared_ptr<Apartment>& Home() const { return home_; }

private:
    struct Entry {
        IUnknown* proxy;
        IUnknown* target;
    };
    using Key = std::pair<const Apartment*, IUnknown*>;
    static std::mutex& TableMutex() {
        static auto* m = new std::mutex;
        return *m;
    }
    static std::map<Key, ProxyManager*>& Table() {
        static auto* t = new std::map<Key, ProxyManager*>;
        return *t;
    }

    std::shared_ptr<Apartment> home_;
    IUnknown* identity_;
    std::atomic<ULONG> references_{0};
    std::mutex mutex_;
    std::unordered_map<IID, Entry> proxies_;
};

ProxyManager* ProxyManager::For(const std::shared_ptr<Apartment>& home, IUnknown* identity) {
    ProxyManager* manager = nullptr;
    bool existed = false;
    {
        std::lock_guard lock(TableMutex());
        const Key key{home.get(), identity};
        auto it = Table().find(key);
        if (it != Table().end()) {
            manager = it->second;
            existed = true;
        } else {
            manager = new ProxyManager(home, identity);
            Table().emplace(key, manager);
        }
        manager->AddRef();
    }
    if (existed) {
        // The table's manager already holds the object: the extra reference
        // goes back on the object's own thread.
        CallInApartment(home, [identity] {
            identity->Release();
            return S_OK;
        });
    }
    return manager;
}

ULONG ProxyManager::Release() {
    {
        std::lock_guard lock(TableMutex());
        const ULONG left = --references_;
        if (left != 0) return left;
        Table().erase(Key{home_.get(), identity_});
    }
    std::vector<IUnknown*> targets{identity_};
    for (auto& [iid, entry] : proxies_) {
        targets.push_back(entry.target);
        delete dynamic_cast<InterfaceProxy*>(entry.proxy);
    }
    // The object's references go back on its own thread (directly once that
    // thread's apartment has ended: nothing else runs there any more).
    auto releaseAll = [&targets] {
        for (IUnknown* target : targets) target->Release();
        return S_OK;
    };
    if (CallInApartment(home_, releaseAll) == RPC_E_DISCONNECTED) releaseAll();
    delete this;
    return 0;
}

HRESULT ProxyManager::Adopt(REFIID iid, IUnknown* target, void** out) {
    IUnknown* surplus = nullptr;
    {
        std::lock_guard lock(mutex_);
        auto it = proxies_.find(iid);
        if (it != proxies_.end()) {
            surplus = target;
            *out = it->second.proxy;
        } else {
            ProxyFactory factory = FactoryFor(iid);
            if (factory == nullptr) {
                surplus = target;
                *out = nullptr;
            } else {
                IUnknown* proxy = factory(this, target);
                proxies_.emplace(iid, Entry{proxy, target});
                *out = proxy;
            }
        }
    }
    if (surplus) {
        CallInApartment(home_, [surplus] {
            surplus->Release();
            return S_OK;
        });
    }
    if (*out == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT ProxyManager::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    {
        std::lock_guard lock(mutex_);
        auto it = proxies_.find(iid);
        if (it != proxies_.end()) {
            *out = it->second.proxy;
            AddRef();
            return S_OK;
        }
    }
    if (FactoryFor(iid) == nullptr) return E_NOINTERFACE;
    IUnknown* target = nullptr;
    IUnknown* identity = identity_;
    HRESULT hr = CallInApartment(home_, [&] {
        return identity->QueryInterface(iid, reinterpret_cast<void**>(&target));
    });
    if (FAILED(hr)) return hr;
    return Adopt(iid, target, out);
}

HRESULT WrapInterface(IUnknown* object, REFIID iid, const std::shared_ptr<Apartment>& home,
                      void** out) {
    *out = nullptr;
    if (object == nullptr) return S_OK;
    // A proxy coming back to the thread of its object is the object itself.
    if (auto* proxy = dynamic_cast<InterfaceProxy*>(object)) {
        const auto& objectHome = proxy->Manager()->Home();
        if (objectHome->Thread() == GetCurrentThreadId()) {
            return proxy->Target()->QueryInterface(iid, out);
        }
        object->AddRef();
        *out = object;
        return S_OK;
    }
    if (!home || !home->SingleThreaded() || home->Thread() == GetCurrentThreadId() || IsProcessProxy(object)) {
        object->AddRef();
        *out = object;
        return S_OK;
    }
    IUnknown* identity = nullptr;
    IUnknown* target = nullptr;
    HRESULT hr = CallInApartment(home, [&] {
        HRESULT r = object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
        if (SUCCEEDED(r)) r = object->QueryInterface(iid, reinterpret_cast<void**>(&target));
        return r;
    });
    if (FAILED(hr)) {
        if (identity) {
            CallInApartment(home, [identity] {
                identity->Release();
                return S_OK;
            });
        }
        return hr;
    }
    ProxyManager* manager = ProxyManager::For(home, identity);
    hr = manager->Adopt(iid, target, out);
    manager->Release();
    return hr;
}

}  // namespace detail

HRESULT InterfaceProxy::ProxyQueryInterface(REFIID iid, void** object) {
    return manager_->QueryInterface(iid, object);
}
ULONG InterfaceProxy::ProxyAddRef() { return manager_->AddRef(); }
ULONG InterfaceProxy::ProxyRelease() { return manager_->Release(); }

HRESULT InterfaceProxy::Call(const std::function<HRESULT()>& work) {
    if (!manager_->Home()->Alive()) return RPC_E_DISCONNECTED;
    return detail::CallInApartment(manager_->Home(), work);
}

HRESULT InterfaceProxy::WrapForCallee(IUnknown* object, REFIID iid, void** out) {
    // Runs on the caller's thread: the object belongs to the caller's
    // apartment; the callee's thread will use what comes out. The callee's
    // thread is never this one, so a proxy is made when the caller is bound.
    *out = nullptr;
    if (object == nullptr) return S_OK;
    const auto caller = detail::CurrentApartmentObject();
    if (!caller || !caller->SingleThreaded() || dynamic_cast<InterfaceProxy*>(object) ||
        detail::IsProcessProxy(object)) {
        object->AddRef();
        *out = object;
        return S_OK;
    }
    IUnknown* identity = nullptr;
    HRESULT hr = object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    if (FAILED(hr)) return hr;
    object->AddRef();
    detail::ProxyManager* manager = detail::ProxyManager::For(caller, identity);
    hr = manager->Adopt(iid, object, out);
    manager->Release();
    return hr;
}

HRESULT InterfaceProxy::ForCallerAs(REFIID iid, void** object) {
    if (object == nullptr || *object == nullptr) return S_OK;
    void* out = nullptr;
    const HRESULT hr = WrapForCaller(static_cast<IUnknown*>(*object), iid, &out);
    *object = out;
    return hr;
}

HRESULT InterfaceProxy::ForCalleeVariant(const VARIANT& value, VARIANT* usable) {
    VariantInit(usable);
    if (value.vt != VT_DISPATCH && value.vt != VT_UNKNOWN) return VariantCopy(usable, &value);
    void* wrapped = nullptr;
    const HRESULT hr = WrapForCallee(value.punkVal, value.vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                     &wrapped);
    if (FAILED(hr)) return hr;
    usable->vt = value.vt;
    usable->punkVal = static_cast<IUnknown*>(wrapped);
    return S_OK;
}

HRESULT InterfaceProxy::ForCallerVariant(VARIANT* value) {
    if (value == nullptr || (value->vt != VT_DISPATCH && value->vt != VT_UNKNOWN) ||
        value->punkVal == nullptr) {
        return S_OK;
    }
    void* wrapped = nullptr;
    const HRESULT hr = WrapForCaller(value->punkVal, value->vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                     &wrapped);
    value->punkVal = static_cast<IUnknown*>(wrapped);
    if (FAILED(hr)) value->vt = VT_EMPTY;
    return hr;
}

HRESULT InterfaceProxy::ForCalleeInOutVariant(const VARIANT* value, VARIANT* usable) {
    if (value == nullptr) return S_OK;
    return ForCalleeVariant(*value, usable);
}

HRESULT InterfaceProxy::ForCallerInOutVariant(VARIANT* usable, VARIANT* value) {
    VariantClear(value);
    *value = *usable;
    usable->vt = VT_EMPTY;
    return ForCallerVariant(value);
}

HRESULT InterfaceProxy::ForCalleeParams(const DISPPARAMS* params, std::vector<VARIANT>* args,
                                        std::vector<ComPtr<IUnknown>>* held, DISPPARAMS* usable) {
    if (params == nullptr) return S_OK;
    *usable = *params;
    args->assign(params->rgvarg, params->rgvarg + params->cArgs);
    for (VARIANT& arg : *args) {
        if ((arg.vt != VT_DISPATCH && arg.vt != VT_UNKNOWN) || arg.punkVal == nullptr) continue;
        void* wrapped = nullptr;
        const HRESULT hr =
            WrapForCallee(arg.punkVal, arg.vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &wrapped);
        if (FAILED(hr)) return hr;
        arg.punkVal = static_cast<IUnknown*>(wrapped);
        held->emplace_back();
        held->back().Attach(arg.punkVal);
    }
    usable->rgvarg = args->empty() ? nullptr : args->data();
    return S_OK;
}

HRESULT InterfaceProxy::WrapForCaller(IUnknown* object, REFIID iid, void** out) {
    // `object` holds a reference made on the object's thread; it is handed
    // over to the wrapper.
    const HRESULT hr = detail::WrapInterface(object, iid, manager_->Home(), out);
    if (dynamic_cast<InterfaceProxy*>(object)) {
        object->Release();  // proxies may be released on any thread
    } else {
        Call([object] {
            object->Release();
            return S_OK;
        });
    }
    return hr;
}

bool RegisterProxyFactory(REFIID iid, ProxyFactory factory) {
    std::lock_guard lock(detail::FactoryMutex());
    detail::Factories()[iid] = factory;
    return true;
}

// ---- Marshalling into a stream --------------------------------------------

namespace {

struct MarshalledReference {
    ComPtr<IUnknown> object;  // the interface asked for
    IID iid;
    std::shared_ptr<detail::Apartment> home;
};

std::mutex& MarshalMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::unordered_map<std::uint64_t, MarshalledReference>& Marshalled() {
    static auto* table = new std::unordered_map<std::uint64_t, MarshalledReference>;
    return *table;
}
std::uint64_t nextMarshalId = 1;

constexpr char kMarshalTag[8] = {'P', 'N', 'R', 'O', 'M', 'R', 'S', 'H'};

// Takes the reference out of the table (released by the caller, on the
// object's thread when it has one).
bool TakeReference(std::uint64_t id, MarshalledReference* taken) {
    std::lock_guard lock(MarshalMutex());
    auto it = Marshalled().find(id);
    if (it == Marshalled().end()) return false;
    *taken = std::move(it->second);
    Marshalled().erase(it);
    return true;
}

void ReleaseReference(MarshalledReference& reference) {
    IUnknown* object = reference.object.Detach();
    if (object == nullptr) return;
    auto release = [object] {
        object->Release();
        return S_OK;
    };
    if (detail::CallInApartment(reference.home, release) == RPC_E_DISCONNECTED) release();
}

// A memory stream that gives back its marshalled reference when it goes
// without having been unmarshalled.
class MarshalStream final : public IStream {
public:
    MarshalStream(ComPtr<IStream> inner, std::uint64_t id) : inner_(std::move(inner)), id_(id) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
            *object = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            MarshalledReference unused;
            if (TakeReference(id_, &unused)) ReleaseReference(unused);
            delete this;
        }
        return left;
    }
    HRESULT Read(void* b, ULONG n, ULONG* r) override { return inner_->Read(b, n, r); }
    HRESULT Write(const void* b, ULONG n, ULONG* w) override { return inner_->Write(b, n, w); }
    HRESULT Seek(LARGE_INTEGER m, DWORD o, ULARGE_INTEGER* p) override { return inner_->Seek(m, o, p); }
    HRESULT SetSize(ULARGE_INTEGER s) override { return inner_->SetSize(s); }
    HRESULT CopyTo(IStream* t, ULARGE_INTEGER n, ULARGE_INTEGER* r, ULARGE_INTEGER* w) override {
        return inner_->CopyTo(t, n, r, w);
    }
    HRESULT Commit(DWORD f) override { return inner_->Commit(f); }
    HRESULT Revert() override { return inner_->Revert(); }
    HRESULT LockRegion(ULARGE_INTEGER o, ULARGE_INTEGER n, DWORD t) override {
        return inner_->LockRegion(o, n, t);
    }
    HRESULT UnlockRegion(ULARGE_INTEGER o, ULARGE_INTEGER n, DWORD t) override {
        return inner_->UnlockRegion(o, n, t);
    }
    HRESULT Stat(STATSTG* s, DWORD f) override { return inner_->Stat(s, f); }
    HRESULT Clone(IStream** c) override { return inner_->Clone(c); }

private:
    ~MarshalStream() = default;
    std::atomic<ULONG> references_{1};
    ComPtr<IStream> inner_;
    std::uint64_t id_;
};

}  // namespace

HRESULT CoMarshalInterThreadInterfaceInStream(REFIID iid, IUnknown* object, IStream** stream) {
    if (stream == nullptr) return E_INVALIDARG;
    *stream = nullptr;
    if (object == nullptr) return E_INVALIDARG;
    const auto home = detail::CurrentApartmentObject();
    if (!home) return CO_E_NOTINITIALIZED;
    MarshalledReference reference;
    HRESULT hr = object->QueryInterface(iid, reference.object.AsOutVoid());
    if (FAILED(hr)) return hr;
    reference.iid = iid;
    // A process proxy belongs to no apartment: read on another thread it is
    // the same proxy, and released unread it is released here, not in the
    // apartment of the thread that wrote the stream (which may be waiting).
    if (!detail::IsProcessProxy(reference.object.Get())) reference.home = home;
    ComPtr<IStream> inner;
    hr = CreateStreamOnHGlobal(HGLOBAL(), TRUE, &inner);
    if (FAILED(hr)) return hr;
    std::uint64_t id;
    {
        std::lock_guard lock(MarshalMutex());
        id = nextMarshalId++;
        Marshalled().emplace(id, std::move(reference));
    }
    char record[16];
    std::memcpy(record, kMarshalTag, 8);
    std::memcpy(record + 8, &id, 8);
    inner->Write(record, sizeof record, nullptr);
    inner->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    *stream = new MarshalStream(std::move(inner), id);
    return S_OK;
}

HRESULT CoGetInterfaceAndReleaseStream(IStream* stream, REFIID iid, void** object) {
    if (object == nullptr) return E_INVALIDARG;
    *object = nullptr;
    if (stream == nullptr) return E_INVALIDARG;
    char record[16] = {};
    ULONG read = 0;
    HRESULT hr = stream->Read(record, sizeof record, &read);
    std::uint64_t id = 0;
    std::memcpy(&id, record + 8, 8);
    MarshalledReference reference;
    const bool valid = SUCCEEDED(hr) && read == sizeof record &&
                       std::memcmp(record, kMarshalTag, 8) == 0 && TakeReference(id, &reference);
    stream->Release();
    if (!valid) return E_INVALIDARG;
    if (!detail::CurrentApartmentObject()) {
        ReleaseReference(reference);
        return CO_E_NOTINITIALIZED;
    }
    IUnknown* marshalled = reference.object.Get();
    hr = detail::WrapInterface(marshalled, reference.iid, reference.home, object);
    if (SUCCEEDED(hr) && iid != reference.iid) {
        IUnknown* wrapped = static_cast<IUnknown*>(*object);
        *object = nullptr;
        hr = wrapped->QueryInterface(iid, object);
        wrapped->Release();
    }
    ReleaseReference(reference);
    return hr;
}

}  // namespace pennaro
