#include "engine/je/vendor/lexicon/NumberWords.h"

#include <gtest/gtest.h>

#include "engine/je/vendor/lexicon/tests/SampleDictionary.h"

namespace pennaro::je {
namespace {

using testing::Sjis;

TEST(NumberWords, ReadsDigitsAndKanjiNumerals) {
    struct Case {
        const char* text;
        const char* digits;  // null: not a number
        long long whole;     // -1: not whole
    };
    const Case cases[] = {
        {"５", "5", 5},           {"12", "12", 12},          {"１，２００", "1200", 1200},
        {"３．５", "3.5", -1},     {"五", "5", 5},            {"十", "10", 10},
        {"二十五", "25", 25},     {"三千", "3000", 3000},    {"一万二千", "12000", 12000},
        {"二〇二〇", "2020", 2020}, {"百一", "101", 101},     {"三億", "300000000", 300000000},
        {"五人", nullptr, 0},     {"．５", nullptr, 0},      {"５．", nullptr, 0},
        {"", nullptr, 0},         {"犬", nullptr, 0},
    };
    for (const auto& c : cases) {
        auto n = ReadJapaneseNumber(Sjis(c.text));
        if (!c.digits) {
            EXPECT_FALSE(n) << c.text;
            continue;
        }
        ASSERT_TRUE(n) << c.text;
        EXPECT_EQ(n->digits, c.digits) << c.text;
        if (c.whole < 0)
            EXPECT_FALSE(n->whole) << c.text;
        else
            EXPECT_EQ(n->whole.value_or(0), static_cast<std::uint64_t>(c.whole)) << c.text;
    }
    // Values beyond what a count needs are refused, never wrapped.
    EXPECT_FALSE(ReadJapaneseNumber(Sjis("九九九九九九九九九九九九九九九九九九九九")));
}

TEST(NumberWords, SmallCountsAreWordsAndMonthsHaveNames) {
    EXPECT_EQ(CountInEnglish(*ReadJapaneseNumber(Sjis("１"))), "one");
    EXPECT_EQ(CountInEnglish(*ReadJapaneseNumber(Sjis("十"))), "ten");
    EXPECT_EQ(CountInEnglish(*ReadJapaneseNumber(Sjis("１１"))), "11");
    EXPECT_EQ(CountInEnglish(*ReadJapaneseNumber(Sjis("０"))), "0");
    EXPECT_EQ(CountInEnglish(*ReadJapaneseNumber(Sjis("２．５"))), "2.5");
    EXPECT_EQ(MonthName(1), "January");
    EXPECT_EQ(MonthName(12), "December");
    EXPECT_EQ(MonthName(13), "");
    EXPECT_EQ(MonthName(0), "");
}

}  // namespace
}  // namespace pennaro::je
