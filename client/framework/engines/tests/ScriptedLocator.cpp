#include "client/framework/engines/tests/ScriptedLocator.h"

#include <gtest/gtest.h>

#include "client/framework/engines/DispatchCalls.h"
#include "client/framework/engines/EngineLocatorRef.h"
#include "platform/com/Activation.h"
#include "platform/com/Guid.h"
#include "platform/com/SafeArray.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/Variant.h"
#include "platform/interfaces/EngineLocator.h"
#include "platform/registry/Registry.h"
#include "platform/text/TextConversions.h"

namespace pennaro::testing {
namespace {

constexpr CLSID kScriptedLocatorClass = MakeGuid("{6A0C3E57-2B4F-4C41-9E0D-5F3A8C1B7D22}");

// Answers no type information; Invoke is all the holders use.
class DispatchOnly : public SimpleComObject<IDispatch> {
  public:
    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
};

std::string ArgumentText(DISPPARAMS* params, UINT fromLast) {
    if (params->cArgs <= fromLast) return {};
    const VARIANT& v = params->rgvarg[params->cArgs - 1 - fromLast];
    return v.vt == VT_BSTR ? ConvertWideToNarrowAnsi(std::u16string(BstrView(v.bstrVal))) : "";
}

class ScriptedSpecification final : public DispatchOnly {
  public:
    ScriptedSpecification(std::string fullName, std::string major)
        : fullName_(std::move(fullName)), major_(std::move(major)) {}
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
        const auto& d = InterfaceTraits<ITranslationEngineSpecification>::description;
        std::string text;
        if (id == engines::MemberId(d, u"FullName")) text = fullName_;
        else if (id == engines::MemberId(d, u"MajorVersionName")) text = major_;
        else return DISP_E_MEMBERNOTFOUND;
        Variant(std::u16string_view(ConvertNarrowToWideAnsi(text))).Detach(result);
        return S_OK;
    }

  protected:
    bool AlsoAnswers(REFIID iid) const override {
        return iid == IID_IDispatch || iid == IID_ITranslationEngineSpecification;
    }

  private:
    std::string fullName_;
    std::string major_;
};

class ScriptedLocatorObject final : public DispatchOnly {
  public:
    explicit ScriptedLocatorObject(ScriptedLocator& script) : script_(script) {
        ++script_.created;
        ++script_.live;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
        const auto& d = InterfaceTraits<ITranslationEngineLocator3>::description;
        const std::string argument = ArgumentText(params, 0);
        if (id == engines::MemberId(d, u"GetAllVersionIndependentFullNamesForLanguagePair")) {
            script_.asked.push_back("names " + argument);
            SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(script_.names.size()));
            for (LONG i = 0; i < static_cast<LONG>(script_.names.size()); ++i) {
                Bstr text(ConvertNarrowToWideAnsi(script_.names[static_cast<std::size_t>(i)]));
                SafeArrayPutElement(array, &i, text.Get());
            }
            result->vt = VT_ARRAY | VT_BSTR;
            result->parray = array;
            return S_OK;
        }
        if (id == engines::MemberId(d, u"GetLatestForVersionIndependentFullName")) {
            script_.asked.push_back("latest " + argument);
            const auto found = script_.latest.find(argument);
            if (found == script_.latest.end()) return E_INVALIDARG;
            result->vt = VT_DISPATCH;
            result->pdispVal = new ScriptedSpecification(found->second, "");
            return S_OK;
        }
        if (id == engines::MemberId(d, u"GetAllTranslationEnginesForVersionIndependentFullName")) {
            script_.asked.push_back("versions " + argument);
            SAFEARRAY* array =
                SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(script_.versions.size()));
            for (LONG i = 0; i < static_cast<LONG>(script_.versions.size()); ++i) {
                const auto& [fullName, major] = script_.versions[static_cast<std::size_t>(i)];
                ComPtr<IDispatch> spec;
                spec.Attach(new ScriptedSpecification(fullName, major));
                SafeArrayPutElement(array, &i, spec.Get());
            }
            result->vt = VT_ARRAY | VT_DISPATCH;
            result->parray = array;
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

  protected:
    bool AlsoAnswers(REFIID iid) const override {
        return iid == IID_IDispatch || iid == IID_ITranslationEngineLocator3;
    }

  private:
    ~ScriptedLocatorObject() override { --script_.live; }
    ScriptedLocator& script_;
};

class ScriptedFactory final : public SimpleComObject<IClassFactory> {
  public:
    explicit ScriptedFactory(ScriptedLocator& script) : script_(script) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        ComPtr<IDispatch> made;
        made.Attach(new ScriptedLocatorObject(script_));
        return made->QueryInterface(iid, object);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

  private:
    ScriptedLocator& script_;
};

}  // namespace

RegisteredScriptedLocator::RegisteredScriptedLocator(ScriptedLocator& script) {
    const std::string key = ConvertWideToNarrowAnsi(kEngineLocatorProgId) + "\\CLSID";
    const std::string clsid = ConvertWideToNarrowAnsi(GuidToText(kScriptedLocatorClass));
    HKEY opened{};
    EXPECT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &opened, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(clsid.c_str()),
                   static_cast<DWORD>(clsid.size() + 1));
    RegCloseKey(opened);
    ComPtr<IClassFactory> factory;
    factory.Attach(new ScriptedFactory(script));
    DWORD cookie = 0;
    EXPECT_EQ(CoRegisterClassObject(kScriptedLocatorClass, factory.Get(), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    cookie_ = cookie;
}

RegisteredScriptedLocator::~RegisteredScriptedLocator() {
    CoRevokeClassObject(static_cast<DWORD>(cookie_));
}

}  // namespace pennaro::testing
