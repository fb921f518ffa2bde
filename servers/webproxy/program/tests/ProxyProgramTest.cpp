// WebProxyTranslator's registration as its "/RegServer" and "/UnregServer"
// write and remove it in the test's configuration.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "platform/registry/Registry.h"
#include "platform/testsupport/ProgramRun.h"
#include "platform/testsupport/RegistryText.h"
#include "platform/testsupport/TestHome.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::testing {
namespace {

constexpr char16_t kClassKey[] = u"CLSID\\{7C53CBDB-89E7-4A13-BCBE-FA1CB4ABB2DC}";
constexpr char16_t kLibraryKey[] = u"TypeLib\\{05F243AB-B3BA-4408-86F2-C6C197507EA3}";
constexpr char16_t kAppInterfaceKey[] = u"Interface\\{318D2B18-0A98-4186-8641-874B83490540}";
// ITranslationError: listed by the engine's library and by the proxy's.
constexpr char16_t kSharedInterfaceKey[] = u"Interface\\{4C69161F-7F70-4AB8-9ED4-B6760B9864D8}";
constexpr char16_t kEngineLibrary[] = u"{BFF0EE47-DAD7-4B0C-95AB-45E8DD90B01A}";

// Keys and default values under HKEY_CLASSES_ROOT, where the registrar writes.
bool Exists(const std::u16string& path) { return RegistryKeyExists(HKEY_CLASSES_ROOT, path); }
std::u16string Text(const std::u16string& path, const char16_t* name = nullptr) {
    return RegistryText(HKEY_CLASSES_ROOT, path, name);
}

int StatusOf(const std::string& program, const std::vector<std::string>& arguments) {
    const ProgramOutput run = RunProgram(program, arguments);
    EXPECT_EQ(run.err, "");
    return run.status;
}

TEST(ProxyProgramRegistration, RegServerWritesTheClassItsNamesAndItsLibrary) {
    ASSERT_EQ(StatusOf(WEB_PROXY_TRANSLATOR, {"/RegServer"}), 0);
    const std::u16string name = u"Pennaro V6 HTTP Proxy Translator Application Class";
    for (const char16_t* progId : {u"WebProxyTranslator.Application", u"WebProxyTranslator.Application.1"}) {
        EXPECT_EQ(Text(progId), name);
        EXPECT_EQ(Text(std::u16string(progId) + u"\\CLSID"), u"{7C53CBDB-89E7-4A13-BCBE-FA1CB4ABB2DC}");
    }
    const std::u16string classKey = kClassKey;
    EXPECT_EQ(Text(classKey), name);
    EXPECT_EQ(Text(classKey + u"\\ProgID"), u"WebProxyTranslator.Application.1");
    EXPECT_EQ(Text(classKey + u"\\VersionIndependentProgID"), u"WebProxyTranslator.Application");
    EXPECT_EQ(Text(classKey + u"\\LocalServer32"), RealPathText(WEB_PROXY_TRANSLATOR));
    EXPECT_EQ(Text(classKey + u"\\LocalServerLibrary"), RealPathText(WEB_PROXY_TRANSLATOR_LIBRARY));
    EXPECT_TRUE(Exists(std::u16string(kLibraryKey) + u"\\1.0"));
    EXPECT_EQ(Text(std::u16string(kAppInterfaceKey) + u"\\TypeLib"), u"{05F243AB-B3BA-4408-86F2-C6C197507EA3}");
}

TEST(ProxyProgramRegistration, UnregServerRemovesOnlyTheProgramsOwnKeys) {
    ASSERT_EQ(StatusOf(EJ_ENGINE_SERVER, {"-RegServer"}), 0);
    ASSERT_EQ(Text(std::u16string(kSharedInterfaceKey) + u"\\TypeLib"), kEngineLibrary);
    ASSERT_EQ(StatusOf(WEB_PROXY_TRANSLATOR, {"/RegServer"}), 0);
    // The engine's library keeps the interfaces it described first.
    EXPECT_EQ(Text(std::u16string(kSharedInterfaceKey) + u"\\TypeLib"), kEngineLibrary);

    ASSERT_EQ(StatusOf(WEB_PROXY_TRANSLATOR, {"/UnregServer"}), 0);
    EXPECT_FALSE(Exists(kClassKey));
    EXPECT_FALSE(Exists(u"WebProxyTranslator.Application"));
    EXPECT_FALSE(Exists(u"WebProxyTranslator.Application.1"));
    EXPECT_FALSE(Exists(kLibraryKey));
    EXPECT_FALSE(Exists(kAppInterfaceKey));
    EXPECT_TRUE(Exists(kSharedInterfaceKey));
    EXPECT_EQ(Text(std::u16string(kSharedInterfaceKey) + u"\\TypeLib"), kEngineLibrary);
    EXPECT_TRUE(Exists(u"CLSID\\{37959F43-910B-449F-B07B-A19BE1D3124C}"));
    // Nothing left to remove is no failure.
    EXPECT_EQ(StatusOf(WEB_PROXY_TRANSLATOR, {"-unregserver"}), 0);
}

TEST(ProxyProgramRegistration, AProgramPathWithAHyphenDoesNotDisturbTheSwitch) {
    const std::string folder = MakeTestFolder("web-proxy");
    const std::string linked = folder + "/WebProxy-Translator";
    ASSERT_EQ(symlink(WEB_PROXY_TRANSLATOR, linked.c_str()), 0);
    ASSERT_EQ(StatusOf(linked, {"/regserver"}), 0);
    EXPECT_TRUE(Exists(kClassKey));
}

}  // namespace
}  // namespace pennaro::testing
