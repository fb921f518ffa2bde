/*
 * Checks how a learning key is built from a paraphrase and how keys are ordered. The first test
 * builds each paraphrase in a dictionary and compares the three texts of its key; the other two
 * start from hand-written keys. Order and equality rest on the joined text, so where a slash falls
 * between the parts makes no difference, and a LearnedValues map must follow the same rule.
 */
#include <gtest/gtest.h>

#include "engine/ej/learning/LearningKey.h"
#include "engine/ej/learning/tests/LearningFixtures.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

// In these rows a feature that starts with a capital, a brace or a kanji stays out of the source
// text, and the rest follow the headword joined by slashes: "Ab", "cd", "ef" on "set" give
// "setcd/ef". The first feature goes into sourceFeatures either way.
TEST(MakeLearningKey, BuildsTheThreeTextsOfAFinePOSAndParaphrase) {
    const struct {
        std::string headword;
        int category;
        std::string features[3];
        std::int32_t serial;
        LearningKey key;
    } rows[] = {
        {"set", 22, {"a1", "b2", "c3"}, 1, {u"seta1/b2/c3", u"N/a1", u"1"}},
        {"set", 22, {"tr", "", "Xy"}, 2, {u"settr", u"N/tr", u"2"}},
        {"set", 22, {"", "", ""}, 3, {u"set", u"N/", u"3"}},
        {"set", 22, {"Ab", "cd", "ef"}, 4, {u"setcd/ef", u"N/Ab", u"4"}},
        {"run", 3, {"", "z", "{x"}, -5, {u"runz", u"ADJ/", u"-5"}},
        {"x", 22, {"", "", ""}, -2147483647 - 1, {u"x", u"N/", u"-2147483648"}},
        {test::Sjis("銀行"), 22, {test::Sjis("名詞"), "", ""}, 0, {u"銀行", u"N/名詞", u"0"}},
        {"odd", 5000, {"", "", ""}, 6, {u"odd", u"/", u"6"}},  // a code without a name
    };
    for (const auto& row : rows) {
        // A new dictionary for each row keeps the four "set" rows from gathering under one entry.
        const Dictionary_EX dictionary = MakeTemporaryDictionary();
        const Paraphrase_EX paraphrase =
            test::AddLearnable(dictionary, row.headword, row.category, row.features[0],
                               row.features[1], row.features[2], row.serial);
        const LearningKey key = MakeLearningKey(paraphrase.GetFinePOS(), paraphrase);
        EXPECT_EQ(key.sourceText, row.key.sourceText);
        EXPECT_EQ(key.sourceFeatures, row.key.sourceFeatures);
        EXPECT_EQ(key.translationKey, row.key.translationKey);
    }
}

TEST(LearningKeyOrder, ComparesJoinedTextsByUnsignedUnitsPrefixFirst) {
    const struct {
        LearningKey a;
        LearningKey b;
        int order;
    } rows[] = {
        {{u"a/b", u"c", u"1"}, {u"a", u"b/c", u"1"}, 0},  // equal joined texts
        {{u"a", u"b", u"1"}, {u"a", u"b", u"1"}, 0},
        {{u"a", u"b", u"1"}, {u"a", u"b", u"12"}, -1},     // prefix first
        {{u"a", u"", u""}, {u"a", u"", u"x"}, -1},
        {{u"ab", u"", u""}, {u"a", u"", u""}, 1},          // "ab//" after "a//"
        {{u"a", u"z", u"1"}, {u"aa", u"", u""}, -1},       // "/" (0x2F) before "a"
        {{u"\uFF21", u"", u""}, {u"\u00C1", u"", u""}, 1},  // unsigned, not by locale
        {{u"\U0001F600", u"", u""}, {u"\uFFFD", u"", u""}, -1},  // a surrogate unit is smaller
        {{u"B", u"", u""}, {u"a", u"", u""}, -1},          // case-sensitive
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CompareLearningKeys(row.a, row.b), row.order)
            << ::testing::PrintToString(row.a.JoinedText());
        EXPECT_EQ(CompareLearningKeys(row.b, row.a), -row.order);
        EXPECT_EQ(row.a.JoinedText() == row.b.JoinedText(), row.order == 0);
    }
}

TEST(LearningKeyOrder, KeysWithEqualJoinedTextsAreOneMapEntry) {
    LearnedValues values;
    // The first two keys both join to a/b/c/1, so the second assignment replaces 0.5 with 0.25;
    // a/b/c/2 is a separate entry and sorts after it.
    values[{u"a/b", u"c", u"1"}] = 0.5f;
    values[{u"a", u"b/c", u"1"}] = 0.25f;
    values[{u"a", u"b/c", u"2"}] = 0.75f;
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values.begin()->second, 0.25f);
}

}  // namespace
}  // namespace pennaro
