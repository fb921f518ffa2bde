#pragma once
// What generated proxies are built on. A proxy stands for an interface of an
// object bound to another thread: each call runs on that thread. Proxies of
// one object (per apartment it lives in) share one manager, which gives them
// one identity and one reference count.
#include <functional>
#include <memory>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTypes.h"

namespace pennaro {

namespace detail {
class Apartment;
class ProxyManager;
}  // namespace detail

class InterfaceProxy {
public:
    InterfaceProxy(detail::ProxyManager* manager, IUnknown* target)
        : manager_(manager), target_(target) {}
    virtual ~InterfaceProxy() = default;
    InterfaceProxy(const InterfaceProxy&) = delete;
    InterfaceProxy& operator=(const InterfaceProxy&) = delete;

    IUnknown* Target() const { return target_; }
    detail::ProxyManager* Manager() const { return manager_; }

protected:
    HRESULT ProxyQueryInterface(REFIID iid, void** object);
    ULONG ProxyAddRef();
    ULONG ProxyRelease();
    // Runs `work` on the object's thread.
    HRESULT Call(const std::function<HRESULT()>& work);

    // An interface of the calling thread's apartment, made usable on the
    // object's thread.
    template <typename X>
    HRESULT ForCallee(X* object, ComPtr<X>* usable) {
        void* out = nullptr;
        const HRESULT hr = WrapForCallee(object, IidOf<X>(), &out);
        usable->Attach(static_cast<X*>(out));
        return hr;
    }
    // An interface the object's thread handed out, made usable here (in place).
    template <typename X>
    HRESULT ForCaller(X** object) {
        if (object == nullptr || *object == nullptr) return S_OK;
        void* out = nullptr;
        const HRESULT hr = WrapForCaller(*object, IidOf<X>(), &out);
        *object = static_cast<X*>(out);
        return hr;
    }

    // The same for an untyped out argument whose interface is named by `iid`.
    HRESULT ForCallerAs(REFIID iid, void** object);
    // A VARIANT argument holding an interface (VT_DISPATCH or VT_UNKNOWN),
    // as a copy usable on the object's thread; other values are copied as
    // they are.
    HRESULT ForCalleeVariant(const VARIANT& value, VARIANT* usable);
    // An out VARIANT the object's thread filled, made usable here (in place).
    HRESULT ForCallerVariant(VARIANT* value);
    // An [in, out] VARIANT: the caller's value (or null) as a copy usable on
    // the object's thread; after a successful call, that copy as the object
    // left it, made usable here and written over the caller's value. An
    // interface of the caller's apartment comes back as the same pointer.
    HRESULT ForCalleeInOutVariant(const VARIANT* value, VARIANT* usable);
    HRESULT ForCallerInOutVariant(VARIANT* usable, VARIANT* value);
    // Late-bound arguments: by-value interface arguments made usable on the
    // object's thread. `usable` points into `args` (the caller's values, not
    // owned, with wrapped interfaces in place of those), and `held` keeps the
    // wrapped interfaces.
    HRESULT ForCalleeParams(const DISPPARAMS* params, std::vector<VARIANT>* args,
                            std::vector<ComPtr<IUnknown>>* held, DISPPARAMS* usable);

private:
    HRESULT WrapForCallee(IUnknown* object, REFIID iid, void** out);
    HRESULT WrapForCaller(IUnknown* object, REFIID iid, void** out);

    detail::ProxyManager* manager_;
    IUnknown* target_;
};

using ProxyFactory = IUnknown* (*)(detail::ProxyManager* manager, IUnknown* target);

// Makes proxies of interface `iid` available (generated code does this).
bool RegisterProxyFactory(REFIID iid, ProxyFactory factory);

namespace detail {
// The base of proxies for objects of other processes (and of their
// managers). Any thread may call them, so they pass between apartments and
// through marshal streams as they stand: one identity, no thread proxy,
// and no reference sent to their owner.
class ProcessProxyBase {
public:
    virtual ~ProcessProxyBase() = default;
};

inline bool IsProcessProxy(IUnknown* object) { return dynamic_cast<ProcessProxyBase*>(object) != nullptr; }

// `object` (an interface `iid`) living in `home`, as usable from the
// calling thread: the object itself, or a proxy when it is bound to another
// thread (never for a process proxy). Adds a reference in either case.
HRESULT WrapInterface(IUnknown* object, REFIID iid, const std::shared_ptr<Apartment>& home,
                      void** out);
}  // namespace detail

}  // namespace pennaro
