#pragma once
// The parser's beam for one sentence: longer sentences and lower search
// levels get smaller beams.
#include <cstdint>

namespace pennaro {

class SentenceAnalysis;

struct SearchBudget {
    std::uint16_t budget = 0;
    float factor = 0.0f;
    float threshold = 0.0f;
};

SearchBudget ComputeSearchBudget(std::uint16_t searchLevel, std::uint16_t tokenCount);

// Sets parseBudget, parseBudgetFactor and parseThreshold from the sentence's
// search level and token count.
void SetSearchBudget(SentenceAnalysis& sentence);

}  // namespace pennaro
