// The mail file translator as a process of its own in the test's
// PENNARO_HOME: the fixture mails against their golden results over the
// fake suite, the run's failures as exit statuses, and the registration.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/registry/Registry.h"
#include "platform/testsupport/ProgramRun.h"
#include "platform/testsupport/RegistryText.h"
#include "platform/testsupport/TestHome.h"
#include "servers/mailfile/tests/MailRunTestKit.h"

namespace pennaro::testing {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kClassKey[] = u"CLSID\\{3BE1A665-F4EF-4358-8873-106EF86A4EC8}";

std::string ResultsOf(const std::string& home) {
    return home + "/data/OEMailTrans";
}

TEST(MailFileProgram, EachFixtureMailGivesItsGoldenResult) {
    int mails = 0;
    for (const auto& entry : fs::directory_iterator(PENNARO_MAIL_FIXTURES)) {
        if (entry.path().extension() != ".eml") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::string home = MakeTestFolder("home-" + name);
        const ProgramOutput run =
            RunProgram(MAILFILE_TEST_TRANSLATOR, {"fake", entry.path().string()}, "",
                       {"PENNARO_HOME=" + home});
        const std::string result = ResultsOf(home) + "/OE000000.eml";
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "opened " + result + "\n");
        const std::string golden = ReadTestFile(std::string(PENNARO_MAIL_GOLDEN) + "/" + name);
        ASSERT_FALSE(golden.empty());
        EXPECT_EQ(ReadTestFile(result), golden);
        ++mails;
    }
    EXPECT_GE(mails, 21);
}

TEST(MailFileProgram, StandardInputIsReadAfterADash) {
    const ProgramOutput run =
        RunProgram(MAILFILE_TEST_TRANSLATOR, {"fake", "-"}, kTwoParagraphMail);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string written = ReadTestFile(ResultsOf(TestHome()) + "/OE000000.eml");
    EXPECT_NE(written.find("Subject: TR: Hello\r\n"), std::string::npos) << written;
}

TEST(MailFileProgram, FailuresEndWithoutAResultAndANonZeroStatus) {
    const std::string mail = MakeTestFolder("in") + "/mail.eml";
    WriteTestFile(mail, kTwoParagraphMail);
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        const char* message;  // on standard error
    } cases[] = {
        {"a stop during the first text", {"fake-stops", mail}, ""},
        {"a suite that fails to start",
         {"fake-nostart", mail},
         "Initialize: fErrType[101] fHResult[80004005]"},
        {"a file that cannot be read", {"fake", mail + ".missing"}, "cannot read"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const std::string home = MakeTestFolder(std::string("home-") + row.arguments[0]);
        const ProgramOutput run =
            RunProgram(MAILFILE_TEST_TRANSLATOR, row.arguments, "", {"PENNARO_HOME=" + home});
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_FALSE(fs::exists(ResultsOf(home) + "/OE000000.eml"));
    }
}

std::u16string Text(const std::u16string& path) {
    return RegistryText(HKEY_CLASSES_ROOT, path);
}

TEST(MailFileProgram, RegServerWritesTheClassAndUnregServerRemovesIt) {
    ASSERT_EQ(RunProgram(MAILFILE_TRANSLATOR, {"/RegServer"}).status, 0);
    const std::u16string classKey = kClassKey;
    EXPECT_EQ(Text(classKey), u"Pennaro V6 SorelOEEmlTrans Class");
    EXPECT_EQ(Text(classKey + u"\\ProgID"), u"MailFileTranslator.Application.5");
    EXPECT_EQ(Text(classKey + u"\\VersionIndependentProgID"), u"MailFileTranslator.Application");
    EXPECT_EQ(Text(classKey + u"\\LocalServer32"), RealPathText(MAILFILE_TRANSLATOR));
    EXPECT_EQ(Text(classKey + u"\\LocalServerLibrary"), RealPathText(MAILFILE_TRANSLATOR_LIBRARY));
    EXPECT_EQ(Text(u"MailFileTranslator.Application.5\\CLSID"),
              u"{3BE1A665-F4EF-4358-8873-106EF86A4EC8}");
    EXPECT_EQ(Text(u"MailFileTranslator.Application\\CLSID"),
              u"{3BE1A665-F4EF-4358-8873-106EF86A4EC8}");
    EXPECT_EQ(Text(u"MailFileTranslator.Application\\CurVer"), u"MailFileTranslator.Application.5");
    EXPECT_NE(Text(u"TypeLib\\{9D2A6F43-DFFB-4998-AD97-113270B717E7}\\1.0"), u"<none>");

    ASSERT_EQ(RunProgram(MAILFILE_TRANSLATOR, {"-unregserver"}).status, 0);
    EXPECT_EQ(Text(classKey), u"<none>");
    EXPECT_EQ(Text(u"MailFileTranslator.Application"), u"<none>");
    EXPECT_EQ(Text(u"MailFileTranslator.Application.5"), u"<none>");
    EXPECT_EQ(Text(u"TypeLib\\{9D2A6F43-DFFB-4998-AD97-113270B717E7}\\1.0"), u"<none>");
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"CLSID"));
}

}  // namespace
}  // namespace pennaro::testing
