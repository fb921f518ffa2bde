#include "platform/com/Activation.h"

#include <cstring>

#include "platform/com/ClassesRoot.h"
#include "platform/com/ComPtr.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/detail/ClassObjectTable.h"
#include "platform/com/detail/ApartmentState.h"
#include "platform/com/detail/HostedLocalServer.h"
#include "platform/com/detail/InprocServerLibrary.h"
#include "platform/com/ApartmentCalls.h"
#include "platform/com/ProxySupport.h"
#include "platform/com/bus/ClassPublishing.h"
#include "platform/com/bus/ServerStart.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/Thread.h"
#include "platform/sync/Wait.h"

#include <future>

namespace pennaro {

namespace {

std::u16string ClassKey(REFCLSID clsid) { return u"CLSID\\" + GuidToText(clsid); }

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - u'a' + u'A');
        if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - u'a' + u'A');
        if (x != y) return false;
    }
    return true;
}

// The thread that hosts apartment-bound objects asked for from threads of the
// multithreaded apartment. Started on first need; it serves calls for the
// life of the process.
std::shared_ptr<detail::Apartment> HostApartment() {
    static std::shared_ptr<detail::Apartment>* host = [] {
        std::promise<std::shared_ptr<detail::Apartment>> ready;
        auto future = ready.get_future();
        HANDLE thread = CreateThread([&ready]() -> DWORD {
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            ready.set_value(detail::CurrentApartmentObject());
            MSG msg;
            while (GetMessage(&msg, HWND(), 0, 0) > 0) DispatchObjectCall(msg);
            CoUninitialize();
            return 0;
        });
        CloseHandle(thread);
        return new std::shared_ptr<detail::Apartment>(future.get());
    }();
    return *host;
}

// Apartment-bound classes ("Apartment", or no threading model) asked for
// from outside a single-threaded apartment live on the host thread.
HRESULT GetHostedClassObject(const std::u16string& path, REFCLSID clsid, REFIID iid, void** object) {
    const auto host = HostApartment();
    IUnknown* made = nullptr;
    HRESULT hr = detail::CallInApartment(host, [&] {
        return detail::GetClassObjectFromLibrary(path, clsid, iid, reinterpret_cast<void**>(&made));
    });
    if (FAILED(hr)) return hr;
    hr = detail::WrapInterface(made, iid, host, object);
    detail::CallInApartment(host, [made] {
        made->Release();
        return S_OK;
    });
    return hr;
}

}  // namespace

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO*, REFIID iid,
                         void** object) {
    if (object == nullptr) return E_INVALIDARG;
    *object = nullptr;
    if (CurrentApartment() == ApartmentKind::None) return CO_E_NOTINITIALIZED;
    if ((context & CLSCTX_ALL) == 0) return E_INVALIDARG;
    if (const HRESULT hr = detail::GetRegisteredClassObject(clsid, context, iid, object);
        hr != REGDB_E_CLASSNOTREG) {
        return hr;
    }
    if (context & CLSCTX_INPROC_SERVER) {
        const auto path = ReadClassesRootText(ClassKey(clsid) + u"\\InprocServer32");
        if (path && !path->empty()) {
            const auto model =
                ReadClassesRootText(ClassKey(clsid) + u"\\InprocServer32", u"ThreadingModel");
            const bool apartmentBound = !model || model->empty() || SameIgnoringCase(*model, u"Apartment");
            const auto current = detail::CurrentApartmentObject();
            if (apartmentBound && (!current || !current->SingleThreaded())) {
                return GetHostedClassObject(*path, clsid, iid, object);
            }
            return detail::GetClassObjectFromLibrary(*path, clsid, iid, object);
        }
    }
    if ((context & CLSCTX_LOCAL_SERVER) && !bus::SessionBusReachable()) {
        // No session bus (a plain command line): the server's own module,
        // hosted in this process, serves as its program would.
        // Written by a registrar script beside LocalServer32, as a key; a
        // value of that name on the class key serves as well.
        auto library = ReadClassesRootText(ClassKey(clsid) + u"\\LocalServerLibrary");
        if (!library || library->empty()) library = ReadClassesRootText(ClassKey(clsid), u"LocalServerLibrary");
        if (!library || library->empty()) return REGDB_E_CLASSNOTREG;
        HRESULT hr = REGDB_E_CLASSNOTREG;
        // A hosted server that quits between its registration and the
        // question is started again once.
        for (int attempt = 0; attempt < 2 && hr == REGDB_E_CLASSNOTREG; ++attempt) {
            hr = detail::HostLocalServer(clsid, *library);
            if (SUCCEEDED(hr)) hr = detail::GetRegisteredClassObject(clsid, CLSCTX_LOCAL_SERVER, iid, object);
        }
        return hr == REGDB_E_CLASSNOTREG ? CO_E_SERVER_EXEC_FAILURE : hr;
    }
    if (context & CLSCTX_LOCAL_SERVER) {
        // A running server of the class, found by its name on the bus, or
        // one started from the program LocalServer32 names.
        HRESULT hr = bus::ConnectToRunningClass(clsid, iid, object);
        if (hr != S_FALSE) return hr;
        const auto program = ReadClassesRootText(ClassKey(clsid) + u"\\LocalServer32");
        if (!program || program->empty()) return REGDB_E_CLASSNOTREG;
        hr = bus::StartLocalServer(clsid, *program);
        if (FAILED(hr)) return hr;
        hr = bus::ConnectToRunningClass(clsid, iid, object);
        return hr == S_FALSE ? CO_E_SERVER_EXEC_FAILURE : hr;
    }
    return REGDB_E_CLASSNOTREG;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                         void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    HRESULT hr = S_OK;
    // A server found while it quits turns the creation away, or is gone by
    // the time it is asked: the activation starts over once, which finds
    // (or, later, starts) a fresh server.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ComPtr<IClassFactory> factory;
        hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, factory.AsOutVoid());
        if (FAILED(hr)) return hr;
        if (detail::IsProcessProxy(factory.Get())) bus::RunClassObjectFoundHook();
        hr = factory->CreateInstance(outer, iid, object);
        const bool quitting = hr == CO_E_SERVER_STOPPING || hr == RPC_E_SERVER_DIED || hr == RPC_E_DISCONNECTED;
        if (!quitting || !detail::IsProcessProxy(factory.Get())) return hr;
    }
    return hr;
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
