/*
 * Tests a translation on three grounds for leaving it out: a learned value, the sentence's style
 * switches and its topic domains. IsExcludedChoice joins them and stops at the first that holds. A
 * null learning interface counts as nothing learned.
 */
#include "engine/ej/lookup/ChoicePredicates.h"

namespace pennaro {

namespace {

constexpr float kSuppressedValue = -1.0f;

bool Learned(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase, ChoiceLearning* learning,
             float* value) {
    return learning && learning->GetLearned(finePOS, paraphrase, value);
}

}  // namespace

ChoiceLearning* ActiveLearningOf(const FinePOS_EX& finePOS) {
    return finePOS.GetEntry().GetDictionary().GetLearningInterface(true);
}

bool IsDomainRestricted(const SentenceAnalysis& sentence, const FinePOS_EX& finePOS,
                        const Paraphrase_EX& paraphrase, ChoiceLearning* learning) {
    if (!paraphrase.GetParaphraseMark() || sentence.domains.AcceptsParaphrase(paraphrase))
        return false;
    // Any learned value lifts the restriction, whatever its number; a value of -1 is left to
    // IsSuppressed.
    float value = 0.0f;
    return !Learned(finePOS, paraphrase, learning, &value);
}

bool IsSuppressed(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase,
                  ChoiceLearning* learning) {
    float value = 0.0f;
    return Learned(finePOS, paraphrase, learning, &value) && value == kSuppressedValue;
}

bool IsDisallowedStyle(const SentenceAnalysis& sentence, const Paraphrase_EX& paraphrase) {
    // As an unsigned number a negative code becomes very large, so it fails the same test as 4.
    // Code 0 needs no switch; codes 1 to 3 read switches 0 to 2.
    const unsigned style = static_cast<unsigned>(paraphrase.GetParaphraseCode3());
    if (style > 3) return true;
    return style >= 1 && sentence.styleSwitches[style - 1] == 0;
}

bool IsExcludedChoice(const SentenceAnalysis& sentence, const FinePOS_EX& finePOS,
                      const Paraphrase_EX& paraphrase, ChoiceLearning* learning) {
    return IsSuppressed(finePOS, paraphrase, learning) || IsDisallowedStyle(sentence, paraphrase) ||
           IsDomainRestricted(sentence, finePOS, paraphrase, learning);
}

}  // namespace pennaro
