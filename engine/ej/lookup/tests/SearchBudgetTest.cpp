#include "engine/ej/lookup/SearchBudget.h"

#include <gtest/gtest.h>

#include "engine/ej/core/SentenceAnalysis.h"

namespace pennaro {
namespace {

struct BudgetCase {
    std::uint16_t searchLevel;
    std::uint16_t tokenCount;
    std::uint16_t budget;
    float factor;
    float threshold;
};

TEST(SearchBudgetTest, ByLevelAndLength) {
    const BudgetCase cases[] = {
        {10, 7, 18, 5.7f, 7.0f},        // the default level: band 1, row 5
        {0, 7, 0, 0.0f, 3.0e38f},       // band 0 searches without a beam
        {100, 60, 1, 0.0f, 0.15f},      // band 10, last row: threshold halved
        {4, 3, 0, 0.0f, 3.0e38f},       // 4 rounds down to band 0
        {5, 3, 19, 6.0f, 7.0f},         // 5 rounds up to band 1
        {50, 20, 14, 1.37f, 2.53f},     // band 5 keeps the row's threshold
        {40, 33, 10, 3.0f, 2.34f + 1},  // band 4: threshold + 5 - 4
        {90, 12, 3, 1.3f, 1.5f},        // band 9 halves
        {1000, 1000, 1, 0.0f, 0.15f},   // both indexes are capped
    };
    for (const BudgetCase& c : cases) {
        const SearchBudget b = ComputeSearchBudget(c.searchLevel, c.tokenCount);
        EXPECT_EQ(b.budget, c.budget) << c.searchLevel << "/" << c.tokenCount;
        EXPECT_FLOAT_EQ(b.factor, c.factor) << c.searchLevel << "/" << c.tokenCount;
        EXPECT_FLOAT_EQ(b.threshold, c.threshold) << c.searchLevel << "/" << c.tokenCount;
    }
    // Band 6 of the last row keeps its factor and the row threshold.
    const SearchBudget band6 = ComputeSearchBudget(60, 60);
    EXPECT_EQ(band6.budget, 4);
    EXPECT_FLOAT_EQ(band6.factor, 1.07f);
    EXPECT_FLOAT_EQ(band6.threshold, 0.3f);
}

TEST(SearchBudgetTest, SetOnTheSentence) {
    SentenceAnalysis sentence{TranslatorOptions()};
    sentence.Load(std::vector<AnalysisToken>(7), {}, {}, false);
    SetSearchBudget(sentence);
    EXPECT_EQ(sentence.parseBudget, 18);
    EXPECT_FLOAT_EQ(sentence.parseBudgetFactor, 5.7f);
    EXPECT_FLOAT_EQ(sentence.parseThreshold, 7.0f);
}

}  // namespace
}  // namespace pennaro
