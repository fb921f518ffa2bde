#include "engine/ej/morphology/AffixRules.h"
#include "engine/ej/morphology/DictionaryIds.h"
#include "engine/ej/morphology/RewritingDictionary.h"

namespace pennaro {

std::vector<RuleSet> RewritingDictionary_EX_Rep::DefaultRuleSets(const Dictionary_EX& dictionary,
                                                                 const MorphologyTableSet& tables) {
    std::vector<RuleSet> sets;
    if (IsTechnicalDictionaryId(dictionary)) sets.push_back(MakeAffixRuleSet(tables, AffixTable::kFirstWord));
    sets.push_back(MakeAffixRuleSet(tables, AffixTable::kPrefix));
    sets.push_back(MakeAffixRuleSet(tables, AffixTable::kSuffix));
    return sets;
}

}  // namespace pennaro
