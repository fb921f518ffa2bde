/*
 * Picks a word's translations in up to two passes over its paraphrases. The second pass runs only
 * when the first took nothing, and it leaves out the test that IsExcludedChoice makes for
 * suppression. The result can still be empty, in which case GraphBuilder makes no node for that
 * lexical record.
 */
#include "engine/ej/parse/ChoiceFilter.h"

#include "engine/ej/lookup/ChoicePredicates.h"

namespace pennaro {

std::vector<Paraphrase_EX> ChooseTranslations(const SentenceAnalysis& sentence,
                                              const FinePOS_EX& finePOS) {
    std::vector<Paraphrase_EX> taken;
    const bool fallback = (sentence.flags & SentenceAnalysis::kFallbackUsed) != 0;
    // Not looked up after the fallback, where the first paraphrase is returned before any test
    // could use it.
    ChoiceLearning* const learning = fallback ? nullptr : ActiveLearningOf(finePOS);
    for (auto it = finePOS.GetParaphrases(); !it.AtEnd(); it.Advance()) {
        const Paraphrase_EX& paraphrase = it.Current();
        if (fallback) {
            taken.push_back(paraphrase);
            return taken;
        }
        if (!IsExcludedChoice(sentence, finePOS, paraphrase, learning)) taken.push_back(paraphrase);
    }
    if (!taken.empty()) return taken;
    for (auto it = finePOS.GetParaphrases(); !it.AtEnd(); it.Advance()) {
        const Paraphrase_EX& paraphrase = it.Current();
        if (!IsDomainRestricted(sentence, finePOS, paraphrase, learning) &&
            !IsDisallowedStyle(sentence, paraphrase))
            taken.push_back(paraphrase);
    }
    return taken;
}

}  // namespace pennaro
