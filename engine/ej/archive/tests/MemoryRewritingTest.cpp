/*
 * Pins how a stored translation is adapted to a new sentence: the sentence is compared token by
 * token with the stored source, and numbers, times, months or weekdays that stand against each
 * other yield pairs turning the stored form into the sentence's. The first tests call MatchTokens
 * alone, with both texts already normalised, and look at its pairs, spans and limits. The later
 * ones run TBE_File::MatchWithRewriting on an archive object that is never opened and look at what
 * it leaves in the TBEMatch.
 */
#include "engine/ej/archive/MemoryRewriting.h"

#include <gtest/gtest.h>

#include "engine/ej/archive/MemoryKey.h"
#include "engine/ej/archive/TBE_File.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using pennaro::test::Sjis;

// By value, because NormalizeMemoryKeyText edits the string it is given in place.
std::string Key(std::string text) {
    NormalizeMemoryKeyText(text, true);
    return text;
}

// Copies the pairs into a vector so that a row is compared as a whole, order included. They count
// after a failed match too: several rows expect false together with the pairs found before the
// differing word.
std::vector<ReplacementPair> PairsOf(const std::string& sentence, const std::string& candidate, bool* matched) {
    ReplacementPairs pairs;
    MemoryLookupContext context;
    *matched = MatchTokens(Key(sentence), Key(candidate), pairs, context);
    return std::vector<ReplacementPair>(pairs.begin(), pairs.end());
}

ReplacementPair P(const char* from, const char* to) { return ReplacementPair{Sjis(from), Sjis(to)}; }

// from is a form of the candidate's token, to the sentence's form: 5 against 10 gives one pair for
// １０ and one for 10, both becoming ５. In the time rows the forms ending in 分 stand before the bare
// ones. A number equal on both sides still makes pairs, as the 3 in MonthAbbreviation does, but
// equal words make none, and without a pair there is no match.
TEST(MatchTokensTest, PairsComeInTheOrderTheMatchersMakeThem) {
    const struct {
        const char* name;
        const char* sentence;
        const char* candidate;
        bool matched;
        std::vector<ReplacementPair> pairs;
    } rows[] = {
        {"Price", "The price is 5 dollars.", "The price is 10 dollars.", true, {P("１０", "５"), P("10", "５")}},
        {"FinalFullStop", "It costs 10.", "It costs 5.", true, {P("５", "１０"), P("5", "１０")}},
        {"DollarsAndPercent", "Up $5,000 or 3%.", "Up $700 or 12%.", true,
         {P("７００", "５,０００"), P("700", "５,０００"), P("１２％", "３％"), P("12%", "３％")}},
        {"TimeAgainstTime", "Meet at 10:30", "Meet at 9:15", true,
         {P("９：１５分", "１０：３０分"), P("9：15分", "１０：３０分"), P("９：１５", "１０：３０"), P("9:15", "１０：３０")}},
        {"NumberAgainstTime", "Meet at 10", "Meet at 9:15", true,
         {P("９：１５分", "１０時"), P("9：15分", "１０時"), P("９：１５", "１０"), P("9:15", "１０")}},
        {"Month", "It opens in May.", "It opens in June.", true,
         {P("６月", "５月"), P("6月", "５月"), P("June", "May")}},
        {"MonthAbbreviation", "Due Sept. 3", "Due Jan. 3", true,
         {P("１月", "９月"), P("1月", "９月"), P("Jan.", "Sept."), P("３", "３"), P("3", "３")}},
        {"Weekday", "See you on Monday!", "See you on Friday!", true,
         {P("金曜日", "月曜日"), P("Friday", "Monday")}},
        {"EqualWordsMakeNoPair", "See you soon.", "See you soon.", false, {}},
        {"OtherWordDiffers", "The price is 5 euros.", "The price is 10 dollars.", false, {P("１０", "５"), P("10", "５")}},
        {"CandidateLonger", "The price is 5", "The price is 10 dollars.", false, {P("１０", "５"), P("10", "５")}},
        {"SentenceLonger", "The price is 5 dollars now.", "The price is 10 dollars.", false, {P("１０", "５"), P("10", "５")}},
        // A word must stand whole: AB does not match the start of ABC.
        {"WordPrefixIsNoWord", "AB 5", "ABC 10", false, {}},
        // Names stand whole, punctuation after them allowed.
        {"MayorIsNoMonth", "The mayor came.", "The may came.", false, {}},
        {"SundaysIsNoWeekday", "Closed Sundays.", "Closed Sunday.", false, {}},
        {"PunctuationIsNoNumber", "A - B 5", "A / B 6", false, {}},
    };
    for (const auto& row : rows) {
        bool matched = false;
        EXPECT_EQ(PairsOf(row.sentence, row.candidate, &matched), row.pairs) << row.name;
        EXPECT_EQ(matched, row.matched) << row.name;
    }
}

TEST(MatchTokensTest, LiterallyEqualTokensAreRecordedAsSpansWithScore100) {
    ReplacementPairs pairs;
    MemoryLookupContext context;
    ASSERT_TRUE(MatchTokens("THE PRICE IS 5 DOLLARS.", "THE PRICE IS 10 DOLLARS.", pairs, context));
    ASSERT_EQ(context.Spans().Count(), 1u);
    // Half-open byte offsets into the sentence, not the candidate: DOLLARS. starts at 15 here, but
    // at 16 after the longer 10. The 5 at offset 13 has no span because it differs.
    EXPECT_EQ(context.Spans()[0], (MatchSpans{{0, 3}, {4, 9}, {10, 12}, {15, 23}}));
    EXPECT_EQ(context.Scores()[0], 100);

    MemoryLookupContext failed;
    EXPECT_FALSE(MatchTokens("SEE YOU SOON.", "SEE YOU SOON.", pairs, failed));
    EXPECT_EQ(failed.Spans().Count(), 0u) << "a failed match recorded spans";
}

