// The mail file translator over the real E-to-J engine, as a process of its
// own: the engine and the locator registered in the test's configuration
// and loaded into the program (no bus).
#include <gtest/gtest.h>

#include "platform/testsupport/ProgramRun.h"
#include "platform/testsupport/ServerRegistration.h"
#include "platform/testsupport/TestHome.h"
#include "servers/mailmodel/tests/DecodedMail.h"

namespace pennaro::testing {
namespace {

// No charset label: read as the Japanese code, written as ISO-2022-JP.
const std::string kEnglishMail =
    "From: a@example.com\r\n"
    "To: b@example.com\r\n"
    "Subject: Books\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: text/plain\r\n"
    "\r\n"
    "I read a book.\r\n"
    "\r\n"
    "The cat sleeps.\r\n";

TEST(MailFileOverTheEngine, AnEnglishMailComesBackWithJapaneseAfterEachParagraph) {
    RegisterBuiltServer(EJ_ENGINE_SERVER);
    RegisterBuiltServer(ENGINE_LOCATOR_SERVER);
    const std::string mail = MakeTestFolder("in") + "/books.eml";
    WriteTestFile(mail, kEnglishMail);
    const ProgramOutput run = RunProgram(MAILFILE_TEST_TRANSLATOR, {"engines", mail});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string result = TestHome() + "/data/OEMailTrans/OE000000.eml";
    EXPECT_EQ(run.out, "opened " + result + "\n");
    const std::string written = ReadTestFile(result);
    EXPECT_NE(written.find("Subject: TR: Books\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("Content-Type: text/plain; charset=iso-2022-jp\r\n"), std::string::npos)
        << written;

    const std::vector<std::string> text = DecodedBodyLines(written);
    ASSERT_EQ(text.size(), 5u) << written;
    EXPECT_EQ(text[0], "I read a book.");
    EXPECT_EQ(text[1].substr(0, 1), "|");
    EXPECT_TRUE(HasJapanese(text[1])) << text[1];
    EXPECT_EQ(text[2], "");
    EXPECT_EQ(text[3], "The cat sleeps.");
    EXPECT_EQ(text[4].substr(0, 1), "|");
    EXPECT_TRUE(HasJapanese(text[4])) << text[4];
}

}  // namespace
}  // namespace pennaro::testing
