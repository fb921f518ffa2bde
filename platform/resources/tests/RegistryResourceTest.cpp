// A server module applies the registrar script it carries as a "REGISTRY"
// resource (fixture/engine.rgs, resource 1 of this program).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/com/ServerModule.h"
#include "platform/registry/Registry.h"

namespace pennaro {
namespace {

std::u16string ValueOf(const char16_t* subKey, const char16_t* name) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return u"<none>";
    char16_t data[512] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    const LONG error = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (error != ERROR_SUCCESS || type != REG_SZ) return u"<none>";
    return std::u16string(data);
}

TEST(RegistryResource, TheModulesScriptRegistersAndUnregisters) {
    CComModule module;
    module.Init({});
    const RegistrarReplacement none[1] = {};
    ASSERT_EQ(module.UpdateRegistryFromResource(1, true, std::span(none, 0)), S_OK);
    EXPECT_EQ(ValueOf(u"Software\\PennaroResourceTest", u"Kind"), u"resource");
    // %Module% names this program's own file.
    const std::u16string path = ValueOf(u"Software\\PennaroResourceTest", nullptr);
    EXPECT_TRUE(std::filesystem::equivalent(std::string(path.begin(), path.end()), "/proc/self/exe"));

    ASSERT_EQ(module.UpdateRegistryFromResource(1, false, std::span(none, 0)), S_OK);
    EXPECT_EQ(ValueOf(u"Software\\PennaroResourceTest", u"Kind"), u"<none>");

    // A script the module does not carry.
    EXPECT_EQ(module.UpdateRegistryFromResource(2, true, std::span(none, 0)),
              HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND));
}

}  // namespace
}  // namespace pennaro
