/*
 * Checks MatchesPOSSetting against a table of word pairs, one playing the part of speech the user
 * set and the other a dictionary candidate. For each row the category names become codes, both
 * words go into a dictionary made for that row, and the returned entries are compared. The class
 * strings matter for prepositions, where two non-empty classes must share a bit.
 */
#include "engine/ej/lookup/PosSettingMatch.h"

#include <gtest/gtest.h>

#include "LookupFixtures.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {
namespace {

struct MatchCase {
    const char* setting;
    // Stored as field 1 of the word's feature strings. "0001" against "00011" shares bit 1 and
    // matches, "0001" against "00001" shares none, and an empty class on either side matches.
    const char* settingClass;  // second feature string
    const char* candidate;
    const char* candidateClass;
    bool matches;
};

TEST(PosSettingMatchTest, Table) {
    const MatchCase cases[] = {
        {"N", "", "N", "", true},
        {"N", "", "NP", "", true},
        {"NP", "", "N", "", true},
        {"N", "", "VT01", "", false},
        {"VT01", "", "VI01", "", true},
        {"VT01", "", "VP", "", true},
        {"VT01", "", "BE", "", false},
        {"ADJ", "", "ADJP", "", true},
        {"ADJ", "", "ADV", "", false},
        {"ADV", "", "ADVP", "", true},
        {"ADV", "", "ADJ", "", false},
        {"PP", "", "PP", "", true},
        {"PP", "", "PREP", "", false},
        {"CONJ", "", "CONJ", "", true},
        // Not among the parts of speech a setting can name.
        {"ART", "", "ART", "", false},
        {"AUX", "", "AUX", "", false},
        // Prepositions: bit 1 from character 3, bit 2 from character 4.
        {"PREP", "0001", "PREP", "0001", true},
        {"PREP", "0001", "PREP", "00001", false},
        {"PREP", "00001", "PREP", "0001", false},
        {"PREP", "0001", "PREP", "00011", true},
        {"PREP", "00011", "PREP", "00001", true},
        {"PREP", "0001", "PREP", "", true},
        {"PREP", "", "PREP", "00001", true},
        {"PREP", "0001", "N", "0001", false},
    };
    for (const MatchCase& c : cases) {
        Dictionary_EX dictionary = MakeTemporaryDictionary();
        const int settingPOS = CategoryCodeOfName(c.setting);
        const int candidatePOS = CategoryCodeOfName(c.candidate);
        // A category name without a code ends the whole test here, because a negative code must
        // not reach AddWord.
        ASSERT_GE(settingPOS, 0) << c.setting;
        ASSERT_GE(candidatePOS, 0) << c.candidate;
        const FinePOS_EX setting = AddWord(dictionary, "s", settingPOS, 0, {"", c.settingClass});
        const FinePOS_EX candidate =
            AddWord(dictionary, "c", candidatePOS, 0, {"", c.candidateClass});
        EXPECT_EQ(MatchesPOSSetting(setting, candidate), c.matches)
            << c.setting << " " << c.settingClass << " / " << c.candidate << " " << c.candidateClass;
    }
}

}  // namespace
}  // namespace pennaro
