#pragma once
// Helpers of the reconciliation of technical-dictionary words.
#include <vector>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

// The domains the fine part of speech has counts for, as a set; a pair whose
// domain is not 1 to 80 is skipped and noted in the core's diagnostics.
DomainSet DomainSetOfCounts(const FinePOS_EX& finePOS);

// A copy of the choice (its first paraphrase with the given semantic slots)
// in the sentence's clone dictionary for the choice's dictionary id.
FinePOS_EX CloneChoice(SentenceAnalysis& sentence, const FinePOS_EX& choice,
                       const SemanticSlots& slots);

}  // namespace pennaro
