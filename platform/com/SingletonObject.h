#pragma once
// A class whose one object serves every creation request of its module:
// the class object hands out the same object each time. The object's
// references are the module's locks (each AddRef locks the module, each
// Release unlocks it), so its last release ends a server program as the
// last object of any other class would; the object itself is never
// deleted. Not aggregatable.
//
//   const ObjectMapEntry kObjectMap[] = {SingletonObjectEntry<ProxyApp>()};
//   ProxyApp* app = CComObjectSingleton<ProxyApp>::Instance();
#include <mutex>
#include <new>

#include "platform/com/CoClass.h"

namespace pennaro {

template <typename T>
class PENNARO_MODULE_LOCAL CComObjectSingleton final : public T {
  public:
    // The object, made (FinalConstruct run) on first use; null when that
    // fails.
    static CComObjectSingleton* Instance() {
        static CComObjectSingleton* const made = [] {
            auto* object = new (std::nothrow) CComObjectSingleton;
            if (object != nullptr && FAILED(object->FinalConstruct())) {
                delete object;
                object = nullptr;
            }
            return object;
        }();
        return made;
    }

    ULONG AddRef() override {
        detail::LockActiveModule();
        return 2;
    }
    ULONG Release() override {
        detail::UnlockActiveModule();
        return 1;
    }
    HRESULT QueryInterface(REFIID iid, void** result) override {
        return T::InternalQueryInterface(static_cast<T*>(this), T::GetInterfaceMap(), iid, result);
    }

    static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** result) {
        if (result == nullptr) return E_POINTER;
        *result = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        CComObjectSingleton* object = Instance();
        if (object == nullptr) return E_OUTOFMEMORY;
        return object->QueryInterface(iid, result);
    }

  private:
    CComObjectSingleton() = default;
};

template <typename T>
ObjectMapEntry SingletonObjectEntry() {
    return {&T::GetObjectCLSID(), &T::UpdateRegistry, &CComObjectSingleton<T>::CreateInstance,
            &CComClassFactory::Make};
}

}  // namespace pennaro
