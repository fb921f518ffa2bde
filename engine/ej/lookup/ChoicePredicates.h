#pragma once
// The tests that keep a translation (a fine part of speech with one of its
// paraphrases) away from the analysis: lookup drops words none of whose
// translations pass, the graph builder skips the translations themselves.
#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/lexicon/DictionaryInterfaces.h"

namespace pennaro {

using ChoiceLearning = DictionaryLearningInterface_<FinePOS_EX, Paraphrase_EX>;

// The active learning interface of the fine part of speech's dictionary, or null.
ChoiceLearning* ActiveLearningOf(const FinePOS_EX& finePOS);

// The translation is marked as belonging to its topics, none of them is
// active in the sentence, and the user has not taught anything about it.
bool IsDomainRestricted(const SentenceAnalysis& sentence, const FinePOS_EX& finePOS,
                        const Paraphrase_EX& paraphrase, ChoiceLearning* learning);

// The user switched the translation off (learned value -1).
bool IsSuppressed(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase,
                  ChoiceLearning* learning);

// Its style selector names a style the sentence's switches leave off, or
// no style at all (above 3).
bool IsDisallowedStyle(const SentenceAnalysis& sentence, const Paraphrase_EX& paraphrase);

// Any of the three.
bool IsExcludedChoice(const SentenceAnalysis& sentence, const FinePOS_EX& finePOS,
                      const Paraphrase_EX& paraphrase, ChoiceLearning* learning);

}  // namespace pennaro
