#include <gtest/gtest.h>

#include <filesystem>

#include "engine/common/StdfileTool.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

TEST(StdfileToolTest, Reading) {
    const std::string folder = MakeTestFolder("lines");
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"empty second line", "one\r\n\r\nthree\r\n", {"one", "three"}},
        {"LF only", "one\n\nthree\n", {"one", "three"}},
        {"no last end", "one\r\ntwo", {"one", "two"}},
        {"empty file", "", {}},
        {"bytes as they are", "\x83\x65\t\xff\r\n", {"\x83\x65\t\xff"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.name;
        WriteTestFile(path, c.bytes);
        Lines lines = {"before"};
        ASSERT_TRUE(StdfileTool::ReadLines(path, lines));
        Lines expected = {"before"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(lines, expected);
    }
    Lines untouched = {"kept"};
    EXPECT_FALSE(StdfileTool::ReadLines(folder + "/missing", untouched));
    EXPECT_EQ(untouched, Lines{"kept"});
}

TEST(StdfileToolTest, WritingAndAppending) {
    const std::string path = MakeTestFolder("write") + "/list.zrinf";
    ASSERT_TRUE(StdfileTool::WriteLines(path, {"a", "b"}));
    EXPECT_EQ(ReadTestFile(path), "a\r\nb\r\n");
    ASSERT_TRUE(StdfileTool::AppendLines(path, {"c"}));
    EXPECT_EQ(ReadTestFile(path), "a\r\nb\r\nc\r\n");
    ASSERT_TRUE(StdfileTool::WriteLines(path, {}));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(ReadTestFile(path), "");
    ASSERT_TRUE(StdfileTool::AppendLines(path + ".new", {"x"}));
    EXPECT_EQ(ReadTestFile(path + ".new"), "x\r\n");
    EXPECT_FALSE(StdfileTool::WriteLines(TestHome() + "/no/such/folder/list", {"x"}));
}

}  // namespace
}  // namespace pennaro::testing
