// The user's sentence-end rules: reading their lines and evaluating them on
// the tokens of a coming sentence.
#include "engine/common/UserSentenceEndFinder.h"

#include <gtest/gtest.h>

#include "RuleFileBytes.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {
namespace {

using test::RuleFileBytes;

// A text table that counts the texts asked for.
class CountingTextTable : public TokenTextTable {
public:
    // The count goes up before the lookup, so a request for a token without a text is counted too.
    bool Find(TokenId id, const char16_t** text) const override {
        ++finds;
        return TokenTextTable::Find(id, text);
    }
    // Mutable because Find is const in the base class and has to stay so to override it.
    mutable int finds = 0;
};

// One token of a test sentence; a null text leaves the token without one.
struct T {
    unsigned type;
    const char16_t* text;
};

constexpr unsigned kWord = TokenType::Word;
constexpr unsigned kSpace = TokenType::Space;
constexpr unsigned kTab = TokenType::Tab;
constexpr unsigned kPeriod = TokenType::Period;
constexpr unsigned kEos = TokenType::EndOfSentence;

class UserSentenceEndFinderTest : public ::testing::Test {
protected:
    // The serial runs on through the whole test and starts at 1, so tokens from separate calls
    // never share an id and their texts can stay together in one table.
    std::vector<TokenId> Tokens(std::initializer_list<T> list) {
        std::vector<TokenId> ids;
        for (const T& t : list) {
            const TokenId id = MakeTokenId(++serial_, static_cast<std::uint8_t>(t.type));
            // Putting nothing for a null text is different from putting an empty one: the token
            // has no entry in the table at all.
            if (t.text != nullptr) texts.Put(id, std::u16string_view(t.text));
            ids.push_back(id);
        }
        return ids;
    }

    // Loads the rule lines (each ended by a line feed) and evaluates them.
    std::vector<std::size_t> Ends(const std::u16string& file, const std::vector<TokenId>& tokens,
                                  bool* noEnd = nullptr) {
        UserSentenceEndFinder finder;
        // A rule line that failed to load would give no positions, which looks just like a rule
        // that did not match; this check tells the two apart.
        EXPECT_GE(finder.LoadFromBytes(RuleFileBytes(file)), 1);
        // Both outputs start with wrong values. A finder that only appended would leave the 99 in
        // the result, and one that never wrote the flag would leave it true.
        std::vector<std::size_t> positions = {99};
        bool flag = true;
        finder.FindSentenceEnds(texts, tokens, positions, flag);
        if (noEnd) *noEnd = flag;
        return positions;
    }