// A digit takes two bytes in full-width form, so 128 digits need 256 and fail while 127 need 254
// and fit. The long number is tried in the sentence, where it would fill to, and in the candidate,
// where it would fill from.
TEST(MatchTokensTest, FormsLongerThanTheirFieldsMakeNoPair) {
    const std::string digits(128, '7');  // 256 bytes in full-width form
    ReplacementPairs pairs;
    MemoryLookupContext context;
    EXPECT_FALSE(MatchTokens("IT IS " + digits, "IT IS 5", pairs, context));
    EXPECT_FALSE(MatchTokens("IT IS 5", "IT IS " + digits, pairs, context));
    const std::string fits(127, '7');
    pairs.Clear();
    EXPECT_TRUE(MatchTokens("IT IS " + fits, "IT IS 5", pairs, context));
    for (const auto& pair : pairs) {
        EXPECT_LE(pair.from.size(), kMaxPairFormBytes);
        EXPECT_LE(pair.to.size(), kMaxPairFormBytes);
    }
}

TBEMatch Stored(const char* source, const char* first, const char* second = "", const char* third = "") {
    TBEMatch match;
    match.SetSourceText(source);
    match.SetTranslation1(Sjis(first).c_str());
    match.SetTranslation2(Sjis(second).c_str());
    match.SetTranslation3(Sjis(third).c_str());
    // Nonzero links, so that a record whose links were reset to 0 can be told from one left alone.
    match.SetForwardNode(48);
    match.SetBackwardNode(68);
    return match;
}

// Forms change only where they stand alone, so 10 is replaced but 2010 and 110 stay. Text already
// put in is not rewritten again: in MonthAndDay 6月 becomes ５月 and 5 becomes ６, while a second pass
// over the result would give ６月６日.
TEST(MatchWithRewritingTest, RewritesTheChosenTranslation) {
    const struct {
        const char* name;
        const char* sentence;
        const char* source;
        const char* translation;
        const char* expected;
    } rows[] = {
        {"EveryTenButThatOf2010", "The price is 5 dollars.", "The price is 10 dollars.",
         "値段は10ドル、つまり１０ドルで、2010年と同じ。", "値段は５ドル、つまり５ドルで、2010年と同じ。"},
        {"NumberInsideALongerOne", "It is 5.", "It is 10.", "10と１０と110と１０５", "５と５と110と１０５"},
        {"Time", "Meet at 10:30", "Meet at 9:15", "9:15に、９：１５分に、9：15分に", "１０：３０に、１０：３０分に、１０：３０分に"},
        {"HourForATime", "Meet at 10", "Meet at 9:15", "９：１５分に会う", "１０時に会う"},
        {"MonthAndDay", "It opens on May 6.", "It opens on June 5.", "6月5日、June 5", "５月６日、May ６"},
        {"MonthInsideAName", "Born in May.", "Born in June.", "June生まれ、Juneau市", "May生まれ、Juneau市"},
        {"Weekday", "See you on Monday.", "See you on Friday.", "金曜日に。Friday!", "月曜日に。Monday!"},
    };
    for (const auto& row : rows) {
        TBEMatch match = Stored(row.source, row.translation, "second", "third");
        MemoryLookupContext context;
        TBE_File archive;
        ASSERT_TRUE(archive.MatchWithRewriting(Key(row.sentence), match, 23, context)) << row.name;
        EXPECT_EQ(match.Translation1(), Sjis(row.expected)) << row.name;
        EXPECT_EQ(match.ForwardNode(), 0u);
        EXPECT_EQ(match.BackwardNode(), 0u);
        EXPECT_EQ(match.Translation2(), "");
        EXPECT_EQ(match.Translation3(), "");
        // Normalising serves the comparison only; the record keeps its mixed case.
        EXPECT_EQ(match.SourceText(), row.source);
    }
}

// Slot 24 - n works on translation n, so 21 gives the third and 23 the first. The other two come
// back empty.
TEST(MatchWithRewritingTest, SlotCodesChooseTheFourthThirdAndSecondString) {
    const struct {
        int slot;
        int kept;
    } rows[] = {{21, 3}, {22, 2}, {23, 1}};
    for (const auto& row : rows) {
        TBEMatch match = Stored("Item 1.", "一は1", "二は1", "三は1");
        MemoryLookupContext context;
        TBE_File archive;
        ASSERT_TRUE(archive.MatchWithRewriting("ITEM 2.", match, row.slot, context));
        for (int n = 1; n <= 3; ++n) {
            const char* expected[] = {"一は２", "二は２", "三は２"};
            EXPECT_EQ(match.Translation(n), n == row.kept ? Sjis(expected[n - 1]) : "") << row.slot;
        }
    }
}

TEST(MatchWithRewritingTest, NoMatchLeavesTheRecordAsItWas) {
    const TBEMatch stored = Stored("The price is 10 dollars.", "10ドル");
    TBEMatch match = stored;
    MemoryLookupContext context;
    TBE_File archive;
    // 5 against 10 could make a pair, but COST against PRICE fails the match, so translation and
    // links must survive.
    EXPECT_FALSE(archive.MatchWithRewriting(Key("The cost is 5 dollars."), match, 23, context));
    EXPECT_EQ(match, stored);
    // A chosen translation that is empty gives false after rewriting.
    EXPECT_FALSE(archive.MatchWithRewriting(Key("The price is 5 dollars."), match, 22, context));
}

}  // namespace
}  // namespace pennaro
