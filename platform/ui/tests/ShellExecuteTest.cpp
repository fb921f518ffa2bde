// ShellExecute: programs start with their arguments intact, never through
// a shell; documents and addresses are recorded.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text/StrictUtf8.h"
#include "platform/ui/HelpRequests.h"
#include "platform/ui/ShellExecute.h"
#include "platform/ui/WindowGeometry.h"

namespace pennaro {
namespace {

std::u16string Wide(const std::string& text) {
    std::u16string wide;
    EXPECT_TRUE(DecodeUtf8(text, wide));
    return wide;
}

TEST(ShellExecuteTest, AProgramStartsWithItsArgumentsIntactNeverThroughAShell) {
    ClearShellExecuteRecords();
    const std::string written = std::string(std::getenv("PENNARO_HOME")) + "/arguments";
    const std::vector<std::u16string> arguments = {u"two words", u"say \"hi\" \\\" end\\", u"$(touch x); `y` | z",
                                                   u"", u"辞書"};
    std::u16string parameters = u"write " + QuoteArgument(Wide(written));
    for (const std::u16string& a : arguments) parameters += u" " + QuoteArgument(a);
    const std::u16string program = Wide(UI_TEST_CHILD);
    EXPECT_GT(ShellExecute(HWND{}, u"open", program.c_str(), parameters.c_str(), nullptr, SW_SHOW), 32);
    const auto records = ShellExecuteRecords();
    ASSERT_EQ(records.size(), 1u);
    ASSERT_TRUE(records[0].started);
    const pid_t process = records[0].process;
    auto ended = std::async(std::launch::async, [process] {
        int status = 0;
        return waitpid(process, &status, 0) == process && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    });
    ASSERT_EQ(ended.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    EXPECT_EQ(ended.get(), 0);
    std::ifstream in(written, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::u16string> received;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\0', start);
        received.push_back(Wide(bytes.substr(start, end - start)));
        start = end == std::string::npos ? bytes.size() : end + 1;
    }
    EXPECT_EQ(received, arguments);

    // A document or an address is recorded, not started.
    EXPECT_GT(ShellExecute(HWND{}, nullptr, u"https://example.invalid/辞書", nullptr, nullptr, SW_SHOW), 32);
    EXPECT_GT(ShellExecute(HWND{}, u"print", program.c_str(), nullptr, nullptr, SW_HIDE), 32);
    const auto later = ShellExecuteRecords();
    ASSERT_EQ(later.size(), 3u);
    EXPECT_EQ(later[1].operation, u"open");
    EXPECT_EQ(later[1].file, u"https://example.invalid/辞書");
    EXPECT_FALSE(later[1].started);
    EXPECT_EQ(later[2].operation, u"print");
    EXPECT_FALSE(later[2].started);
    EXPECT_EQ(ShellExecute(HWND{}, u"open", u"", nullptr, nullptr, SW_SHOW), SE_ERR_FNF);

    // A replaced launcher takes what would have started.
    std::vector<std::string> launched;
    const ProgramLauncher previous = SetProgramLauncher(
        [&](const std::string& path, const std::vector<std::string>& argv, const std::string& folder) -> pid_t {
            launched = argv;
            launched.push_back(folder);
            launched.push_back(path);
            return 1234;
        });
    EXPECT_GT(ShellExecute(HWND{}, nullptr, program.c_str(), u"-x \"a b\"", u"/tmp", SW_SHOW), 32);
    EXPECT_EQ(launched, (std::vector<std::string>{"-x", "a b", "/tmp", UI_TEST_CHILD}));
    SetProgramLauncher(previous);
}

TEST(ShellExecuteTest, CommandLinesSplitAsQuotingAndBackslashesSay) {
    const struct {
        std::u16string_view line;
        std::vector<std::u16string> arguments;
    } rows[] = {
        {u"a b\tc", {u"a", u"b", u"c"}},
        {u"  \"two words\"  x ", {u"two words", u"x"}},
        {uR"(a\\b c\d)", {uR"(a\\b)", uR"(c\d)"}},       // backslashes not before a quote stand
        {uR"(a\"b)", {u"a\"b"}},                         // 2n+1: a literal quote
        {uR"("a\\" b)", {uR"(a\)", u"b"}},               // 2n: the quote closes
        {uR"("say ""hi""")", {u"say \"hi\""}},           // two quotes inside quoting
        {u"\"\" x", {u"", u"x"}},
        {u"ab\"c d\"e", {u"abc de"}},
        {u"", {}},
    };
    for (const auto& row : rows) EXPECT_EQ(SplitCommandLine(row.line), row.arguments) << std::string(row.line.begin(), row.line.end());
    for (std::u16string_view argument : {u"", u"plain", u"a b", u"\"", u"end\\", u"a\\\"b", u"x\\\\ \"y\""}) {
        const auto back = SplitCommandLine(QuoteArgument(argument));
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0], argument);
    }
}

TEST(HelpRequestsTest, RequestsAreRecordedInOrder) {
    ClearHelpRequests();
    EXPECT_TRUE(WinHelp(HWND{7}, u"Pennaro.hlp", HELP_CONTEXT, 1234));
    EXPECT_EQ(HtmlHelp(HWND{7}, u"Pennaro.chm::/dictionary.htm", HH_DISPLAY_TOPIC, 0), HWND{7});
    EXPECT_FALSE(WinHelp(HWND{7}, nullptr, HELP_INDEX, 0));
    EXPECT_TRUE(WinHelp(HWND{7}, nullptr, HELP_QUIT, 0));
    EXPECT_EQ(HtmlHelp(HWND{}, nullptr, HH_CLOSE_ALL, 0), HWND{});
    const auto requests = HelpRequests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_FALSE(requests[0].html);
    EXPECT_EQ(requests[0].file, u"Pennaro.hlp");
    EXPECT_EQ(requests[0].command, HELP_CONTEXT);
    EXPECT_EQ(requests[0].data, 1234u);
    EXPECT_TRUE(requests[1].html);
    EXPECT_EQ(requests[1].file, u"Pennaro.chm::/dictionary.htm");
    EXPECT_EQ(requests[2].command, HELP_QUIT);
    EXPECT_EQ(requests[3].command, HH_CLOSE_ALL);
}

}  // namespace
}  // namespace pennaro
