#include "platform/com/Activation.h"

#include <cstring>

#include "platform/com/ClassesRoot.h"
#include "platform/com/ComPtr.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/detail/ClassObjectTable.h"
#include "platform/com/detail/InprocServerLibrary.h"

namespace pennaro {

namespace {

std::u16string ClassKey(REFCLSID clsid) { return u"CLSID\\" + GuidToText(clsid); }

}  // namespace

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO*, REFIID iid,
                         void** object) {
    if (object == nullptr) return E_INVALIDARG;
    *object = nullptr;
    if (CurrentApartment() == ApartmentKind::None) return CO_E_NOTINITIALIZED;
    if ((context & CLSCTX_ALL) == 0) return E_INVALIDARG;
    if (ComPtr<IUnknown> registered = detail::FindRegisteredClassObject(clsid, context)) {
        return registered->QueryInterface(iid, object);
    }
    if (context & CLSCTX_INPROC_SERVER) {
        const auto path = ReadClassesRootText(ClassKey(clsid) + u"\\InprocServer32");
        if (path && !path->empty()) {
            return detail::GetClassObjectFromLibrary(*path, clsid, iid, object);
        }
    }
    return REGDB_E_CLASSNOTREG;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                         void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    ComPtr<IClassFactory> factory;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, factory.AsOutVoid());
    if (FAILED(hr)) return hr;
    return factory->CreateInstance(outer, iid, object);
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
    if (progId == nullptr || clsid == nullptr) return E_INVALIDARG;
    *clsid = GUID_NULL;
    std::u16string name(progId);
    // CurVer names the current versioned ProgID; a chain of them is followed
    // a few steps at most, so a loop in the registry cannot hang the caller.
    for (int step = 0; step < 8; ++step) {
        if (name.empty() || name.find(u'\\') != std::u16string::npos) return CO_E_CLASSSTRING;
        const auto current = ReadClassesRootText(name + u"\\CurVer");
        if (!current || current->empty() || *current == name) break;
        name = *current;
    }
    const auto text = ReadClassesRootText(name + u"\\CLSID");
    if (!text) return CO_E_CLASSSTRING;
    const auto parsed = GuidFromText(std::u16string_view(*text));
    if (!parsed || text->size() != 38) return CO_E_CLASSSTRING;
    *clsid = *parsed;
    return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
    if (progId == nullptr) return E_INVALIDARG;
    *progId = nullptr;
    const auto text = ReadClassesRootText(ClassKey(clsid) + u"\\ProgID");
    if (!text || text->empty()) return REGDB_E_CLASSNOTREG;
    const std::size_t bytes = (text->size() + 1) * sizeof(OLECHAR);
    *progId = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (*progId == nullptr) return E_OUTOFMEMORY;
    std::memcpy(*progId, text->c_str(), bytes);
    return S_OK;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
    if (clsid == nullptr) return E_INVALIDARG;
    if (text == nullptr) {
        *clsid = GUID_NULL;
        return S_OK;
    }
    const std::u16string_view view(text);
    if (!view.empty() && view.front() == u'{') {
        const auto parsed = GuidFromText(view);
        if (!parsed || view.size() != 38) return CO_E_CLASSSTRING;
        *clsid = *parsed;
        return S_OK;
    }
    return CLSIDFromProgID(text, clsid);
}

}  // namespace pennaro
