/*
 * Checks reading and writing of key=value lists and the two string helpers, formatting each row's
 * expected map rather than the parsed one, so that a fault in one direction cannot hide a fault in
 * the other.
 */
#include "engine/ej/morphology/KeyValueList.h"

#include <gtest/gtest.h>

namespace pennaro {
namespace {

// The first value of a repeated key wins, and only the first '=' splits, so "k=x=y" gives the
// value "x=y".
TEST(KeyValueList, ParsesAndFormats) {
    struct Case {
        std::string text;
        KeyValueMap map;
        std::string formatted;
    } cases[] = {
        {"b=2\na=1", {{"a", "1"}, {"b", "2"}}, "a=1\nb=2"},
        {"  a = 1 \n\n\n b=2\n", {{"a", "1"}, {"b", "2"}}, "a=1\nb=2"},
        {"flag", {{"flag", ""}}, "flag="},
        {"a=first\na=second", {{"a", "first"}}, "a=first"},
        {"k=x=y", {{"k", "x=y"}}, "k=x=y"},
        {"", {}, ""},
        {"\n\n", {}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseKeyValueList(c.text, '\n'), c.map) << c.text;
        EXPECT_EQ(FormatKeyValueList(c.map, '\n'), c.formatted) << c.text;
    }
    EXPECT_EQ(ParseKeyValueList("a=1;b=2", ';'), (KeyValueMap{{"a", "1"}, {"b", "2"}}));
}

TEST(KeyValueList, SplitAndTrim) {
    // Empty pieces are dropped at the ends and in the middle.
    EXPECT_EQ(SplitBySeparator(";a;;b;", ';'), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitBySeparator("", ';'), std::vector<std::string>{});
    EXPECT_EQ(TrimBoth(" \t x y \r\n"), "x y");
    // Bytes of 0x80 and above are never white space (the double-byte blank).
    EXPECT_EQ(TrimBoth("\x81\x40x\x81\x40"), "\x81\x40x\x81\x40");
}

}  // namespace
}  // namespace pennaro
