// WebPageTranslator's registration in the test's configuration, and its
// keys beside the web proxy's: neither program's removal touches the other.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include "platform/registry/Registry.h"
#include "platform/testsupport/ProgramRun.h"
#include "platform/testsupport/RegistryText.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::testing {
namespace {

constexpr char16_t kPageClass[] = u"CLSID\\{CA1EA20B-6187-4E07-A659-A652B8C325A3}";
constexpr char16_t kPageLibrary[] = u"TypeLib\\{43181F3D-89D8-460A-9468-74CE9A7369E4}";
constexpr char16_t kPageInterface[] = u"Interface\\{9B1E4F62-3C7A-4D85-A0E2-5F6B7C8D9E01}";
constexpr char16_t kProxyClass[] = u"CLSID\\{7C53CBDB-89E7-4A13-BCBE-FA1CB4ABB2DC}";
constexpr char16_t kProxyLibrary[] = u"TypeLib\\{05F243AB-B3BA-4408-86F2-C6C197507EA3}";
constexpr char16_t kProxyInterface[] = u"Interface\\{318D2B18-0A98-4186-8641-874B83490540}";

// Keys and default values under HKEY_CLASSES_ROOT, where the registrar writes.
bool Exists(const std::u16string& path) { return RegistryKeyExists(HKEY_CLASSES_ROOT, path); }
std::u16string Text(const std::u16string& path) { return RegistryText(HKEY_CLASSES_ROOT, path); }

int StatusOf(const char* program, const char* argument) {
    const ProgramOutput run = RunProgram(program, {argument});
    EXPECT_EQ(run.err, "");
    return run.status;
}

void ExpectPageKeys(bool present) {
    EXPECT_EQ(Exists(kPageClass), present);
    EXPECT_EQ(Exists(u"WebPageTranslator.Application"), present);
    EXPECT_EQ(Exists(u"WebPageTranslator.Application.1"), present);
    EXPECT_EQ(Exists(kPageLibrary), present);
    EXPECT_EQ(Exists(kPageInterface), present);
}

void ExpectProxyKeys(bool present) {
    EXPECT_EQ(Exists(kProxyClass), present);
    EXPECT_EQ(Exists(u"WebProxyTranslator.Application"), present);
    EXPECT_EQ(Exists(kProxyLibrary), present);
    EXPECT_EQ(Exists(kProxyInterface), present);
}

TEST(PageProgramRegistration, RegServerWritesExactlyItsKeys) {
    ASSERT_EQ(StatusOf(WEB_PAGE_TRANSLATOR, "/RegServer"), 0);
    const std::u16string name = u"Pennaro V6 Web Translator Application Class";
    EXPECT_EQ(Text(u"WebPageTranslator.Application"), name);
    EXPECT_EQ(Text(u"WebPageTranslator.Application\\CLSID"), u"{CA1EA20B-6187-4E07-A659-A652B8C325A3}");
    EXPECT_EQ(Text(u"WebPageTranslator.Application.1\\CLSID"), u"{CA1EA20B-6187-4E07-A659-A652B8C325A3}");
    const std::u16string classKey = kPageClass;
    EXPECT_EQ(Text(classKey), name);
    EXPECT_EQ(Text(classKey + u"\\ProgID"), u"WebPageTranslator.Application.1");
    EXPECT_EQ(Text(classKey + u"\\VersionIndependentProgID"), u"WebPageTranslator.Application");
    EXPECT_EQ(Text(classKey + u"\\LocalServer32"), RealPathText(WEB_PAGE_TRANSLATOR));
    EXPECT_EQ(Text(classKey + u"\\LocalServerLibrary"), RealPathText(WEB_PAGE_TRANSLATOR_LIBRARY));
    EXPECT_TRUE(Exists(std::u16string(kPageLibrary) + u"\\1.0"));
    EXPECT_EQ(Text(std::u16string(kPageInterface) + u"\\TypeLib"), u"{43181F3D-89D8-460A-9468-74CE9A7369E4}");
    // The proxy's keys are not written by it.
    ExpectProxyKeys(false);
    ASSERT_EQ(StatusOf(WEB_PAGE_TRANSLATOR, "/UnregServer"), 0);
    ExpectPageKeys(false);
    EXPECT_TRUE(Exists(u"CLSID"));
}

TEST(PageProgramRegistration, EitherWebProgramsRemovalLeavesTheOthersKeys) {
    for (const bool proxyFirst : {true, false}) {
        SCOPED_TRACE(proxyFirst ? "the proxy removed" : "the page server removed");
        ASSERT_EQ(StatusOf(WEB_PROXY_TRANSLATOR, "/RegServer"), 0);
        ASSERT_EQ(StatusOf(WEB_PAGE_TRANSLATOR, "/RegServer"), 0);
        ASSERT_EQ(StatusOf(proxyFirst ? WEB_PROXY_TRANSLATOR : WEB_PAGE_TRANSLATOR, "/UnregServer"), 0);
        ExpectProxyKeys(!proxyFirst);
        ExpectPageKeys(proxyFirst);
        ASSERT_EQ(StatusOf(proxyFirst ? WEB_PAGE_TRANSLATOR : WEB_PROXY_TRANSLATOR, "/UnregServer"), 0);
        ExpectProxyKeys(false);
        ExpectPageKeys(false);
    }
}

}  // namespace
}  // namespace pennaro::testing
