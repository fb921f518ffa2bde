/*
 * Picks the parser's limits for a sentence from fixed tables. Token count chooses the row and
 * search level the column, and the same pair of indexes serves the budget and its factor. The
 * threshold has one base value per row, which is then adjusted by band. SetSearchBudget copies the
 * three results into the sentence, whose search level and token count must be final by then.
 */
#include "engine/ej/lookup/SearchBudget.h"

#include <algorithm>

#include "engine/ej/core/SentenceAnalysis.h"

namespace pennaro {

namespace {

// Rows by token count in steps of five (the last row: 55 and more), columns
// by search band 0 to 10.
constexpr std::uint16_t kBudget[12][11] = {
    {0, 19, 18, 17, 16, 12, 9, 9, 7, 4, 1},  {0, 18, 17, 16, 15, 12, 9, 9, 6, 3, 1},
    {0, 17, 16, 15, 14, 12, 9, 8, 5, 3, 1},  {0, 16, 15, 14, 13, 12, 9, 7, 4, 2, 1},
    {0, 15, 14, 13, 12, 14, 9, 6, 3, 2, 1},  {0, 14, 13, 12, 12, 12, 9, 6, 3, 2, 1},
    {0, 13, 12, 11, 10, 9, 7, 5, 3, 2, 1},   {0, 13, 11, 10, 9, 9, 6, 4, 2, 2, 1},
    {0, 13, 10, 9, 8, 7, 6, 3, 2, 2, 1},     {0, 13, 10, 8, 7, 9, 6, 3, 2, 2, 1},
    {0, 13, 10, 8, 7, 7, 5, 3, 2, 2, 1},     {0, 10, 8, 6, 6, 6, 4, 2, 2, 2, 1},
};

constexpr float kFactor[12][11] = {
    {0, 6, 5.7f, 5.4f, 5.4f, 5.4f, 5.4f, 3, 2, 1.5f, 0},
    {0, 5.7f, 5.3f, 5, 4.7f, 3.7f, 3.7f, 3, 1.9f, 1.3f, 0},
    {0, 5.3f, 5, 4.7f, 4.3f, 3, 3, 2.7f, 1.7f, 1.3f, 0},
    {0, 5, 4.7f, 4.3f, 4, 2.76f, 2.2f, 2.2f, 1.5f, 1.1f, 0},
    {0, 4.7f, 4.3f, 4, 3.7f, 1.37f, 1.37f, 1.37f, 1.3f, 1.1f, 0},
    {0, 4.3f, 4, 3.7f, 3.3f, 1.72f, 1.72f, 1.7f, 1.3f, 1.1f, 0},
    {0, 4, 3.7f, 3.3f, 3, 2.7f, 1.8f, 1.7f, 1.3f, 1.1f, 0},
    {0, 4, 3.3f, 3, 2.7f, 1.42f, 1.42f, 1.42f, 1.1f, 1.1f, 0},
    {0, 4, 3, 2.7f, 2.3f, 1.81f, 1.8f, 1.3f, 1.1f, 1.1f, 0},
    {0, 4, 3, 2.3f, 2.3f, 1.07f, 1.07f, 1.07f, 1.07f, 1, 0},
    {0, 4, 3, 2.3f, 2.3f, 1.07f, 1.07f, 1.07f, 1.07f, 1, 0},
    {0, 3, 2.3f, 1.8f, 1.8f, 1.07f, 1.07f, 1.07f, 1.07f, 1, 0},
};

constexpr float kThreshold[12] = {3, 3, 3, 1.91f, 2.53f, 3.41f, 2.34f, 1.71f, 1.66f, 1.57f, 1.31f, 0.3f};

}  // namespace

SearchBudget ComputeSearchBudget(std::uint16_t searchLevel, std::uint16_t tokenCount) {
    // Rounds to the nearest ten: level 44 falls in band 4 and 45 in band 5. The caps keep both
    // indexes inside the tables, so 23 tokens use row 4 and 55 or more use row 11.
    const int b = std::min((searchLevel + 5) / 10, 10);
    const int c = std::min(tokenCount / 5, 11);
    SearchBudget result;
    // In every row band 0 holds 0, band 1 the largest budget and band 10 a budget of 1.
    result.budget = kBudget[c][b];
    result.factor = result.budget != 0 ? kFactor[c][b] : 0.0f;
    const float t = kThreshold[c];
    if (b == 0) {
        // Close to the largest float, so in band 0 the threshold is in effect unlimited.
        result.threshold = 3.0e38f;
    } else if (b <= 4) {
        // Adds 4 in band 1 down to 1 in band 4. With a base of 3 the thresholds are 7, 6, 5 and 4,
        // then 3 from band 5 and 1.5 from band 9.
        result.threshold = t + 5 - b;
    } else if (b <= 8) {
        result.threshold = t;
    } else {
        result.threshold = t * 0.5f;
    }
    return result;
}

void SetSearchBudget(SentenceAnalysis& sentence) {
    const SearchBudget budget = ComputeSearchBudget(sentence.searchLevel, sentence.tokenCount);
    sentence.parseBudget = budget.budget;
    sentence.parseBudgetFactor = budget.factor;
    sentence.parseThreshold = budget.threshold;
}

}  // namespace pennaro
