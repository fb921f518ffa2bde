#pragma once
// The concrete objects made from a server class T: CComObject<T> for a
// standalone object, CComAggObject<T> for one aggregated into an outer
// object. Both hold a module lock for their lifetime; CComObjectNoLock<T>
// is a standalone object that holds none.
#include <new>

#include "platform/com/ObjectRoot.h"
#include "platform/com/ServerModule.h"

namespace pennaro {

namespace detail {
PENNARO_MODULE_LOCAL inline void LockActiveModule() {
    if (CComModule* module = ActiveModule()) module->Lock();
}
PENNARO_MODULE_LOCAL inline void UnlockActiveModule() {
    if (CComModule* module = ActiveModule()) module->Unlock();
}
}  // namespace detail

namespace detail {

// A standalone T, counting its own references; it holds a module lock for
// its lifetime when kHoldsModuleLock is set.
template <typename T, bool kHoldsModuleLock>
class PENNARO_MODULE_LOCAL StandaloneComObject final : public T {
public:
    StandaloneComObject() {
        if constexpr (kHoldsModuleLock) LockActiveModule();
    }
    ~StandaloneComObject() {
        T::FinalRelease();
        if constexpr (kHoldsModuleLock) UnlockActiveModule();
    }

    HRESULT QueryInterface(REFIID iid, void** result) override {
        return T::InternalQueryInterface(static_cast<T*>(this), T::GetInterfaceMap(), iid,
                                         result);
    }
    ULONG AddRef() override { return T::InternalAddRef(); }
    ULONG Release() override {
        const ULONG left = T::InternalRelease();
        if (left == 0) delete this;
        return left;
    }

    // A new object with a count of 0, FinalConstruct already run; the
    // object is discarded when FinalConstruct fails.
    static HRESULT CreateInstance(StandaloneComObject** result) {
        if (result == nullptr) return E_POINTER;
        *result = nullptr;
        auto* object = new (std::nothrow) StandaloneComObject;
        if (object == nullptr) return E_OUTOFMEMORY;
        object->InternalAddRef();  // keeps it alive while FinalConstruct hands itself around
        const HRESULT hr = object->FinalConstruct();
        object->InternalRelease();
        if (FAILED(hr)) {
            delete object;
            return hr;
        }
        *result = object;
        return S_OK;
    }
};

}  // namespace detail

template <typename T>
using CComObject = detail::StandaloneComObject<T, true>;

// The one object of a server that lives as long as its class object: every
// reference a client takes is a module lock and every release gives one
// back; a release never destroys it (its owner does, after FinalRelease).
template <typename T>
class PENNARO_MODULE_LOCAL CComObjectGlobal final : public T {
public:
    // FinalConstruct's result, for the owner to check.
    HRESULT Constructed() const { return constructed_; }
    CComObjectGlobal() { constructed_ = T::FinalConstruct(); }
    ~CComObjectGlobal() { T::FinalRelease(); }

    HRESULT QueryInterface(REFIID iid, void** result) override {
        return T::InternalQueryInterface(static_cast<T*>(this), T::GetInterfaceMap(), iid, result);
    }
    ULONG AddRef() override {
        detail::LockActiveModule();
        return 2;
    }
    ULONG Release() override {
        detail::UnlockActiveModule();
        return 1;
    }

private:
    HRESULT constructed_ = S_OK;
};

// A standalone T that takes no module lock: for helper objects that live
// only inside one call of a server's own object and must not keep the
// server running by themselves.
template <typename T>
using CComObjectNoLock = detail::StandaloneComObject<T, false>;

// T inside an aggregate: its IUnknown methods are the outer object's.
template <typename T>
class PENNARO_MODULE_LOCAL CComContainedObject final : public T {
public:
    explicit CComContainedObject(IUnknown* outer) { T::SetOuterUnknown(outer); }

    HRESULT QueryInterface(REFIID iid, void** result) override {
        return T::OuterQueryInterface(iid, result);
    }
    ULONG AddRef() override { return T::OuterAddRef(); }
    ULONG Release() override { return T::OuterRelease(); }

    HRESULT InnerQueryInterface(REFIID iid, void** result) {
        return T::InternalQueryInterface(static_cast<T*>(this), T::GetInterfaceMap(), iid,
                                         result);
    }
};

// The inner (non-delegating) side of an aggregated T: the outer object
// holds it and asks it for T's interfaces; it counts its own references.
template <typename T>
class PENNARO_MODULE_LOCAL CComAggObject final : public IUnknown {
public:
    explicit CComAggObject(IUnknown* outer) : contained_(outer) { detail::LockActiveModule(); }
    ~CComAggObject() {
        contained_.FinalRelease();
        detail::UnlockActiveModule();
    }

    HRESULT QueryInterface(REFIID iid, void** result) override {
        if (result == nullptr) return E_POINTER;
        if (iid == IID_IUnknown) {
            *result = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        return contained_.InnerQueryInterface(iid, result);
    }
    ULONG AddRef() override { return InterlockedIncrement(&references_); }
    ULONG Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    static HRESULT CreateInstance(IUnknown* outer, CComAggObject** result) {
        if (result == nullptr) return E_POINTER;
        *result = nullptr;
        if (outer == nullptr) return E_INVALIDARG;
        auto* object = new (std::nothrow) CComAggObject(outer);
        if (object == nullptr) return E_OUTOFMEMORY;
        object->AddRef();
        const HRESULT hr = object->contained_.FinalConstruct();
        object->references_ = 0;
        if (FAILED(hr)) {
            delete object;
            return hr;
        }
        *result = object;
        return S_OK;
    }

    T* Contained() { return &contained_; }

private:
    volatile LONG references_ = 0;
    CComContainedObject<T> contained_;
};

// Makes a T answering `iid`: standalone, or aggregated into `outer` (then
// `iid` must be IID_IUnknown, and T must allow it through kAggregatable).
template <typename T>
HRESULT CreateComInstance(IUnknown* outer, REFIID iid, void** result) {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    if (outer != nullptr) {
        if (!T::kAggregatable || iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
        CComAggObject<T>* object = nullptr;
        HRESULT hr = CComAggObject<T>::CreateInstance(outer, &object);
        if (FAILED(hr)) return hr;
        object->AddRef();
        hr = object->QueryInterface(iid, result);
        object->Release();
        return hr;
    }
    CComObject<T>* object = nullptr;
    HRESULT hr = CComObject<T>::CreateInstance(&object);
    if (FAILED(hr)) return hr;
    object->AddRef();
    hr = object->QueryInterface(iid, result);
    object->Release();  // the object goes here when it lacks `iid`
    return hr;
}

}  // namespace pennaro
