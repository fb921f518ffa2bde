#pragma once
// Helpers of the reconciliation of technical-dictionary words.
#include <vector>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

// Topic domains are numbered 1 to this.
inline constexpr int kMaxDomainNumber = 80;

// The domains of the counts as a set; a domain outside 1 to 80 throws
// std::out_of_range.
DomainSet DomainSetOfCounts(const std::vector<DomainCount>& counts);

// A copy of the choice (its first paraphrase with the given semantic slots)
// in the sentence's clone dictionary for the choice's dictionary id.
FinePOS_EX CloneChoice(SentenceAnalysis& sentence, const FinePOS_EX& choice,
                       const SemanticSlots& slots);

}  // namespace pennaro
