/*
 * Checks the lookups for common words, months, weekdays and title abbreviations, and the caseless
 * comparisons. The table tests fix row positions as well as contents, because callers can index
 * the rows directly. Japanese texts are written as code page 932 bytes.
 */
#include "engine/ej/data/EnglishWords.h"

#include <gtest/gtest.h>

#include <string>

namespace pennaro {
namespace {

// Case is ignored but the whole word must match: "th" is too short, "theater" too long, and a
// trailing space or full stop counts as part of the word.
TEST(EnglishWords, CommonWordsIgnoreCase) {
    const struct {
        const char* word;
        bool expected;
    } rows[] = {
        {"the", true},   {"THE", true}, {"Oughtn", true},   {"oughtn", true},
        {"mr", true},    {"Mrs", true}, {"theater", false}, {"th", false},
        {"the ", false}, {"", false},   {"Mr.", false},     {"don", true},
    };
    for (const auto& row : rows) EXPECT_EQ(IsCommonEnglishWord(row.word), row.expected) << row.word;
    ASSERT_EQ(CommonEnglishWords().size(), static_cast<size_t>(kCommonEnglishWordCount));
    EXPECT_STREQ(CommonEnglishWords().front(), "the");
    EXPECT_STREQ(CommonEnglishWords().back(), "oughtn");
}

// Wide text is narrowed before the lookup, so an accented letter can fall back to its plain one
// and "the" is found. Null is accepted and counts as no word.
TEST(EnglishWords, CommonWordsFromWideText) {
    EXPECT_TRUE(IsCommonEnglishWordW(u"OUGHTN"));
    EXPECT_TRUE(IsCommonEnglishWordW(u"th\u00e9"));  // best fit: the accent goes
    EXPECT_FALSE(IsCommonEnglishWordW(u"theater"));
    EXPECT_FALSE(IsCommonEnglishWordW(u"\u3042"));
    EXPECT_FALSE(IsCommonEnglishWordW(u""));
    EXPECT_FALSE(IsCommonEnglishWordW(nullptr));
}

// Full names fill rows 0 to 11 and abbreviations start at row 12, so September's is at 12 + 8 = 20
// and December's at 12 + 11 = 23.
TEST(EnglishWords, MonthTable) {
    ASSERT_EQ(MonthTable().size(), static_cast<size_t>(kMonthRowCount));
    const MonthRow& october = MonthTable()[9];
    EXPECT_STREQ(october.upperCase, "OCTOBER");
    EXPECT_STREQ(october.mixedCase, "October");
    EXPECT_EQ(std::string(october.fullWidth), "\x82\x50\x82\x4f\x8c\x8e");  // full-width 10, month
    EXPECT_EQ(std::string(october.ascii), "10\x8c\x8e");
    const MonthRow& sept = MonthTable()[20];
    EXPECT_STREQ(sept.upperCase, "SEPT.");
    EXPECT_STREQ(sept.mixedCase, "Sept.");
    EXPECT_EQ(std::string(sept.fullWidth), "\x82\x58\x8c\x8e");
    EXPECT_STREQ(MonthTable()[12].upperCase, "JAN.");
    EXPECT_STREQ(MonthTable()[23].mixedCase, "Dec.");
}

// Rows 0 to 6 are the full names from Monday and rows 7 to 13 the abbreviations in the same order,
// so Thursday's is at 7 + 3 = 10.
TEST(EnglishWords, WeekdayTable) {
    ASSERT_EQ(WeekdayTable().size(), static_cast<size_t>(kWeekdayRowCount));
    EXPECT_STREQ(WeekdayTable()[0].upperCase, "MONDAY");
    EXPECT_STREQ(WeekdayTable()[0].mixedCase, "Monday");
    EXPECT_EQ(std::string(WeekdayTable()[0].japanese), "\x8c\x8e\x97\x6a\x93\xfa");
    EXPECT_STREQ(WeekdayTable()[10].upperCase, "THUR.");
    EXPECT_STREQ(WeekdayTable()[13].mixedCase, "Sun.");
    // Abbreviations share the Japanese name of their weekday.
    for (int day = 0; day < 7; ++day)
        EXPECT_STREQ(WeekdayTable()[day].japanese, WeekdayTable()[day + 7].japanese) << day;
}

TEST(EnglishWords, EqualsIgnoreCase) {
    EXPECT_TRUE(EqualsIgnoreCase("abc", "ABC"));
    EXPECT_FALSE(EqualsIgnoreCase("abc", "abcd"));
    EXPECT_FALSE(EqualsIgnoreCase("abcd", "abc"));
    EXPECT_TRUE(EqualsIgnoreCase("", ""));
    EXPECT_TRUE(EqualsIgnoreCase("\x82\xa0", "\x82\xa0"));
    // These two bytes differ by 0x20, just as "a" and "A" do, so folding by that bit alone would
    // wrongly make them equal.
    EXPECT_FALSE(EqualsIgnoreCase("\xe0", "\xc0"));  // only ASCII letters fold

    // At most the given number of bytes is compared. The first three agree here and the fourth
    // differs; a limit past the end is harmless, but a longer second text still makes the two
    // unequal.
    EXPECT_TRUE(EqualsIgnoreCaseN("abcd", "ABCX", 3));
    EXPECT_FALSE(EqualsIgnoreCaseN("abcd", "ABCX", 4));
    EXPECT_TRUE(EqualsIgnoreCaseN("ab", "AB", 5));
    EXPECT_FALSE(EqualsIgnoreCaseN("ab", "ABC", 5));
    EXPECT_TRUE(EqualsIgnoreCaseN("ab", "xy", 0));

    EXPECT_TRUE(EqualsIgnoreCaseW(u"Mrs", u"MRS"));
    EXPECT_FALSE(EqualsIgnoreCaseW(u"Mr", u"Mrs"));
    EXPECT_FALSE(EqualsIgnoreCaseW(u"Mrs", u"Mr"));
}

// Unlike the common words, titles are matched in exact case, so "mr" is absent. A set drops
// duplicates, so the equal size shows that the table has none.
TEST(EnglishWords, TitleAbbreviations) {
    const std::set<std::u16string>& titles = TitleAbbreviations();
    EXPECT_EQ(titles.size(), static_cast<size_t>(kTitleAbbreviationCount));
    for (const char16_t* title : {u"Mr", u"Mrs", u"Ms", u"Prof", u"Profs", u"P.S", u"vs", u"v."})
        EXPECT_EQ(titles.count(title), 1u);
    EXPECT_EQ(titles.count(u"Dr"), 0u);
    EXPECT_EQ(titles.count(u"mr"), 0u);
    // Both calls must return the same set, not a fresh copy.
    EXPECT_EQ(&titles, &TitleAbbreviations());
}

// The list ends at its first null, so "c" is never read, and the repeated "b" is kept once. A null
// list gives an empty set.
TEST(EnglishWords, MakeWordSet) {
    const char16_t* const list[] = {u"b", u"a", u"b", nullptr, u"c"};
    EXPECT_EQ(MakeWordSet(list), (std::set<std::u16string>{u"a", u"b"}));
    EXPECT_TRUE(MakeWordSet(nullptr).empty());
}

}  // namespace
}  // namespace pennaro
