/*
 * Decides by category name whether a dictionary sense fits a fixed part of speech, with one
 * further check for prepositions.
 */
#include "engine/ej/lookup/PosSettingMatch.h"

#include <string_view>

#include "engine/ej/data/CategoryClasses.h"
#include "engine/ej/data/CategoryNames.h"

namespace pennaro {

namespace {

// Bit 1 and bit 2 from characters 3 and 4 of the second feature string.
int PrepositionClass(const FinePOS_EX& finePOS) {
    const FeatureStrings strings = finePOS.GetFeatureStrings();
    const std::string_view field = strings.Field(1);
    int bits = 0;
    if (field.size() > 3 && field[3] == '1') bits |= 1;
    if (field.size() > 4 && field[4] == '1') bits |= 2;
    return bits;
}

// Classes run from 0 to 3, and 0 and 3 agree with everything, so the only pair that fails is 1
// against 2.
bool PrepositionClassesAgree(int a, int b) {
    return a == b || a == 3 || b == 3 || a == 0 || b == 0;
}

}  // namespace

bool MatchesPOSSetting(const FinePOS_EX& setting, const FinePOS_EX& candidate) {
    const char* listed = GetCategoryName(candidate.GetPOS());
    // A category without a name becomes an empty string, which fits no setting.
    const std::string_view name = listed ? listed : "";
    // Most cases accept any name with the given prefix, while the prepositional phrase and the
    // conjunction need the whole name.
    switch (CoarseCategoryOfPOS(setting.GetPOS())) {
        case kCoarseNoun: return name.starts_with("N");
        case kCoarseVerb: return name.starts_with("V");
        case kCoarseAdjective: return name.starts_with("ADJ");
        case kCoarsePrepositionalPhrase: return name == "PP";
        case kCoarseAdverb: return name.starts_with("ADV");
        case kCoarsePreposition:
            return name.starts_with("PREP") &&
                   PrepositionClassesAgree(PrepositionClass(setting), PrepositionClass(candidate));
        case kCoarseConjunction: return name == "CONJ";
        default: return false;
    }
}

}  // namespace pennaro
