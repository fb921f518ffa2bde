/*
 * Checks inflected forms from two sources: spelling rules alone, and a dictionary whose entries
 * are tied to a leader, with the rules as fallback. The two tables call MakeRegularInflection
 * directly, so irregular words get regular forms there. The fixture tests build small groups of
 * forms and ask MakeInflection, which looks for a fitting member before it applies a rule.
 * FindDictionaryInflection shows the lookup without that fallback.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/ej/morphology/InflectedForms.h"
#include "engine/common/RegularInflection.h"
#include "engine/ej/morphology/tests/MorphologyFixtures.h"

namespace pennaro {
namespace {

using namespace testing;

TEST(RegularInflection, Table) {
    // In the rows, kinds 3 and 6 give -s forms, 5 and 8 -ed forms, 7 the -ing form, 23 the
    // comparative and 24 the superlative. In a phrase the place of the ending depends on the kind:
    // "look up" changes its first word, "bill of lading" its last. Kind 9 keeps trailing blanks,
    // while kind 1 removes them.
    struct Case {
        const char* word;
        int kind;
        const char* expected;
    } cases[] = {
        {"box", 3, "boxes"},       {"fly", 3, "flies"},        {"play", 3, "plays"},
        {"church", 6, "churches"}, {"go", 6, "goes"},          {"bill of lading", 3, "bill of ladings"},
        {"stop", 5, "stopped"},    {"plan", 8, "planned"},     {"big", 23, "bigger"},
        {"visit", 5, "visited"},   {"open", 5, "opened"},      {"offer", 5, "offered"},
        {"show", 5, "showed"},     {"fix", 5, "fixed"},        {"play", 5, "played"},
        {"make", 5, "maked"},      {"try", 8, "tried"},        {"look up", 5, "looked up"},
        {"stop", 7, "stopping"},   {"make", 7, "making"},      {"see", 7, "seeing"},
        {"look up", 7, "looking up"}, {"fast", 23, "faster"},  {"fast", 24, "fastest"},
        {"happy", 23, "happier"},  {"happy", 24, "happiest"},  {"large", 23, "larger"},
        {"beautiful", 23, "more beautiful"}, {"simple", 24, "most simple"},
        {"good deal", 23, "more good deal"}, {"walk", 4, "walk"}, {"walk  ", 9, "walk  "},
        {"walk  ", 1, "walk"},     {"x", 3, "xs"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeRegularInflection(c.word, c.kind), c.expected) << c.word << " " << c.kind;
}

// Spelling rules, each against the form a dictionary gives. Every row is
// also checked capitalised and in capitals: the word keeps its letters and an
// all-capital word takes a capital ending.
TEST(RegularInflection, SpellingRulesInEveryCase) {
    // The rows pair words that look alike but differ in stress or in the letter before the ending:
    // "admit" doubles its "t" and "visit" does not, "echo" takes -es and "radio" only -s. Changing
    // one rule should be checked against both sides of such a pair.
    struct Case {
        const char* word;
        int kind;
        const char* expected;
    } cases[] = {
        // -ie, -ee, -ye, -oe before -ing
        {"die", 7, "dying"}, {"lie", 7, "lying"}, {"tie", 7, "tying"}, {"tie", 5, "tied"},
        {"see", 7, "seeing"}, {"agree", 7, "agreeing"}, {"agree", 5, "agreed"},
        {"dye", 7, "dyeing"}, {"eye", 7, "eyeing"}, {"hoe", 7, "hoeing"}, {"toe", 7, "toeing"},
        {"toe", 3, "toes"}, {"make", 7, "making"},
        // final stressed consonants
        {"stop", 5, "stopped"}, {"stop", 7, "stopping"}, {"quit", 7, "quitting"}, {"quit", 5, "quitted"},
        {"admit", 5, "admitted"}, {"occur", 7, "occurring"}, {"prefer", 8, "preferred"},
        {"begin", 7, "beginning"}, {"control", 5, "controlled"}, {"forget", 7, "forgetting"},
        {"visit", 5, "visited"}, {"limit", 5, "limited"}, {"offer", 5, "offered"}, {"open", 7, "opening"},
        {"big", 23, "bigger"}, {"hot", 24, "hottest"}, {"fast", 23, "faster"},
        // -c before -ed and -ing
        {"panic", 5, "panicked"}, {"picnic", 7, "picnicking"}, {"mimic", 8, "mimicked"},
        {"panic", 6, "panics"},
        // -y after a vowel or a consonant
        {"play", 5, "played"}, {"play", 3, "plays"}, {"try", 5, "tried"}, {"try", 6, "tries"},
        {"try", 7, "trying"}, {"fly", 3, "flies"}, {"happy", 23, "happier"}, {"gray", 24, "grayest"},
        // -x, -z, -ss, -sh, -ch
        {"box", 3, "boxes"}, {"fix", 5, "fixed"}, {"fix", 7, "fixing"}, {"quiz", 3, "quizzes"},
        {"quiz", 5, "quizzed"}, {"buzz", 6, "buzzes"}, {"waltz", 3, "waltzes"}, {"pass", 6, "passes"},
        {"pass", 5, "passed"}, {"wish", 6, "wishes"}, {"church", 3, "churches"}, {"watch", 7, "watching"},
        // -o after a consonant or a vowel
        {"go", 6, "goes"}, {"echo", 3, "echoes"}, {"hero", 3, "heroes"}, {"radio", 3, "radios"},
        {"zoo", 3, "zoos"},
    };
    // Needs a word that is not empty. The cast to unsigned char is required because toupper is
    // undefined for negative values.
    auto capitalised = [](std::string s) {
        s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
        return s;
    };
    auto capitals = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeRegularInflection(c.word, c.kind), c.expected) << c.word << " " << c.kind;
        // The same change of case is applied to the word and to the expected form: "die" with kind
        // 7 has to give "dying", "Dying" and "DYING".
        EXPECT_EQ(MakeRegularInflection(capitalised(c.word), c.kind), capitalised(c.expected))
            << c.word << " " << c.kind;
        EXPECT_EQ(MakeRegularInflection(capitals(c.word), c.kind), capitals(c.expected))
            << c.word << " " << c.kind;
    }
    // Forms with "more" and "most" cannot go into the table: capitalising the expected text would
    // give "More beautiful", but the capital stays on the adjective. The added word is in capitals
    // only when the whole word is.
    EXPECT_EQ(MakeRegularInflection("Beautiful", 23), "more Beautiful");
    EXPECT_EQ(MakeRegularInflection("BEAUTIFUL", 24), "MOST BEAUTIFUL");
    // A word of mixed case is not an all-capital word, so the ending stays small.
    EXPECT_EQ(MakeRegularInflection("iPod", 3), "iPods");
}

class Inflections : public ::testing::Test {
protected:
    // Builds an entry with one fine part of speech and returns it, so that it can serve as the
    // leader of later forms or be given a leader itself. Only the first feature string is filled.
    FinePOS_EX Add(const char* headword, const char* category, const char* features, int weight = 0) {
        Entry_EX e = dictionary.AddEntry(headword);
        FinePOS_EX fp = e.AddFinePOS();
        fp.SetPOS(CategoryCode(category));
        fp.SetFinePOSWeight(weight);
        FeatureStrings s;
        CopyFeatureString(s.fields[0], features);
        fp.SetFeatureStrings(s);
        return fp;
    }
    Dictionary_EX dictionary = MakeTemporaryDictionary();
};

TEST_F(Inflections, FormsFromCFGroups) {
    // The first entry of a group is its leader, the form that is looked up; the other forms point
    // to it through SetCFLeader and differ in their feature strings.
    FinePOS_EX child = Add("child", "N", "SSSC1101110M0__");
    Add("children", "N", "PPPC1100120M0__").SetCFLeader(child);
    FinePOS_EX go = Add("go", "VI01", "P1I0__0000");
    Add("went", "VI01", "C2_0__0000").SetCFLeader(go);
    Add("gone", "VI01", "C__D__0000").SetCFLeader(go);
    Add("goes", "VI01", "S1____0000").SetCFLeader(go);

    EXPECT_EQ(MakeInflection("child", 3, dictionary), "children");
    // The stored form is in small letters; the capital of the requested word is carried over to
    // it.
    EXPECT_EQ(MakeInflection("Child", 3, dictionary), "Children");
    EXPECT_EQ(MakeInflection("go", 5, dictionary), "went");   // the one past form, another first letter
    EXPECT_EQ(MakeInflection("Go", 5, dictionary), "Went");
    EXPECT_EQ(MakeInflection("go", 8, dictionary), "gone");
    EXPECT_EQ(MakeInflection("go", 6, dictionary), "goes");
    EXPECT_EQ(MakeInflection("go", 7, dictionary), "going");  // no form: by rule
    EXPECT_EQ(MakeInflection("go", 4, dictionary), "go");
    // The group of "child" offers a plural only, so the past falls back on the spelling rule.
    EXPECT_EQ(MakeInflection("child", 5, dictionary), "childed");  // nouns give no past
    // An empty word is accepted and yields the bare ending.
    EXPECT_EQ(MakeInflection("", 3, dictionary), "s");
    // The dictionary search alone returns an empty string when the group has no such form, and no
    // rule steps in.
    EXPECT_EQ(FindDictionaryInflection("go", 23, dictionary), "");
}

TEST_F(Inflections, SeveralFormsAndWeights) {
    // Two plural members: the longer wins when it is longer than the word.
    FinePOS_EX fish = Add("fish", "N", "SSSC");
    Add("fishes", "N", "PPPC").SetCFLeader(fish);
    Add("fish", "N", "PPPC").SetCFLeader(fish);
    // The longer form wins although the shorter one was added after it.
    EXPECT_EQ(MakeInflection("fish", 3, dictionary), "fishes");
    // Two members under other first letters: neither is taken.
    FinePOS_EX be = Add("be", "VI01", "P1I0");
    Add("was", "VI01", "S2_0").SetCFLeader(be);
    Add("were", "VI01", "P2_0").SetCFLeader(be);
    // A single form with another first letter, such as "went" for "go", is accepted; with "was"
    // and "were" the choice is open, so the rule makes "bed" from "be".
    EXPECT_EQ(MakeInflection("be", 5, dictionary), "bed");
    // Two leaders with forms: the heavier leader's form wins.
    FinePOS_EX light = Add("ox", "N", "SSSC", -2304);
    Add("oxs", "N", "PPPC").SetCFLeader(light);
    // Both weights are negative, and -815 is the heavier. The lighter leader was added first, so a
    // result of "oxen" shows that weight decides and not order.
    FinePOS_EX heavy = Add("ox", "N", "SSSC", -815);
    Add("oxen", "N", "PPPC").SetCFLeader(heavy);
    EXPECT_EQ(MakeInflection("ox", 3, dictionary), "oxen");
    // A form with a space for a word without one falls through to the rule.
    FinePOS_EX mouse = Add("mouse", "N", "SSSC");
    Add("mouse pads", "N", "PPPC").SetCFLeader(mouse);
    // "mouse pads" belongs to the group but is a phrase, so it is passed over and the rule adds
    // its "s".
    EXPECT_EQ(MakeInflection("mouse", 3, dictionary), "mouses");
}

}  // namespace
}  // namespace pennaro
