/*
 * Looks up the learned value of a chosen sense in the dictionary that owns it and scales it into a
 * score; the same file supplies the small step towards 1.
 */
#include "engine/ej/scoring/LearningTerm.h"

#include <algorithm>

#include "engine/ej/lexicon/DictionaryInterfaces.h"

namespace pennaro {

float LearnedUseWeight(float w) { return std::min(1.0f, w + (1.0f - w) * 0.0025f); }

LearningTerm UserLearningTerm(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase) {
    LearningTerm term;
    // Every early return gives value 0 with learned false, so only the flag separates them from a
    // learned value of 0.
    if (!finePOS || !paraphrase) return term;
    Dictionary_EX dictionary = finePOS.GetEntry().GetDictionary();
    if (!dictionary) return term;
    auto* learning = dictionary.GetLearningInterface(true);
    float x = 0;
    if (!learning || !learning->GetLearned(finePOS, paraphrase, &x)) return term;
    term.value = x * 0.7f * 400.0f;
    term.learned = true;
    return term;
}

}  // namespace pennaro
