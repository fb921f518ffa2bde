// The line and field syntax of the user's rule files.
#include "engine/common/RuleFileText.h"

#include <gtest/gtest.h>

#include "RuleFileBytes.h"

namespace pennaro {
namespace {

using test::RuleFileBytes;

TEST(RuleFileTextTest, LinesNeedTheirLineFeedAndTheMarkIsOptional) {
    const std::u16string text = u"a\tb\r\n#c\n\nlast";
    const std::vector<std::u16string> expected = {u"a\tb\r\n", u"#c\n", u"\n"};
    EXPECT_EQ(SplitRuleFileLines(RuleFileBytes(text)), expected);
    EXPECT_EQ(SplitRuleFileLines(RuleFileBytes(text, true)), expected);
    // An odd last byte is no character.
    EXPECT_EQ(SplitRuleFileLines(RuleFileBytes(u"x\n") + "y"), std::vector<std::u16string>{u"x\n"});
    // Any other first two bytes belong to the first line.
    EXPECT_EQ(SplitRuleFileLines(RuleFileBytes(u"\uFFFE\n")), std::vector<std::u16string>{u"\uFFFE\n"});
    EXPECT_TRUE(SplitRuleFileLines("").empty());
    EXPECT_TRUE(SplitRuleFileLines("\xFF\xFE").empty());
}

TEST(RuleFileTextTest, LineEndsAreTrimmedUnlessTheyAreAll) {
    const struct {
        std::u16string line, trimmed;
    } cases[] = {
        {u"a\r\n", u"a"}, {u"a\n\r\n\r", u"a"}, {u"a\rb\n", u"a\rb"}, {u"\r\n", u"\r\n"}, {u"\n", u"\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(TrimRuleLineEnd(c.line), c.trimmed) << c.trimmed.size();
}

TEST(RuleFileTextTest, FieldsAreReadInOrderWhetherValidOrNot) {
    RuleFieldReader fields(u"12\tx\t10\t\t\\a\\_b\t4294967295\t2147483648");
    EXPECT_EQ(fields.Integer(), 12);
    EXPECT_EQ(fields.Flag(), std::nullopt);  // "x"
    EXPECT_EQ(fields.Flag(), true);          // "10": the first character decides
    EXPECT_EQ(fields.Integer(), std::nullopt);  // empty
    EXPECT_EQ(fields.String(), u"a b");
    EXPECT_EQ(fields.Count(), 4294967295u);
    EXPECT_EQ(fields.Integer(), std::nullopt);  // beyond 32 bits signed
    // Past the end of the line every field is empty.
    EXPECT_EQ(fields.Integer(), std::nullopt);
    EXPECT_EQ(fields.String(), u"");
}

TEST(RuleFileTextTest, NumbersAreDigitsOnly) {
    const struct {
        std::u16string field;
        std::optional<std::int32_t> value;
    } cases[] = {{u"0", 0}, {u"007", 7}, {u"2147483647", 2147483647}, {u"-1", std::nullopt},
                 {u"+1", std::nullopt}, {u" 1", std::nullopt}, {u"1a", std::nullopt},
                 {u"99999999999999999999", std::nullopt}, {u"\uFF11", std::nullopt}};
    for (const auto& c : cases) {
        RuleFieldReader fields(c.field);
        EXPECT_EQ(fields.Integer(), c.value);
    }
}

TEST(RuleFileTextTest, StringEscapes) {
    const struct {
        std::u16string field, text;
    } cases[] = {
        {u"a\\_b", u"a b"},   {u"a\\qb", u"aqb"},     {u"a\\\\b", u"a\\b"}, {u"\\n\\r\\t", u"\n\r\t"},
        {u"ab\\", u"ab"},     {u"\\", u""},           {u"\\\\\\", u"\\"},  {u"", u""},
        {u"\\\\_", u"\\_"},
    };
    for (const auto& c : cases) {
        RuleFieldReader fields(c.field);
        EXPECT_EQ(fields.String(), c.text);
    }
}

TEST(RuleFileTextTest, LoadingCountsAndTracesEachLine) {
    std::vector<std::string> traces;
    const std::string bytes = RuleFileBytes(u"# note\ngood\nbad\n\r\nrefused\ngood\nlost");
    const RuleLoadCounts counts = LoadRuleLines(
        bytes, "X_Load", "X_Insert",
        [](std::u16string_view line) {
            if (line == u"good") return RuleLineOutcome::Inserted;
            if (line == u"refused") return RuleLineOutcome::NotInserted;
            return RuleLineOutcome::Rejected;
        },
        [&](const std::string& line) { traces.push_back(line); });
    EXPECT_EQ(counts.loaded, 2);
    EXPECT_EQ(counts.skipped, 1);
    EXPECT_EQ(counts.rejected, 3);
    const std::vector<std::string> expected = {
        "SKIP\tX_Load[line:1]\n", "ERROR\tX_Load/ReadUSEFParam[line:3]\n",
        "ERROR\tX_Load/ReadUSEFParam[line:4]\n", "ERROR\tX_Load/X_Insert[line:5]\n"};
    EXPECT_EQ(traces, expected);
}

}  // namespace
}  // namespace pennaro