    CountingTextTable texts;

private:
    std::uint32_t serial_ = 0;
};

// number, enabled, label, beforeExactCase, items, note, afterExactCase,
// items, splitsSentence.
const std::u16string kMrSplits = u"1\t1\tMr\t1\t1\t23\tMr\t\t1\t0\t1\n";
// Differs from kMrSplits only in the fourth field, beforeExactCase, which is 0 here.
const std::u16string kMrSplitsAnyCase = u"1\t1\tMr\t0\t1\t23\tMr\t\t1\t0\t1\n";
// Field by field: number 2, enabled, label etc, exact case, 2 items (kind 23 with text etc, kind
// 18 with an empty text), the note, exact case after, 0 items after, and 0 for not splitting.
const std::u16string kEtcDoesNotEnd = u"2\t1\tetc\t1\t2\t23\tetc\t18\t\tnote\t1\t0\t0\n";

TEST_F(UserSentenceEndFinderTest, SplittingRuleGivesThePositionAfterItsMatch) {
    const struct {
        std::u16string rules;
        const char16_t* word;
        std::vector<std::size_t> positions;
    } cases[] = {
        {kMrSplits, u"Mr", {1}},
        {kMrSplits, u"MR", {}},
        {kMrSplitsAnyCase, u"MR", {1}},
        {kMrSplitsAnyCase, u"mr", {1}},
        {kMrSplits, u"Mrs", {}},
    };
    // Mr is token 0, so a match gives position 1, the index of the blank behind it. Mrs shows that
    // an item has to equal the whole text, not just its start.
    for (const auto& c : cases) {
        const auto tokens = Tokens({{kWord, c.word}, {kSpace, u" "}, {kWord, u"Smith"}});
        // The message narrows the first two characters of the word, so each word in the table
        // needs at least two; Mrs is shown as Mr.
        EXPECT_EQ(Ends(c.rules, tokens), c.positions) << std::string(c.word, c.word + 2);
    }
}

TEST_F(UserSentenceEndFinderTest, SpacesTabsAndTextlessTokensBetweenItemsDoNotPreventAMatch) {
    // Word Mr, then a Period item (matched by its type), split after them.
    const std::u16string rule = u"1\t1\tMr.\t1\t2\t23\tMr\t18\t\t\t1\t0\t1\n";
    // The match covers tokens 0 to 3, with the blank and the tab stepped over, so the split falls
    // at 4. The blank behind the period is not taken in.
    const auto spaced = Tokens({{kWord, u"Mr"}, {kSpace, u" "}, {kTab, u"\t"}, {kPeriod, u"."},
                                {kSpace, u" "}, {kWord, u"Smith"}});
    EXPECT_EQ(Ends(rule, spaced), std::vector<std::size_t>{4});
    // A token without a text is stepped over by a text item, not by a
    // punctuation item (which compares types).
    const std::u16string words = u"1\t1\tMr Smith\t1\t2\t23\tMr\t23\tSmith\t\t1\t0\t1\n";
    const auto textless = Tokens({{kWord, u"Mr"}, {kWord, nullptr}, {kWord, u"Smith"}});
    // All three tokens are covered, the textless one included, which gives 3.
    EXPECT_EQ(Ends(words, textless), std::vector<std::size_t>{3});
    EXPECT_EQ(Ends(rule, Tokens({{kWord, u"Mr"}, {kWord, nullptr}, {kPeriod, u"."}})),
              std::vector<std::size_t>{});
    // A word that has a text is not stepped over, so the X between the items breaks the match.
    const auto broken = Tokens({{kWord, u"Mr"}, {kWord, u"X"}, {kPeriod, u"."}});
    EXPECT_EQ(Ends(rule, broken), std::vector<std::size_t>{});
}

TEST_F(UserSentenceEndFinderTest, NonPunctuationItemsCompareTextsNotTypes) {
    // A Word item "." matches a Period token by its text; a Period item
    // matches any Period token whatever its text.
    const auto tokens = Tokens({{kPeriod, u"."}, {kWord, u"a"}, {kPeriod, u"!"}});
    // Only token 0 has the text ".", so the period token with the text "!" adds no position.
    EXPECT_EQ(Ends(u"1\t1\tdot\t1\t1\t23\t.\t\t1\t0\t1\n", tokens), std::vector<std::size_t>{1});
    // The item's own text x plays no part: tokens 0 and 2 are both periods, which gives 1 and 3.
    EXPECT_EQ(Ends(u"1\t1\tany\t1\t1\t18\tx\t\t1\t0\t1\n", tokens),
              (std::vector<std::size_t>{1, 3}));
}

// A rule whose last field is 0 never adds a position; it can only set the flag. A closing
// EndOfSentence token does not count as something behind the match, while a further word does.
TEST_F(UserSentenceEndFinderTest, NoEndRuleFlagsOnlyAtTheSentenceEnd) {
    const struct {
        std::vector<T> tokens;
        bool noEnd;
    } cases[] = {
        {{{kWord, u"and"}, {kSpace, u" "}, {kWord, u"etc"}, {kPeriod, u"."}}, true},
        {{{kWord, u"etc"}, {kPeriod, u"."}, {kEos, nullptr}}, true},
        {{{kWord, u"etc"}, {kSpace, u" "}, {kPeriod, u"."}}, true},
        {{{kWord, u"etc"}, {kPeriod, u"."}, {kSpace, u" "}, {kWord, u"more"}}, false},
        {{{kWord, u"etc"}, {kWord, u"x"}, {kPeriod, u"."}}, false},
        {{{kWord, u"ETC"}, {kPeriod, u"."}}, false},
    };
    for (const auto& c : cases) {
        std::vector<TokenId> tokens;
        // Tokens takes an initializer list, which a vector cannot be passed as, so the ids are
        // made one at a time; the running serial keeps them distinct.
        for (const T& t : c.tokens) tokens.push_back(Tokens({t}).front());
        // Starts as the opposite of the expected value, so a flag that was never handed back fails
        // the check.
        bool noEnd = !c.noEnd;
        EXPECT_EQ(Ends(kEtcDoesNotEnd, tokens, &noEnd), std::vector<std::size_t>{});
        EXPECT_EQ(noEnd, c.noEnd) << c.tokens.size();
    }
}

TEST_F(UserSentenceEndFinderTest, NoEndRuleWithAnAfterPatternNeedsItToReachTheEnd) {
    // Before: etc and a period; after: the word x.
    const std::u16string rule = u"3\t1\tetc x\t1\t2\t23\tetc\t18\t\t\t1\t1\t23\tx\t0\n";
    bool noEnd = false;
    // The before items cover etc and the period, the blank is stepped over, and x is the last
    // token, so the flag is set.
    Ends(rule, Tokens({{kWord, u"etc"}, {kPeriod, u"."}, {kSpace, u" "}, {kWord, u"x"}}), &noEnd);
    EXPECT_TRUE(noEnd);
    // Here y follows x, so the whole match stops short of the end.
    Ends(rule, Tokens({{kWord, u"etc"}, {kPeriod, u"."}, {kWord, u"x"}, {kWord, u"y"}}), &noEnd);
    EXPECT_FALSE(noEnd);
    // The before items alone reach the end, but that is not enough while the x is missing.
    Ends(rule, Tokens({{kWord, u"etc"}, {kPeriod, u"."}}), &noEnd);
    EXPECT_FALSE(noEnd);
}

TEST_F(UserSentenceEndFinderTest, SplittingRuleWithAnAfterPatternGivesThePositionAfterIt) {
    const std::u16string rule = u"4\t1\tMr Smith\t1\t1\t23\tMr\t\t1\t1\t23\tSmith\t1\n";
    // The first Mr is followed by Smith, and the position after Smith is 3. The second Mr is
    // followed by Jones and gives nothing.
    const auto tokens = Tokens({{kWord, u"Mr"}, {kSpace, u" "}, {kWord, u"Smith"}, {kWord, u"Mr"},
                                {kWord, u"Jones"}});
    EXPECT_EQ(Ends(rule, tokens), std::vector<std::size_t>{3});
}

TEST_F(UserSentenceEndFinderTest, SeveralRulesPositionsComeBackSortedWithDuplicates) {
    const std::u16string rules = u"1\t1\tx\t1\t1\t23\tx\t\t1\t0\t1\n"
                                 u"2\t1\ty\t1\t1\t23\ty\t\t1\t0\t1\n"
                                 u"3\t1\tx again\t1\t1\t23\tx\t\t1\t0\t1\n";
    const auto tokens = Tokens({{kWord, u"y"}, {kWord, u"x"}, {kWord, u"y"}, {kWord, u"x"}});
    // Rules 1 and 3 each find x at tokens 1 and 3 and give 2 and 4; rule 2 finds y at tokens 0 and
    // 2 and gives 1 and 3. Equal positions are kept, one for each rule.
    EXPECT_EQ(Ends(rules, tokens), (std::vector<std::size_t>{1, 2, 2, 3, 4, 4}));
}

TEST_F(UserSentenceEndFinderTest, DisabledRulesAreNeverEvaluated) {
    UserSentenceEndFinder finder;
    // Disabled rules still count as loaded, hence 2.
    ASSERT_EQ(finder.LoadFromBytes(RuleFileBytes(u"1\t0\tMr\t1\t1\t23\tMr\t\t1\t0\t1\n"
                                                 u"2\t0\tetc\t1\t1\t23\tetc\t\t1\t0\t0\n")),
              2);
    const auto tokens = Tokens({{kWord, u"Mr"}, {kWord, u"etc"}});
    std::vector<std::size_t> positions;
    bool noEnd = true;
    finder.FindSentenceEnds(texts, tokens, positions, noEnd);
    EXPECT_TRUE(positions.empty());
    EXPECT_FALSE(noEnd);
    // No text was even looked up, so the rules were passed over before matching, not matched and
    // then ignored.
    EXPECT_EQ(texts.finds, 0);
}

TEST_F(UserSentenceEndFinderTest, LinesAreReadOrRejectedByTheirFields) {
    // beforeItems is compared only for lines that load, so the 0 in the rejected rows is a filler.
    // The item count 4294967295 is the largest 32-bit value, far beyond what its line holds.
    const struct {
        std::u16string line;
        int rules;
        std::size_t beforeItems;
    } cases[] = {
        {u"1\t1\tMr\t1\t1\t23\tMr\t\t1\t0\t1\r\n", 1, 1},
        // Bad optional exact-case flags take their default.
        {u"1\t1\tMr\tx\t1\t23\tMr\t\tx\t0\t1\n", 1, 1},
        // Items of kinds 21 and 22 are read and dropped.
        {u"1\t1\tMr\t1\t3\t23\tMr\t21\t \t22\t\\t\t\t1\t0\t1\n", 1, 1},
        {u"1\t1\t\t1\t1\t23\tMr\t\t1\t0\t1\n", 0, 0},     // no label
        {u"-1\t1\tMr\t1\t1\t23\tMr\t\t1\t0\t1\n", 0, 0},  // not a number
        {u"1\t2\tMr\t1\t1\t23\tMr\t\t1\t0\t1\n", 0, 0},   // not a flag
        {u"1\t1\tMr\t1\t1\tw\tMr\t\t1\t0\t1\n", 0, 0},    // bad kind
        {u"1\t1\tMr\t1\t1\t23\tMr\t\t1\t0\n", 0, 0},      // no split flag
        {u"1\t1\tMr\t1\t9\t23\tMr\n", 0, 0},              // more items than the line
        {u"1\t1\tMr\t1\t4294967295\t23\tMr\n", 0, 0},
        {u"1\t1\tMr\t1\t1\t23\tMr\t\t1\t0\t1", 0, 0},     // no line feed
    };
    for (const auto& c : cases) {
        UserSentenceEndFinder finder;
        EXPECT_EQ(finder.LoadFromBytes(RuleFileBytes(c.line)), c.rules) << c.line.size();
        if (c.rules == 1) {
            // The row with three items keeps one, because kinds 21 and 22 are not stored.
            EXPECT_EQ(finder.Rules()[0]->beforePattern.size(), c.beforeItems);
            // Holds for the row with x as its flag too, so the default is exact case.
            EXPECT_TRUE(finder.Rules()[0]->beforeExactCase);
            EXPECT_EQ(finder.Rules()[0]->label, u"Mr");
        }
    }
}

TEST_F(UserSentenceEndFinderTest, RuleWithoutBeforeItemsIsNotTaken) {
    // A rule needs a before item that survives loading: the count may be 0 from the start, or fall
    // to 0 once kinds 21 and 22 are dropped. Items after the split do not make up for it.
    const struct {
        std::u16string line;
    } cases[] = {
        {u"1\t1\tnothing\t1\t0\t\t1\t0\t1\n"},
        {u"1\t1\tblanks\t1\t2\t21\t \t22\t\t\t1\t0\t1\n"},
        {u"1\t1\tafter only\t1\t0\t\t1\t1\t23\tMr\t1\n"},
        {u"1\t1\tends nothing\t1\t1\t21\t \t\t1\t0\t0\n"},
    };
    for (const auto& c : cases) {
        UserSentenceEndFinder finder;
        std::vector<std::string> traces;
        finder.SetTrace([&](const std::string& line) { traces.push_back(line); });
        RuleLoadCounts counts;
        EXPECT_EQ(finder.LoadFromBytes(RuleFileBytes(u"#\n" + c.line), &counts), 0);
        EXPECT_EQ(counts.rejected, 1);
        EXPECT_EQ(traces, (std::vector<std::string>{
                              "SKIP\tUSEF_LoadEntries[line:1]\n",
                              "ERROR\tUSEF_LoadEntries/_USEF_InsertEntry[line:2]\n"}));
    }
}

TEST_F(UserSentenceEndFinderTest, MatchingWalks) {
    // By index: a 0, b 1, blank 2, a 3, b 4, c 5.
    const auto tokens = Tokens({{kWord, u"a"}, {kWord, u"b"}, {kSpace, u" "}, {kWord, u"a"},
                                {kWord, u"b"}, {kWord, u"c"}});
    const USEFPattern ab = {{kWord, u"a"}, {kWord, u"b"}};
    const USEFPattern c = {{kWord, u"c"}};
    // The forward walk returns the index behind the match. From 0 the pair ends at 2; from 1 the
    // next pair is at 3 and 4, which gives 5. No match, or a start beyond the list, gives -1.
    EXPECT_EQ(USEFMatchForward(texts, tokens, 0, ab, true), 2);
    EXPECT_EQ(USEFMatchForward(texts, tokens, 1, ab, true), 5);
    EXPECT_EQ(USEFMatchForward(texts, tokens, 4, ab, true), -1);
    EXPECT_EQ(USEFMatchForward(texts, tokens, 99, ab, true), -1);
    // The last a b, counted from its start to the end: 3 tokens.
    EXPECT_EQ(USEFMatchBackward(texts, tokens, 0, ab, true), 3);
    // The backward walk counts its start from the end. Leaving out 2 tokens removes c and the last
    // b, so the pair at index 0 is the last one left, 6 tokens from the end.
    EXPECT_EQ(USEFMatchBackward(texts, tokens, 2, ab, true), 6);
    // Unlike the backward walk, this one does not search: c stands at the end, so a b fails until
    // that one token is left out.
    EXPECT_EQ(USEFMatchAtEnd(texts, tokens, 0, ab, true), -1);
    EXPECT_EQ(USEFMatchAtEnd(texts, tokens, 1, ab, true), 3);
    EXPECT_EQ(USEFMatchAtEnd(texts, tokens, 0, c, true), 1);
    // Leaving out 7 of 6 tokens gives -1.
    EXPECT_EQ(USEFMatchAtEnd(texts, tokens, 7, c, true), -1);
}

TEST_F(UserSentenceEndFinderTest, ReloadingReplacesTheRules) {
    UserSentenceEndFinder finder;
    ASSERT_EQ(finder.LoadFromBytes(RuleFileBytes(kMrSplits + kEtcDoesNotEnd)), 2);
    // The second load must not append: etc was at index 1 after the first load and has to be at
    // index 0 now.
    EXPECT_EQ(finder.LoadFromBytes(RuleFileBytes(kEtcDoesNotEnd, true)), 1);
    EXPECT_EQ(finder.Rules()[0]->label, u"etc");
    EXPECT_EQ(finder.Rules()[0]->note, u"note");
    EXPECT_EQ(finder.RuleCount(), 1u);
}

}  // namespace
}  // namespace pennaro
