/*
 * Sets up what the locator tests look for: engine keys in the registry, the registered type
 * library, and COM classes served from the test process. EngineKey only fills a fixture in memory
 * and WriteEngineKey stores it, so a test can change the fixture in between, for example to add
 * the wild-card flag. A RegisteredTestClass connects a ProgID to a maker function until the holder
 * is destroyed. COM has to be initialized before a class is registered and must stay so until its
 * holder is gone.
 */
#include "locator/tests/LocatorTestObjects.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include "platform/com/Guid.h"

#include "platform/com/SafeArray.h"
#include "platform/com/TypeLibrary.h"
#include "platform/com/Variant.h"

namespace pennaro::locator::testing {

void WriteEngineKey(const EngineKeyFixture& fixture) {
    const std::string path = std::string(kEnginesKeyPath) + "\\" + fixture.name;
    HKEY key{};
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const auto& [name, value] : fixture.strings) {
        // The size counts the terminating null that REG_SZ data includes, so the text 1 is stored
        // as two bytes.
        EXPECT_EQ(RegSetValueExA(key, name.c_str(), 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1)),
                  ERROR_SUCCESS);
    }
    // Written after the strings, so if a fixture also has a string named WildCard, the DWORD
    // replaces it.
    if (fixture.wildCardDword) {
        const DWORD flag = *fixture.wildCardDword;
        EXPECT_EQ(RegSetValueExA(key, "WildCard", 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&flag), sizeof flag),
                  ERROR_SUCCESS);
    }
    RegCloseKey(key);
}

void RegisterLocatorTypeLibrary() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    ASSERT_GT(n, 0);
    // readlink adds no terminating null, so n marks the end of the path.
    const std::u16string program(path, path + n);
    ComPtr<ITypeLib> library;
    ASSERT_EQ(TypeLibraryOf(TypeLibrary_TranslationEngineLocatorLib(), &library), S_OK);
    ASSERT_EQ(RegisterTypeLib(library.Get(), program.c_str(), nullptr), S_OK);
}

EngineKeyFixture EngineKey(const std::string& name, const std::string& source,
                           const std::string& target, const std::string& progId) {
    EngineKeyFixture key{name, {{"TranslationEngine", progId}}, std::nullopt};
    // An empty language leaves the value out instead of storing an empty text, which is how tests
    // get a key without languages.
    if (!source.empty()) key.strings.emplace_back("SourceLanguage", source);
    if (!target.empty()) key.strings.emplace_back("TranslationLanguage", target);
    return key;
}

HRESULT ListingEngine::GetTranslationEngines(VARIANT* engines) {
    VariantInit(engines);
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(specs_.size()));
    // Storing an element adds a reference, so specs_ keeps its own and the caller frees the array
    // independently. Every call builds a new array.
    for (LONG i = 0; i < static_cast<LONG>(specs_.size()); ++i)
        SafeArrayPutElement(array, &i, specs_[i].Get());
    engines->vt = VT_ARRAY | VT_DISPATCH;
    engines->parray = array;
    return S_OK;
}

RegisteredTestClass::RegisteredTestClass(const std::u16string& progId, const CLSID& clsid,
                                         std::function<IUnknown*()> make) {
    char16_t text[64] = {};
    StringFromGUID2(clsid, text, 64);
    const std::u16string key = progId + u"\\CLSID";
    std::u16string value(text);
    // The size is given in bytes without the terminator: a GUID in braces has 38 characters, so 76
    // bytes.
    EXPECT_EQ(RegSetValueW(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(),
                           static_cast<DWORD>(value.size() * sizeof(char16_t))),
              ERROR_SUCCESS);
    auto* factory = new TestClassFactory(std::move(make));
    registered_ =
        CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
    // A successful registration holds its own reference and keeps the factory alive until it is
    // revoked; after a failure this call frees it.
    factory->Release();
}

RegisteredTestClass::~RegisteredTestClass() {
    // The cookie means something only if registration succeeded.
    if (SUCCEEDED(registered_)) CoRevokeClassObject(cookie_);
}

}  // namespace pennaro::locator::testing
