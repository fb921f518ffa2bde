// Registered names mean one number in every process of the session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testsupport/ChildProcess.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/detail/RegisteredNames.h"

namespace pennaro {
namespace {

using testing::ChildProcess;
using ui_detail::ParseRegisteredNames;
using ui_detail::RegisteredName;

// Runs the helper program and returns its first lines of output. The count must match what the
// given command prints, and the child must exit with 0.
std::vector<std::string> RunChild(const std::vector<std::string>& arguments, std::size_t lines) {
    ChildProcess child(UI_TEST_CHILD, arguments);
    std::vector<std::string> said;
    for (std::size_t i = 0; i < lines; ++i) said.push_back(child.ReadLine());
    EXPECT_EQ(child.Finish(), 0);
    return said;
}

TEST(RegisteredNamesTest, ANameGivesTheSameNumberInEveryProcess) {
    const UINT alpha = RegisterWindowMessage(u"P6Alpha");
    // Registered numbers start at 0xC000, above the ranges that programs number themselves.
    ASSERT_GE(alpha, 0xC000u);
    // Another process registers a new name and finds ours, whatever the case.
    const auto said = RunChild({"register", "P6DictionaryBrowsing_ExportImport", "p6ALPHA", "日本語の名前"}, 3);
    EXPECT_EQ(said[1], std::to_string(alpha));
    // Message names and clipboard format names share one table, so a name the child registered is
    // found here as a format.
    const UINT format = RegisterClipboardFormat(u"P6DICTIONARYBROWSING_EXPORTIMPORT");
    EXPECT_EQ(said[0], std::to_string(format));
    EXPECT_NE(format, alpha);
    EXPECT_EQ(said[2], std::to_string(RegisterWindowMessage(u"日本語の名前")));
    // The name comes back as first registered, in either process.
    char16_t name[64] = {};
    // The count leaves out the terminating null: the name has 33 characters.
    ASSERT_EQ(GetClipboardFormatName(format, name, 64), 33);
    EXPECT_EQ(std::u16string(name), u"P6DictionaryBrowsing_ExportImport");
    // A buffer of five holds four characters and the null; the rest is cut off.
    EXPECT_EQ(GetClipboardFormatName(format, name, 5), 4);
    EXPECT_EQ(std::u16string(name), u"P6Di");
    EXPECT_EQ(RunChild({"format", std::to_string(alpha)}, 1)[0], "P6Alpha");
    // One below the first registered number, so no name can belong to it.
    EXPECT_EQ(GetClipboardFormatName(0xBFFF, name, 64), 0);
    // The table is kept as text with one entry per line, so a name with a line break would split
    // its own entry.
    EXPECT_EQ(RegisterWindowMessage(u"two\nlines"), 0u);
}

TEST(RegisteredNamesTest, TheTableKeepsOnlyWellFormedLines) {
    struct Row {
        const char* text;
        std::vector<UINT> numbers;
    };
    // In the second row 49152 is already taken and "alpha" equals "Alpha" once case is folded, so
    // only 49152 and 49154 stay; the last line counts even without a line break. The third row
    // fails on numbers out of range, missing names, a non-number and a leading space.
    const Row rows[] = {
        {"49152 Alpha\n49153 Beta\n", {49152, 49153}},
        {"49152 Alpha\n49152 Other\n49153 alpha\n49154 Gamma", {49152, 49154}},  // numbers and names once
        {"1 Low\n70000 High\n49152\n49153 \nx Bad\n 49155 Space\n", {}},
        {"49152 \xff\xfe\n49153 Ok\r\n49154 Fine\n", {49154}},  // bad UTF-8, a carriage return
        {"", {}},
    };
    for (const Row& row : rows) {
        std::vector<UINT> numbers;
        for (const RegisteredName& entry : ParseRegisteredNames(row.text)) numbers.push_back(entry.number);
        EXPECT_EQ(numbers, row.numbers) << row.text;
    }
    // A name outside ASCII must survive being written and read again.
    const std::vector<RegisteredName> names = {{0xC000, u"Alpha"}, {0xC001, u"日本"}};
    const auto back = ParseRegisteredNames(ui_detail::FormatRegisteredNames(names));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].name, u"日本");
}

}  // namespace
}  // namespace pennaro
