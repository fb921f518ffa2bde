#include "engine/je/vendor/memory/MemoryTextFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testsupport/Sjis.h"

namespace pennaro::je {
namespace {

using test::Sjis;
using Problem = MemoryTextProblem;

struct Read {
    std::vector<MemoryPair> pairs;
    std::vector<std::pair<std::size_t, Problem>> problems;  // line, problem
};

Read ReadAll(const std::string& bytes) {
    MemoryTextReader reader(bytes);
    Read read;
    MemoryTextItem item;
    while (reader.Next(item)) {
        if (item.problem == Problem::None)
            read.pairs.push_back(item.pair);
        else
            read.problems.emplace_back(item.line, item.problem);
    }
    EXPECT_TRUE(reader.AtEnd());
    return read;
}

TEST(MemoryText, KeepsTextsTheDumpsCanHold) {
    const struct {
        std::string text;
        std::optional<std::string> kept;
    } rows[] = {
        {"  I like cats. ", "I like cats."},
        {Sjis("表"), Sjis("表")},  // a 0x5C trail byte is part of its character
        {Sjis("ソ\\"), Sjis("ソ\\")},
        {"   ", std::nullopt},
        {"", std::nullopt},
        {"a\tb", std::nullopt},
        {"a\r\nb", std::nullopt},
        {"a\x7F", std::nullopt},
        {"a\x81", std::nullopt},     // a lead byte without its trail
        {"a\x81\x10", std::nullopt},  // a trail byte out of range
        {"\xEF\xBB\xBF", std::nullopt},  // no character has the code 0xEFBB
        {Sjis("中・小"), Sjis("中・小")},
    };
    for (const auto& r : rows) EXPECT_EQ(MemoryText(r.text), r.kept) << r.text;
}

TEST(MemoryTextReader, ReadsBothFormatsAndReportsWhatIsNoPair) {
    const MemoryPair cats{Sjis("猫が好きです。"), "I like cats."};
    const MemoryPair table{Sjis("表を見てください。"), "Please look at the table."};
    const std::string j = "J:" + cats.source, e = "E:" + cats.target;
    const std::string jt = "J:" + table.source, et = "E:" + table.target;
    const struct {
        const char* name;
        std::string bytes;
        std::vector<MemoryPair> pairs;
        std::vector<std::pair<std::size_t, Problem>> problems;
    } rows[] = {
        {"three lines, CR LF", j + "\r\n" + e + "\r\n\r\n" + jt + "\r\n" + et + "\r\n\r\n", {cats, table}, {}},
        {"three lines, LF, no end", j + "\n" + e + "\n\n" + jt + "\n" + et, {cats, table}, {}},
        {"no third lines", j + "\n" + e + "\n" + jt + "\n" + et + "\n", {cats, table}, {}},
        {"third line with text", j + "\n" + e + "\n---\n" + jt + "\n" + et + "\n", {cats, table}, {}},
        {"blank lines before and between", "\n \n" + j + "\n" + e + "\n\n\n\n" + jt + "\n" + et, {cats, table}, {}},
        {"spaces around the texts", "J:  " + cats.source + " \nE: I like cats.  \n", {cats}, {}},
        {"a stray line", j + "\n" + e + "\n\nstray\n" + jt + "\n" + et, {cats, table}, {{4, Problem::NotAPair}}},
        {"J: without E:", j + "\n" + jt + "\n" + et + "\n", {table}, {{1, Problem::NoTarget}}},
        {"empty source", "J: \nE:x\n\n" + jt + "\n" + et, {table}, {{1, Problem::EmptyText}}},
        {"broken character", "J:\x81\nE:x\n\n" + jt + "\n" + et, {table}, {{1, Problem::NotCodePage932}}},
        {"tabbed", cats.source + "\t" + cats.target + "\r\n" + table.source + "\t" + table.target, {cats, table},
         {}},
        {"tabbed, a line without TAB", cats.source + "\tI like cats.\nno tab\n\n" + table.source + "\t" +
                                           table.target + "\n",
         {cats, table}, {{2, Problem::NoTarget}}},
        {"tabbed, a source that starts with J:", "J:x\ty\n", {{"J:x", "y"}}, {}},
        {"tabbed, a TAB in the target", "a\tb\tc\n", {}, {{1, Problem::NotCodePage932}}},
        {"UTF-8 with its mark", "\xEF\xBB\xBFJ:\xE7\x8C\xAB\nE:cat\n\nJ:\xF0\x9F\x98\x80\nE:emoji\n",
         {{Sjis("猫"), "cat"}}, {{4, Problem::NotCodePage932}}},
        {"nothing", "", {}, {}},
        {"blank lines only", "\r\n \r\n", {}, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const Read read = ReadAll(r.bytes);
        EXPECT_EQ(read.pairs, r.pairs);
        EXPECT_EQ(read.problems, r.problems);
    }
}

TEST(MemoryTextReader, RewindsToAMark) {
    MemoryTextReader reader("J:a\nE:b\n\nJ:c\nE:d\n");
    MemoryTextItem item;
    ASSERT_TRUE(reader.Next(item));
    const auto mark = reader.Where();
    ASSERT_TRUE(reader.Next(item));
    EXPECT_EQ(item.line, 4u);
    EXPECT_TRUE(reader.AtEnd());
    reader.Rewind(mark);
    ASSERT_TRUE(reader.Next(item));
    EXPECT_EQ(item.pair, (MemoryPair{"c", "d"}));
    EXPECT_EQ(item.line, 4u);
}

TEST(MemoryTextWriter, WritesEachFormatAndLeavesOutWhatItCannotHold) {
    const std::vector<MemoryPair> pairs = {
        {Sjis("猫"), "cat"},
        {"two\nlines", "x"},  // no memory keeps it, so no dump holds it
        {Sjis("表"), "table"},
    };
    int written = 0;
    EXPECT_EQ(WriteMemoryText(pairs, MemoryTextFormat::ThreeLine, written),
              "J:" + Sjis("猫") + "\r\nE:cat\r\n\r\nJ:" + Sjis("表") + "\r\nE:table\r\n\r\n");
    EXPECT_EQ(written, 2);
    EXPECT_EQ(WriteMemoryText(pairs, MemoryTextFormat::Tabbed, written),
              Sjis("猫") + "\tcat\r\n" + Sjis("表") + "\ttable\r\n");
    EXPECT_EQ(written, 2);
    EXPECT_EQ(WriteMemoryText({}, MemoryTextFormat::Tabbed, written), "");
    EXPECT_EQ(written, 0);
    EXPECT_TRUE(IsMemoryTextFormat(0) && IsMemoryTextFormat(1));
    EXPECT_FALSE(IsMemoryTextFormat(2) || IsMemoryTextFormat(-1));
}

}  // namespace
}  // namespace pennaro::je
