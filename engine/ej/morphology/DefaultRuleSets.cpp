#include "engine/ej/morphology/AffixRules.h"
#include "engine/ej/morphology/DictionaryIds.h"
#include "engine/ej/morphology/RewritingDictionary.h"
#include "engine/ej/morphology/SourceMorphology.h"

namespace pennaro {

// User dictionaries hold punctuation itself where the pipeline has tokens;
// technical dictionaries hold multi-word terms whose first word takes the
// plural; every dictionary gets hyphens, prefixes, spelling variants,
// suffixes and the case rule, in that order.
std::vector<RuleSet> RewritingDictionary_EX_Rep::DefaultRuleSets(const Dictionary_EX& dictionary,
                                                                 const MorphologyTableSet& tables) {
    std::vector<RuleSet> sets;
    if (IsUserDictionaryId(dictionary)) sets.push_back(RuleSet(new ZXJRewriter_EX_RewriterRuleSetRep(tables)));
    else if (IsTechnicalDictionaryId(dictionary)) sets.push_back(MakeAffixRuleSet(tables, AffixTable::kFirstWord));
    sets.push_back(RuleSet(new HyphenRewriter_EX_RewriterRuleSetRep));
    sets.push_back(MakeAffixRuleSet(tables, AffixTable::kPrefix));
    sets.push_back(RuleSet(new Morphology_E_Source_RewriterRuleSetRep(tables)));
    sets.push_back(MakeAffixRuleSet(tables, AffixTable::kSuffix));
    sets.push_back(RuleSet(new CaseMatchingAcceptor_EX_RewriterRuleSetRep));
    return sets;
}

}  // namespace pennaro
