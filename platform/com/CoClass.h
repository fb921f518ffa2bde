#pragma once
// Creatable classes: CComCoClass names a class's class id and gives it the
// standard class object and error reporting; ObjectEntry<T>() is its row of
// a module's object map.
//
//   class Locator : public CComObjectRootEx<CComMultiThreadModel>,
//                   public CComCoClass<Locator, &TranslationEngineLocatorLib::CLSID_TranslationEngineLocator>,
//                   public ITranslationEngineLocator3 { ... };
//
// Classes are aggregatable unless they say `static constexpr bool
// kAggregatable = false;`.
#include "platform/com/ComObject.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/TaskMemory.h"

namespace pennaro {

// The standard class object: makes instances through `create`; LockServer
// holds the module. It holds no module lock itself (a registered class object
// must not keep its server running).
class PENNARO_MODULE_LOCAL CComClassFactory final : public SimpleComObject<IClassFactory> {
public:
    using Creator = HRESULT (*)(IUnknown* outer, REFIID iid, void** object);
    explicit CComClassFactory(Creator create) : create_(create) {}

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** result) override {
        if (result == nullptr) return E_POINTER;
        *result = nullptr;
        return create_(outer, iid, result);
    }
    HRESULT LockServer(BOOL lock) override {
        if (lock) {
            detail::LockActiveModule();
        } else {
            detail::UnlockActiveModule();
        }
        return S_OK;
    }

    static HRESULT Make(const ObjectMapEntry& entry, IClassFactory** factory) {
        auto* made = new (std::nothrow) CComClassFactory(entry.createInstance);  // one reference
        if (made == nullptr) return E_OUTOFMEMORY;
        *factory = made;
        return S_OK;
    }

private:
    ~CComClassFactory() override = default;
    Creator create_;
};

template <typename T, const CLSID* Clsid>
class PENNARO_MODULE_LOCAL CComCoClass {
public:
    static constexpr bool kAggregatable = true;

    static const CLSID& GetObjectCLSID() { return *Clsid; }

    static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** result) {
        return CreateComInstance<T>(outer, iid, result);
    }

    // Installs error info for a failing method of interface `iid` (source:
    // the class's ProgID) and answers `hr` for it to return.
    static HRESULT Error(const OLECHAR* description, REFIID iid = GUID_NULL,
                         HRESULT hr = E_FAIL) {
        LPOLESTR progId = nullptr;
        ProgIDFromCLSID(*Clsid, &progId);
        ReportErrorInfo(hr, description, progId, iid);
        CoTaskMemFree(progId);
        return hr;
    }
};

template <typename T>
ObjectMapEntry ObjectEntry() {
    return {&T::GetObjectCLSID(), &T::UpdateRegistry, &T::CreateInstance,
            &CComClassFactory::Make};
}

}  // namespace pennaro
