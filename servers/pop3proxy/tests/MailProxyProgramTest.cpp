// The proxy program's registration, as a process of its own in the test's
// PENNARO_HOME.
#include <gtest/gtest.h>

#include "platform/testsupport/ProgramRun.h"
#include "platform/testsupport/RegistryText.h"

namespace pennaro::testing {
namespace {

constexpr char16_t kClassKey[] = u"CLSID\\{C9165E62-3711-40D1-8636-F22DC12770CF}";
constexpr char16_t kTypeLibrary[] = u"TypeLib\\{7A0EF80C-D776-455A-81A9-2D6D50C21233}\\6.0";

std::u16string Text(const std::u16string& path) {
    return RegistryText(HKEY_CLASSES_ROOT, path);
}
bool Exists(const std::u16string& path) {
    return RegistryKeyExists(HKEY_CLASSES_ROOT, path);
}

TEST(MailProxyProgram, RegServerWritesItsKeysAndUnregServerRemovesThemButTheTypeLibrary) {
    ASSERT_EQ(RunProgram(MAIL_PROXY_TRANSLATOR, {"/RegServer"}).status, 0);
    const std::u16string classKey = kClassKey;
    const std::u16string description = u"Pennaro V6 Pop3ProxyServer Application Class";
    EXPECT_EQ(Text(classKey), description);
    EXPECT_EQ(Text(classKey + u"\\ProgID"), u"MailProxyTranslator.Application.4");
    EXPECT_EQ(Text(classKey + u"\\VersionIndependentProgID"), u"MailProxyTranslator.Application");
    EXPECT_EQ(Text(classKey + u"\\LocalServer32"), RealPathText(MAIL_PROXY_TRANSLATOR));
    EXPECT_EQ(Text(classKey + u"\\LocalServerLibrary"),
              RealPathText(MAIL_PROXY_TRANSLATOR_LIBRARY));
    EXPECT_EQ(Text(u"MailProxyTranslator.Application.4"), description);
    EXPECT_EQ(Text(u"MailProxyTranslator.Application.4\\CLSID"),
              u"{C9165E62-3711-40D1-8636-F22DC12770CF}");
    EXPECT_EQ(Text(u"MailProxyTranslator.Application"), description);
    EXPECT_EQ(Text(u"MailProxyTranslator.Application\\CLSID"),
              u"{C9165E62-3711-40D1-8636-F22DC12770CF}");
    EXPECT_EQ(Text(u"MailProxyTranslator.Application\\CurVer"),
              u"MailProxyTranslator.Application.4");
    EXPECT_TRUE(Exists(kTypeLibrary));

    ASSERT_EQ(RunProgram(MAIL_PROXY_TRANSLATOR, {"-unregserver"}).status, 0);
    EXPECT_FALSE(Exists(classKey));
    EXPECT_FALSE(Exists(u"MailProxyTranslator.Application"));
    EXPECT_FALSE(Exists(u"MailProxyTranslator.Application.4"));
    EXPECT_TRUE(Exists(u"CLSID"));
    EXPECT_TRUE(Exists(kTypeLibrary));
}

}  // namespace
}  // namespace pennaro::testing
