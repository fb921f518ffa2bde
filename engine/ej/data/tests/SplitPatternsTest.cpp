// The split-pattern table: its reader's refusals, named by line, the table
// built from records, and the shipped table's named connectives in order.
#include "engine/ej/data/SplitPatterns.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pennaro {
namespace {

TEST(SplitPatternsTest, ReaderRefusesMalformedLinesByNumber) {
    const std::string good = "# a comment\n:\t-\t0\t1\nexcept-before\t10\n\n";  // lines 1 to 4
    const struct {
        const char* line;
        const char* what;
    } rows[] = {
        {"a b c d e f g\t-\t0\t0", "more than six tests"},
        {"abcdefghij abcdefghij abcdefghijk\t-\t0\t0", "over 31 bytes"},
        {";\tsometimes\t0\t0", "unknown flag"},
        {";\tstart,late\t0\t0", "unknown flag"},
        {";\t-\t0", "a record line is"},
        {";\t-\tx\t0", "bad split offset"},
        {"; and\t-\t2\t0", "split offset outside"},
        {"; and\t-\t-1\t0", "split offset outside"},
        {"; and\t-\t0\t3", "segment length longer"},
        {"; and\t-\t1\t1", "ends before the split"},
        {"except-after\t1\t2", "an exception line is"},
    };
    for (const auto& row : rows) {
        try {
            ReadSplitPatterns(good + row.line + "\n", "fixture.txt");
            ADD_FAILURE() << row.line << " was read";
        } catch (const SplitPatternError& e) {
            EXPECT_EQ(e.Line(), 5) << row.line;
            EXPECT_NE(std::string(e.what()).find("fixture.txt:5: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(row.what), std::string::npos) << e.what();
        }
    }
    // An exception first in the table belongs to no record.
    try {
        ReadSplitPatterns("# nothing yet\nexcept-before\t10\n", "fixture.txt");
        ADD_FAILURE() << "a lone exception was read";
    } catch (const SplitPatternError& e) {
        EXPECT_EQ(e.Line(), 2);
        EXPECT_NE(std::string(e.what()).find("no record above"), std::string::npos);
    }
}

TEST(SplitPatternsTest, TableOfRecordsAndExceptions) {
    const SplitPatternTable table(ReadSplitPatterns(
        ":\t-\t0\t1\nexcept-before\t10\nexcept-after\tHASDIGIT\n, and  no\tstart,nodash\t1\t2\nNN * *ING MONTH DAYOFWEEK x\t-\t0\t0\n",
        "fixture"));
    ASSERT_EQ(table.Patterns().size(), 3u);
    const SplitPattern& colon = table.Patterns()[0];
    ASSERT_EQ(colon.exceptions.size(), 2u);
    EXPECT_EQ(colon.exceptions[0].flags, SplitPatternRecord::kExceptBefore);
    EXPECT_EQ(colon.exceptions[1].tests[0].kind, SplitTest::Kind::HasDigit);
    const SplitPattern& andNo = table.Patterns()[1];
    EXPECT_EQ(andNo.tests.size(), 3u);
    EXPECT_EQ(andNo.flags, SplitPatternRecord::kAtStart | SplitPatternRecord::kNotWithDashPair);
    EXPECT_EQ(andNo.splitOffset, 1);
    EXPECT_EQ(andNo.segmentLength, 2);
    using K = SplitTest::Kind;
    std::vector<K> kinds;
    for (const SplitTest& test : table.Patterns()[2].tests) kinds.push_back(test.kind);
    EXPECT_EQ(kinds, (std::vector<K>{K::Noun, K::Any, K::Ing, K::Month, K::DayOfWeek, K::Word}));
}

TEST(SplitPatternsTest, ShippedTableHoldsTheNamedConnectivesInOrder) {
    const std::vector<SplitPattern>& patterns = ShippedSplitPatterns().Patterns();
    std::vector<std::string> texts;
    for (const SplitPattern& p : patterns) {
        std::string text;
        for (const SplitTest& t : p.tests) text += (text.empty() ? "" : " ") + t.word;
        texts.push_back(text);
    }
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], ":");
    ASSERT_EQ(patterns[0].exceptions.size(), 12u);
    EXPECT_EQ(patterns[0].exceptions[11].tests[0].word, "12");
    const std::vector<std::string> named = {
        ":", "; and", "; but", "; or", ";", "zxjDASH", ", and , ( 2 )", ", no * shall", ", and no * shall",
        ", but no * shall", "and he", "and it", "and no one", "and nobody", "and they", "and we"};
    auto at = texts.begin();
    for (const std::string& text : named) {
        at = std::find(at, texts.end(), text);
        EXPECT_NE(at, texts.end()) << text << " missing or out of order";
        if (at == texts.end()) break;
    }
}

}  // namespace
}  // namespace pennaro
