/*
 * Checks the word lists and idiom groups that a compiled dictionary offers by interface name,
 * running the same expectations over the 4.0 and 5.0 formats. Lists builds one small dictionary
 * whose headwords differ in letter case, periods, spaces and marks; a test opens it, fetches an
 * interface through Get and asks it about words that should and should not match. The closing
 * table test needs no dictionary and checks the mapping from a character to its idiom group
 * directly.
 */
#include "engine/ej/compiled/WordListInterfaces.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ej/compiled/tests/CompiledFixture.h"
#include "engine/ej/data/CategoryNames.h"

namespace pennaro {
namespace {

using namespace testing;

// The cast gives null both for a name the dictionary does not know and for an object of another
// type, so one check covers both. ASSERT macros need a void function, hence EXPECT with the name
// in the message.
template <class Interface>
Interface* Get(const Dictionary_EX& dictionary, const char* name) {
    auto* found = dynamic_cast<Interface*>(dictionary.GetInterface(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

FixtureFinePOS Marked(bool cannotBegin, bool cannotEnd, bool both) {
    FixtureFinePOS fp;
    fp.cannotBegin = cannotBegin;
    fp.cannotEnd = cannotEnd;
    fp.cannotBeginAndEnd = both;
    return fp;
}

// The entries come in near pairs, such as "May" and "may" or "U.S.A." and "U. S.", so that one
// property at a time decides an answer. The marks sit on different members of the "May" pair:
// cannotBegin on the capital one, the other two on the small one.
FixtureDictionary Lists(CompiledFormatVersion version) {
    FixtureDictionary d;
    d.version = version;
    FixtureFinePOS article;
    article.pos = CategoryCodeOfName("ART");
    FixtureFinePOS noun;
    noun.pos = CategoryCodeOfName("N");
    d.entries = {
        {"May", {FixtureFinePOS{}, Marked(true, false, false)}},  // 0
        {"may", {Marked(false, true, true)}},                     // 1
        {"a.m.", {FixtureFinePOS{}}},                             // 2
        {"Inc. Ltd", {FixtureFinePOS{}}},                         // 3
        {"A B.", {FixtureFinePOS{}}},                             // 4
        {"U.S.A.", {FixtureFinePOS{}}},                           // 5
        {"U. S.", {FixtureFinePOS{}}},                            // 6
        {"the", {noun, article}},                                 // 7
        {"Paris", {noun}},                                        // 8
        {"paris", {noun}},                                        // 9
    };
    // Each key names its entry by position in d.entries, as numbered above, so inserting or moving
    // an entry means renumbering here.
    d.keys = {{"A B.", 4}, {"a.m.", 2}, {"Inc. Ltd", 3}, {"May", 0}, {"may", 1},
              {"paris", 9}, {"Paris", 8}, {"the", 7}, {"U. S.", 6}, {"U.S.A.", 5}};
    // Sorted and lower-case as the compiler writes them.
    d.grammaticalForms = {"about", "of", "the", "\x83\x41"};
    return d;
}

// Holds no state; it carries the format version that each TEST_P body reads with GetParam.
class WordListsBothVersions : public ::testing::TestWithParam<CompiledFormatVersion> {};

TEST_P(WordListsBothVersions, SentenceMarksWithTheSmallFirstRule) {
    Dictionary_EX dictionary = OpenFixtureDictionary(Lists(GetParam()));
    auto* cannotBegin = Get<CannotBeginSentInterface_>(dictionary, "CannotBeginSentInterface_");
    // Only "May" has the mark: a word in small letters needs a small headword.
    EXPECT_FALSE(cannotBegin->Contains("may"));
    // The mark is on the second of the two parts of speech of "May", so one marked part of speech
    // is enough.
    EXPECT_TRUE(cannotBegin->Contains("May"));
    EXPECT_TRUE(cannotBegin->Contains("MAY"));
    EXPECT_FALSE(cannotBegin->Contains("june"));
    auto* cannotEnd = Get<CannotEndSentInterface_>(dictionary, "CannotEndSentInterface_");
    EXPECT_TRUE(cannotEnd->Contains("may"));
    // The rule works one way: a word with a capital also accepts the small headword, so "May"
    // finds the mark that "may" carries.
    EXPECT_TRUE(cannotEnd->Contains("May"));
    EXPECT_FALSE(cannotEnd->Contains("a.m."));
    // Get reports a missing interface as a failure, so this list is requested in the 5.0 run
    // alone.
    if (GetParam() == CompiledFormatVersion::k50) {
        auto* both = Get<CannotBeginAndEndSentInterface_>(dictionary, "CannotBeginAndEndSentInterface_");
        EXPECT_TRUE(both->Contains("may"));
        EXPECT_FALSE(both->Contains("the"));
    }
}

TEST_P(WordListsBothVersions, HeadwordsWithPeriods) {
    Dictionary_EX dictionary = OpenFixtureDictionary(Lists(GetParam()));
    auto* period = Get<CanUseUpPeriodInterface_>(dictionary, "CanUseUpPeriodInterface_");
    EXPECT_TRUE(period->Contains("a.m."));
    EXPECT_TRUE(period->Contains("Inc. Ltd"));
    // A final period does not suffice: "A B." is refused, while "Inc. Ltd", with its period
    // inside, is accepted. "nothing." has a period too but is no headword.
    EXPECT_FALSE(period->Contains("A B."));
    EXPECT_FALSE(period->Contains("May"));
    EXPECT_FALSE(period->Contains("nothing."));
    auto* single = Get<SingleWordsWithPeriodsInterface_>(dictionary, "SingleWordsWithPeriodsInterface_");
    EXPECT_TRUE(single->Contains("U.S.A."));
    // The space decides here: "U. S." and "Inc. Ltd" contain periods but are more than one word.
    EXPECT_FALSE(single->Contains("U. S."));
    EXPECT_FALSE(single->Contains("Inc. Ltd"));
}

TEST_P(WordListsBothVersions, LowerCaseAndGrammaticalWords) {
    Dictionary_EX dictionary = OpenFixtureDictionary(Lists(GetParam()));
    auto* lower = Get<LowerCaseWordsInterface_>(dictionary, "LowerCaseWordsInterface_");
    EXPECT_TRUE(lower->Contains("PARIS"));  // "paris" exists in small letters
    EXPECT_TRUE(lower->Contains("may"));
    EXPECT_FALSE(lower->Contains("U.S.A."));
    // The compiled list is the file's sorted array, searched lower-cased.
    auto* grammatical =
        Get<GrammaticalFormWordsInterface_>(dictionary, "GrammaticalFormWordsInterface_");
    EXPECT_TRUE(grammatical->Contains("OF"));
    EXPECT_TRUE(grammatical->Contains("The"));
    EXPECT_TRUE(grammatical->Contains("about"));
    // The second byte, 0x41, is also the code of "A". Folding byte by byte would search for 0x83
    // 0x61 and miss, so lower-casing has to treat the two bytes as one character.
    EXPECT_TRUE(grammatical->Contains("\x83\x41"));
    EXPECT_FALSE(grammatical->Contains("\x83\x61"));
    // "o" is the beginning of "of", so the whole word must match. "zz" falls between "the" and the
    // 0x83 entry in unsigned byte order, and the empty word sorts before every entry.
    EXPECT_FALSE(grammatical->Contains("o"));
    EXPECT_FALSE(grammatical->Contains("zz"));
    EXPECT_FALSE(grammatical->Contains(""));
}

TEST_P(WordListsBothVersions, GrammaticalFormLookupList) {
    // The list kind that other dictionaries make on themselves: articles,
    // prepositions and conjunctions found by lookup.
    Dictionary_EX dictionary = OpenFixtureDictionary(Lists(GetParam()));
    // Built straight on the dictionary body instead of being fetched by name. "the" lists its noun
    // reading before the article, so the search has to look beyond the first part of speech.
    GrammaticalFormWordsInterface_Lookup list(dictionary.Body());
    EXPECT_TRUE(list.Contains("the"));
    EXPECT_FALSE(list.Contains("Paris"));
    EXPECT_FALSE(list.Contains("absent"));
    // A word of 300 bytes, far longer than any headword here, must end as an ordinary miss.
    EXPECT_FALSE(list.Contains(std::string(300, 't').c_str()));
}

TEST_P(WordListsBothVersions, IdiomGroups) {
    FixtureDictionary d = Lists(GetParam());
    // The groups have to be assigned before they are indexed. The number in each pair is the
    // zero-based position of the group's mark in the text: in "e.g." the period at 3, in "Yahoo!?"
    // the question mark at 6, in "[sic]" the bracket at 4.
    d.idioms = FixtureIdiomGroups{};
    (*d.idioms)[0] = {{"a.m.", 1}, {"e.g.", 3}};
    (*d.idioms)[1] = {{"Yahoo!?", 6}};
    (*d.idioms)[7] = {{"[sic]", 4}};
    Dictionary_EX dictionary = OpenFixtureDictionary(d);
    auto* idioms = Get<AlmightyIdiomInterface_>(dictionary, "AlmightyIdiomInterface_");
    EXPECT_EQ(dictionary.GetInterface("AlmightyIdiomInterface_"), idioms);
    const IdiomGroup* periods = idioms->GetGroup(0);
    ASSERT_NE(periods, nullptr);
    EXPECT_EQ(*periods, (IdiomGroup{{"a.m.", 1}, {"e.g.", 3}}));
    // Repeated calls return the same address, which the pointer comparisons below rely on.
    EXPECT_EQ(idioms->GetGroup(0), periods);
    // A group without idioms is an empty list, whereas null, as for "a" below, means that the
    // character belongs to no group.
    EXPECT_TRUE(idioms->GetGroup(2)->empty());
    EXPECT_EQ(idioms->GetGroupForPunctuation(u"\uFF1F"), idioms->GetGroup(1));
    EXPECT_EQ(idioms->GetGroupForPunctuation(u"]"), idioms->GetGroup(7));
    EXPECT_EQ(idioms->GetGroupForPunctuation(u"a"), nullptr);
}

// TEST_P bodies run only once values are supplied here. The lambda returns the suffix of each test
// name, which may hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Versions, WordListsBothVersions,
                         ::testing::Values(CompiledFormatVersion::k40, CompiledFormatVersion::k50),
                         [](const auto& info) {
                             return info.param == CompiledFormatVersion::k40 ? "v40" : "v50";
                         });

TEST(IdiomGroupOfCharacterTest, Table) {
    struct Case {
        char16_t c;
        int group;
    };
    // Full-width forms share the group of their ASCII marks. The dashes are no unbroken range,
    // since 0x2016 between 0x2015 and 0x2022 has no group, and of the brackets the closing ones
    // count while "(" gives -1.
    for (const Case c : {Case{u'.', 0}, Case{0xFF0E, 0}, Case{u'?', 1}, Case{0xFF1F, 1}, Case{u'!', 2},
                         Case{0xFF01, 2}, Case{u'-', 3}, Case{0x2010, 3}, Case{0x2015, 3},
                         Case{0x2016, -1}, Case{0x2022, 3}, Case{0x2023, 3}, Case{0xFF0D, 3},
                         Case{u'"', 4}, Case{0x201C, 4}, Case{0x201D, 4}, Case{0xFF02, 4},
                         Case{u'\'', 5}, Case{0x02BC, 5}, Case{0x2018, 5}, Case{0x2019, 5},
                         Case{0xFF07, 5}, Case{0xFF40, 5}, Case{u')', 6}, Case{0xFF09, 6},
                         Case{u']', 7}, Case{0xFF3D, 7}, Case{u'(', -1}, Case{u'a', -1}})
        EXPECT_EQ(IdiomGroupOfCharacter(c.c), c.group) << static_cast<int>(c.c);
}

}  // namespace
}  // namespace pennaro
