#include "client/framework/engines/tests/LocatorFixture.h"

#include <unistd.h>

#include "client/framework/engines/EngineLocatorRef.h"
#include "client/framework/engines/TranslationEnginePrefs.h"
#include "locator/EngineRegistryEntry.h"
#include "locator/TranslationEngineLocator.h"
#include "platform/com/Activation.h"
#include "platform/com/Guid.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/TypeLibrary.h"
#include "platform/text/TextConversions.h"

namespace pennaro::testing {
namespace {

class LocatorFactory final : public SimpleComObject<IClassFactory> {
  public:
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        CComObject<locator::TranslationEngineLocator>* made = nullptr;
        const HRESULT hr = CComObject<locator::TranslationEngineLocator>::CreateInstance(&made);
        if (FAILED(hr)) return hr;
        made->AddRef();
        const HRESULT asked = made->QueryInterface(iid, object);
        made->Release();
        return asked;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

void WriteText(HKEY root, const std::string& path, const char* name, const std::string& value) {
    HKEY key{};
    ASSERT_EQ(RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

}  // namespace

void LocatorFixture::SetUp() {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    // Late-bound calls on the locator's objects need its type library.
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    ASSERT_GT(n, 0);
    const std::u16string program(path, path + n);
    ComPtr<ITypeLib> library;
    ASSERT_EQ(TypeLibraryOf(TypeLibrary_TranslationEngineLocatorLib(), &library), S_OK);
    ASSERT_EQ(RegisterTypeLib(library.Get(), program.c_str(), nullptr), S_OK);
    RegisterLocator();
}

void LocatorFixture::TearDown() {
    RevokeLocator();
    CoUninitialize();
}

void LocatorFixture::RegisterLocator() {
    WriteText(HKEY_CLASSES_ROOT, ConvertWideToNarrowAnsi(kEngineLocatorProgId) + "\\CLSID", nullptr,
              ConvertWideToNarrowAnsi(GuidToText(TranslationEngineLocatorLib::CLSID_TranslationEngineLocator)));
    ComPtr<IClassFactory> factory;
    factory.Attach(new LocatorFactory);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(TranslationEngineLocatorLib::CLSID_TranslationEngineLocator, factory.Get(),
                                    CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    cookie_ = cookie;
}

void LocatorFixture::RevokeLocator() {
    if (cookie_ != 0) CoRevokeClassObject(static_cast<DWORD>(cookie_));
    cookie_ = 0;
}

void LocatorFixture::RegisterEngine(const std::string& fullName, const std::string& source,
                                    const std::string& target) {
    const std::string path = std::string(locator::kEnginesKeyPath) + "\\" + fullName;
    WriteText(HKEY_LOCAL_MACHINE, path, "TranslationEngine", "Test.Engine.1");
    WriteText(HKEY_LOCAL_MACHINE, path, "SourceLanguage", source);
    WriteText(HKEY_LOCAL_MACHINE, path, "TranslationLanguage", target);
}

void LocatorFixture::WriteConfiguration(unsigned index, const std::string& text) {
    TranslationEnginePrefsFile prefs;
    prefs.WriteString(("EngineConfig_" + std::to_string(index)).c_str(), text);
}

}  // namespace pennaro::testing
