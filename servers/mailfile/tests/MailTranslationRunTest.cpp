#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "engine/common/UserDataFolder.h"
#include "platform/testsupport/TestHome.h"
#include "servers/mailfile/tests/MailRunTestKit.h"

namespace pennaro::testing {
namespace {

using namespace std::chrono_literals;

std::string ResultPath(unsigned number) { return GetUserDataFolder(kResultSubfolder) + "/" + ResultFileName(number); }

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::size_t Count(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
}

const std::string kInvalidStyle = reinterpret_cast<const char*>(u8"翻訳スタイルが無効");
const std::string kFailure = reinterpret_cast<const char*>(u8"翻訳エンジンがエラーを返したため");

TEST(MailTranslationRun, TranslatesEachParagraphAndWritesTheFirstFreeName) {
    RecordingRun r;
    ASSERT_TRUE(r.run.StartEngine());
    r.Queue(kTwoParagraphMail);
    EXPECT_EQ(r.run.RunQueued(), 1);
    ASSERT_EQ(r.opened, std::vector<std::string>{ResultPath(0)});
    const std::string written = ReadTestFile(ResultPath(0));
    EXPECT_NE(written.find("Subject: TR: Hello"), std::string::npos) << written;
    EXPECT_NE(written.find("charset=iso-2022-jp"), std::string::npos) << written;
    // The marked translation, in ISO-2022-JP, after each paragraph.
    EXPECT_NE(written.find("The meeting starts at ten.\r\n|[\x1b$BLu\x1b(B]  The meeting starts at ten.\r\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("Please bring the report.\r\n|[\x1b$BLu\x1b(B]  Please bring the report.\r\n"),
              std::string::npos)
        << written;
    // Each paragraph is one text (the composition sets a space before each line).
    EXPECT_EQ(r.suite.texts, (std::vector<std::string>{" The meeting starts at ten.", " Please bring the report."}));
    EXPECT_TRUE(r.notices.empty());
    struct stat info {};
    ASSERT_EQ(::stat(ResultPath(0).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The run tables: what each engine behaviour leaves behind.
TEST(MailTranslationRun, StopDuringTheFirstTextWritesNothing) {
    FakeEngineSuiteSwitches switches;
    switches.stops = true;
    RecordingRun r(switches);
    ASSERT_TRUE(r.run.StartEngine());
    r.Queue(kTwoParagraphMail);
    EXPECT_EQ(r.run.RunQueued(), 0);
    EXPECT_FALSE(Exists(ResultPath(0)));
    EXPECT_TRUE(r.opened.empty());
    EXPECT_TRUE(r.notices.empty()) << r.notices.front();  // no failure message after a stop
    EXPECT_EQ(r.suite.texts.size(), 1u);
    EXPECT_TRUE(r.run.Translator().Cancelled());
}

TEST(MailTranslationRun, MailsQueuedAfterAStopRunWithEmptyTranslations) {
    FakeEngineSuiteSwitches switches;
    switches.stops = true;
    RecordingRun r(switches);
    ASSERT_TRUE(r.run.StartEngine());
    r.Queue(kTwoParagraphMail);
    r.Queue(kTwoParagraphMail);
    EXPECT_EQ(r.run.RunQueued(), 1);
    ASSERT_EQ(r.opened, std::vector<std::string>{ResultPath(0)});
    const std::string written = ReadTestFile(ResultPath(0));
    EXPECT_EQ(written.find("|["), std::string::npos) << written;
    EXPECT_NE(written.find("The meeting starts at ten.\r\n\r\n"), std::string::npos) << written;
}

TEST(MailTranslationRun, UnknownStyleGivesOneMessagePerTextAndStillWrites) {
    RecordingRun r;
    ASSERT_TRUE(r.run.StartEngine());
    r.Queue(kTwoParagraphMail, "NoSuchStyle");
    EXPECT_EQ(r.run.RunQueued(), 1);
    EXPECT_EQ(r.notices, (std::vector<std::string>{kInvalidStyle, kInvalidStyle}));
    EXPECT_TRUE(r.suite.texts.empty());
    const std::string written = ReadTestFile(ResultPath(0));
    EXPECT_NE(written.find("The meeting starts at ten.\r\n\r\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("|"), std::string::npos) << written;
}

TEST(MailTranslationRun, FailingJobsKeepWhatCameBackWithOneErrorEach) {
    FakeEngineSuiteSwitches switches;
    switches.jobsFail = true;
    RecordingRun r(switches);
    ASSERT_TRUE(r.run.StartEngine());
    r.Queue(kTwoParagraphMail);
    EXPECT_EQ(r.run.RunQueued(), 1);
    EXPECT_EQ(Count(r.notices, "Error!"), 2u);
    EXPECT_NE(ReadTestFile(ResultPath(0)).find("|[\x1b$BLu\x1b(B]  Please bring"), std::string::npos);
}

struct EndlessCase {
    const char* name;
    FakeEngineSuiteSwitches switches;
};

class EndlessJobs : public ::testing::TestWithParam<EndlessCase> {};

// A job that never ends (idle time-out) or whose server died: the failure
// text stands in the mail, and the mail is written.
TEST_P(EndlessJobs, EndAsFailedJobsAndTheMailIsWritten) {
    RecordingRun r(GetParam().switches);
    r.run.Translator().SetIdleTimeout(20ms);
    ASSERT_TRUE(r.run.StartEngine());
    r.Queue(kTwoParagraphMail);
    EXPECT_EQ(r.run.RunQueued(), 1);
    EXPECT_EQ(Count(r.notices, "Error!"), 2u);
    const std::string written = ReadTestFile(ResultPath(0));
    // The failure text, in ISO-2022-JP, once per paragraph.
    const std::string failure = "\x1b$BJs9p";  // 報告
    std::size_t first = written.find(failure);
    ASSERT_NE(first, std::string::npos) << written;
    EXPECT_NE(written.find(failure, first + 1), std::string::npos) << written;
}

FakeEngineSuiteSwitches Never() {
    FakeEngineSuiteSwitches s;
    s.neverFinishes = true;
    return s;
}
FakeEngineSuiteSwitches Dies() {
    FakeEngineSuiteSwitches s;
    s.serverDies = true;
    return s;
}

INSTANTIATE_TEST_SUITE_P(Table, EndlessJobs,
                         ::testing::Values(EndlessCase{"NeverFinishes", Never()}, EndlessCase{"ServerDies", Dies()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MailTranslationRun, ASuiteThatFailsToStartReportsAndWritesNothing) {
    FakeEngineSuiteSwitches switches;
    switches.startFails = true;
    RecordingRun r(switches);
    EXPECT_FALSE(r.run.StartEngine());
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0], "Initialize: fErrType[101] fHResult[80004005]");
    EXPECT_FALSE(Exists(ResultPath(0)));
}

TEST(MailTranslationRun, TwoQueuedMailsGiveTwoFiles) {
    RecordingRun r;
    ASSERT_TRUE(r.run.StartEngine());
    r.Queue(kTwoParagraphMail);
    r.Queue(kTwoParagraphMail);
    EXPECT_EQ(r.run.Queued(), 2u);
    EXPECT_EQ(r.run.RunQueued(), 2);
    EXPECT_EQ(r.opened, (std::vector<std::string>{ResultPath(0), ResultPath(1)}));
    EXPECT_EQ(r.run.Queued(), 0u);
    EXPECT_FALSE(r.run.Busy());
}

TEST(MailTranslationRun, ExistingResultsAreLeftUntouched) {
    RecordingRun r;
    ASSERT_TRUE(r.run.StartEngine());
    WriteTestFile(ResultPath(0), "earlier result");
    std::filesystem::create_directories(ResultPath(1));  // a folder of that name counts as taken
    r.Queue(kTwoParagraphMail);
    EXPECT_EQ(r.run.RunQueued(), 1);
    EXPECT_EQ(ReadTestFile(ResultPath(0)), "earlier result");
    EXPECT_EQ(r.opened, std::vector<std::string>{ResultPath(2)});
    // After the first is removed, its name is the next one used.
    std::filesystem::remove(ResultPath(0));
    r.Queue(kTwoParagraphMail);
    EXPECT_EQ(r.run.RunQueued(), 1);
    EXPECT_EQ(r.opened.back(), ResultPath(0));
}

TEST(MailTranslationRun, TextAfterANulIsNotWritten) {
    RecordingRun r;
    ASSERT_TRUE(r.run.StartEngine());
    std::string bytes = kTwoParagraphMail;
    bytes += std::string("\0Hidden: header\r\n\r\nhidden text\r\n", 33);
    r.Queue(bytes);
    EXPECT_EQ(r.run.RunQueued(), 1);
    const std::string written = ReadTestFile(ResultPath(0));
    EXPECT_EQ(written.find('\0'), std::string::npos);
    EXPECT_EQ(written.find("hidden"), std::string::npos) << written;
    EXPECT_NE(written.find("Please bring the report."), std::string::npos);
}

TEST(MailTranslationRun, AnUnwritableFolderIsReportedAndNothingOpened) {
    RecordingRun r;
    ASSERT_TRUE(r.run.StartEngine());
    const std::string blocker = MakeTestFolder("blocked") + "/file";
    WriteTestFile(blocker, "x");
    r.run.SetResultFolder(blocker + "/sub");
    r.Queue(kTwoParagraphMail);
    EXPECT_EQ(r.run.RunQueued(), 0);
    EXPECT_TRUE(r.opened.empty());
    EXPECT_TRUE(r.notices.empty());  // no folder: nothing written, no message
}

TEST(MailTranslationRun, ShutdownReachesTheSuite) {
    RecordingRun r;
    ASSERT_TRUE(r.run.StartEngine());
    r.run.ShutdownEngine();
    EXPECT_TRUE(r.suite.shutDown);
}

TEST(SuiteMailTranslator, HtmlFlagReachesThePreparationAndTicksAdvanceWhileWaiting) {
    FakeEngineSuite suite(Never());
    std::vector<std::string> notices;
    SuiteMailTranslator translator(suite, [&](const std::string& n) { notices.push_back(n); });
    translator.SetIdleTimeout(SuiteMailTranslator::kTickInterval * 3);
    std::string out;
    EXPECT_FALSE(translator.TranslateOneText("<p>Hi</p>", out, true));
    EXPECT_EQ(suite.htmlFlags, std::vector<bool>{true});
    EXPECT_GE(translator.Ticks(), 2u);
    EXPECT_EQ(suite.terminations, 1);
}

}  // namespace
}  // namespace pennaro::testing
