/*
 * Checks affix handling from the bottom up: matching one suffix pattern, applying one rule,
 * running the rule sets built from the shipped tables, and walking the raw matches. The first two
 * tests build their own patterns and rules. The later ones depend on the contents of the shipped
 * tables, so their expected lists, counts and positions change with that data.
 */
#include "engine/ej/morphology/AffixRules.h"

#include <gtest/gtest.h>

#include "engine/ej/morphology/tests/MorphologyFixtures.h"

namespace pennaro {
namespace {

using namespace testing;

TEST(MatchSuffixPattern, ClassesAndLimits) {
    // Capital letters in a pattern stand for classes, and the replacement puts the matched
    // character back: in "plays" V takes the "a", so "Vy" gives "ay" after "pl". A repeated C must
    // match the same letter twice, which lets "stopping" lose one "p".
    struct Case {
        const char* word;
        const char* pattern;
        const char* replacement;
        int minimum;
        std::size_t buffer;
        const char* expected;  // null: no match
    } cases[] = {
        {"plays", "Vys", "Vy", 0, 160, "play"},
        {"boxes", "xes", "x", 0, 160, "box"},
        {"BOXES", "xes", "x", 0, 160, "BOx"},  // replacements are copied as written
        {"glass", "ss", "xxjxxj", 0, 160, "glaxxjxxj"},
        {"flies", "Vys", "Vy", 0, 160, nullptr},  // i-e-s: "e" is no "y"
        {"stopping", "CCing", "C", 0, 160, "stop"},
        {"stopting", "CCing", "C", 0, 160, nullptr},  // the two Cs differ
        {"traveling", "Vling", "Vlling", 0, 160, "travelling"},
        {"bits", "Ds", "D!", 0, 160, "bit!"},
        {"s", "ss", "", 0, 160, nullptr},           // pattern longer than the word
        {"cactuses", "Cuses", "Ci", 6, 160, nullptr},  // stem of 3 below 6
        {"abcdefgh", "h", "xyz", 0, 10, nullptr},   // 7 + 3 + 1 > 10
        {"abcdefgh", "h", "xy", 0, 10, "abcdefgxy"},
    };
    for (const auto& c : cases) {
        std::string out;
        const bool matched = MatchSuffixPattern(out, c.buffer, c.word, c.replacement, c.pattern, c.minimum);
        EXPECT_EQ(matched, c.expected != nullptr) << c.word << " " << c.pattern;
        // The text is compared only after a match, so the rows without one say nothing about what
        // is left in `out`.
        if (matched && c.expected) {
            EXPECT_EQ(out, c.expected) << c.word;
        }
    }
}

TEST(ApplyAffixRule, PrefixesKeepTheCapital) {
    // The third field is true for this prefix rule and false for the suffix rule below. Removing
    // "Re" from "Remake" passes the capital on to the "m".
    AffixRule re{0, true, true, "", "re"};
    EXPECT_EQ(ApplyAffixRule(re, "Remake"), "Make");
    EXPECT_EQ(ApplyAffixRule(re, "remake"), "make");
    EXPECT_EQ(ApplyAffixRule(re, "REMAKE"), "MAKE");
    EXPECT_EQ(ApplyAffixRule(re, "re"), "");  // an empty result does not apply
    EXPECT_EQ(ApplyAffixRule(re, "make"), "");
    // An overlong word is refused with the same empty result as a rule that does not fit.
    EXPECT_EQ(ApplyAffixRule(re, "re" + std::string(81, 'a')), "");
    AffixRule s{0, true, false, "", "s"};
    EXPECT_EQ(ApplyAffixRule(s, "cats"), "cat");
    EXPECT_EQ(ApplyAffixRule(s, "s"), "");
}

// Lists the candidates in the order the rule set yields them, repeats included. The trivial
// acceptor and the null callback keep filtering out of the picture, and the word itself comes
// first.
std::vector<std::string> Candidates(AffixTable table, const std::string& word) {
    RuleSet set = MakeAffixRuleSet(ShippedTables(), table);
    std::vector<std::string> words;
    for (auto it = set.Get()->Apply({word, MakeTrivialAcceptor()}, nullptr); !it.AtEnd(); it.Advance())
        words.push_back(it.Current().word);
    return words;
}

TEST(AffixRuleSets, EachGroupYieldsAtMostOneStem) {
    using V = std::vector<std::string>;
    // Groups 1 to 5 (the plural classes), then the regular plural (group 7).
    EXPECT_EQ(Candidates(AffixTable::kSuffix, "boxes"), (V{"boxes", "box", "box", "box", "box", "box", "box"}));
    EXPECT_EQ(Candidates(AffixTable::kSuffix, "classes"),
              (V{"classes", "class", "class", "class", "class", "class", "class"}));
    // Only the last candidate is checked here, so earlier groups may yield other stems without
    // failing the test.
    EXPECT_EQ(Candidates(AffixTable::kSuffix, "analyses").back(), "analysis");
    EXPECT_EQ(Candidates(AffixTable::kSuffix, "wolves").back(), "wolf");
    EXPECT_EQ(Candidates(AffixTable::kSuffix, "glass"),
              (V{"glass", "glaxxjxxj", "glas", "glas", "glas", "glas", "glas"}));
    EXPECT_EQ(Candidates(AffixTable::kSuffix, "kingdom"), (V{"kingdom", "king"}));
    // Make-entry templates (ski) are not used by the rule sets.
    EXPECT_EQ(Candidates(AffixTable::kSuffix, "Kowalski"), (V{"Kowalski"}));
    // One stem per group of "re": 13 verb groups in the first run, 4 in the
    // second, and the noun group.
    V remake(19, "Make");
    // The unchanged word takes the first place, so the length is 1 + 13 + 4 + 1 = 19.
    remake[0] = "Remake";
    EXPECT_EQ(Candidates(AffixTable::kPrefix, "Remake"), remake);
}

TEST(AffixRuleSets, FirstWordRulesNeedASecondWord) {
    using V = std::vector<std::string>;
    // Only the first word loses its "s"; "lading" stays as it is.
    EXPECT_EQ(Candidates(AffixTable::kFirstWord, "bills of lading"), (V{"bills of lading", "bill of lading"}));
    EXPECT_EQ(Candidates(AffixTable::kFirstWord, "bills"), (V{"bills"}));
}

TEST(NextAffixMatch, WalksEveryMatchIncludingEntryTemplates) {
    const MorphologyTables& t = *ShippedTables().morphology;
    std::vector<std::string> stems;
    bool sawEntryTemplate = false;
    for (AffixMatch m = NextAffixMatch(t, 0, "McIntosh"); !m.stem.empty();
         m = NextAffixMatch(t, m.position, "McIntosh")) {
        // Each match counts, even when two rules leave the same stem, hence "Intosh" twice. The
        // flag tells that at least one of them was an entry template, not which.
        stems.push_back(m.stem);
        sawEntryTemplate |= m.derivation->makeEntry;
    }
    EXPECT_EQ(stems, (std::vector<std::string>{"Intosh", "Intosh"}));
    EXPECT_TRUE(sawEntryTemplate);
    AffixMatch none = NextAffixMatch(t, 0, "zzz");
    EXPECT_TRUE(none.stem.empty());
    // A failed search still returns a position, 270 with the shipped tables, so a loop has to stop
    // on the empty stem.
    EXPECT_EQ(none.position, 270u);
}

}  // namespace
}  // namespace pennaro
