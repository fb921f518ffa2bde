// An in-process server for the activation tests: one class, a calculator
// that reports its failures through error info.
#include "platform/com/CoClass.h"
#include "platform/com/tests/TestInterfaces.h"
#include "platform/sync/Thread.h"

namespace pennaro::testing {
namespace {

// The registrar script is the library's resource 1 (TestServerLibrary.rc).
constexpr WORD kRegistryScript = 1;

CComModule module;

class Calculator : public CComObjectRootEx<CComMultiThreadModel>,
                   public CComCoClass<Calculator, &CLSID_LibraryCalculator>,
                   public ICalculator,
                   public ISupportErrorInfo {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<Calculator, ICalculator>(),
                                                 InterfaceEntryOf<Calculator, ISupportErrorInfo>(),
                                                 InterfaceMapEnd()};
        return map;
    }

    static HRESULT UpdateRegistry(bool registering) {
        const RegistrarReplacement replacements[] = {
            {u"ClsID", GuidToText(CLSID_LibraryCalculator)},
            {u"ApartmentClsID", GuidToText(CLSID_ApartmentCalculator)}};
        return module.UpdateRegistryFromResource(kRegistryScript, registering, replacements);
    }

    HRESULT Add(LONG a, LONG b, LONG* sum) override {
        if (sum == nullptr) return E_POINTER;
        *sum = a + b;
        return S_OK;
    }
    HRESULT Divide(LONG a, LONG b, LONG* quotient) override {
        if (quotient == nullptr) return E_POINTER;
        if (b == 0) return Error(u"Division by zero", IidOf<ICalculator>(), E_INVALIDARG);
        *quotient = a / b;
        return S_OK;
    }
    HRESULT ThreadId(DWORD* thread) override {
        if (thread == nullptr) return E_POINTER;
        *thread = GetCurrentThreadId();
        return S_OK;
    }
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
        return iid == IidOf<ICalculator>() ? S_OK : S_FALSE;
    }
};

// The same calculator under the class id registered as apartment-bound.
class ApartmentCalculator : public Calculator {
public:
    static const CLSID& GetObjectCLSID() { return CLSID_ApartmentCalculator; }
    static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** result) {
        return CreateComInstance<Calculator>(outer, iid, result);
    }
    // Registered together with the other class.
    static HRESULT UpdateRegistry(bool) { return S_OK; }
};

const ObjectMapEntry kObjectMap[] = {ObjectEntry<Calculator>(), ObjectEntry<ApartmentCalculator>()};

struct ModuleStart {
    ModuleStart() { module.Init(kObjectMap); }
} moduleStart;

}  // namespace
}  // namespace pennaro::testing

PENNARO_SERVER_LIBRARY_ENTRY_POINTS(pennaro::testing::module)
