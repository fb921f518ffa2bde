#include <gtest/gtest.h>

#include <vector>

#include "engine/common/DictionaryWeights.h"

namespace pennaro {
namespace {

TEST(DictionaryWeightsTest, NormalisesToTheLightest) {
    DictionaryWeights weights;
    weights.SetWeight(10001, 1.0);
    weights.SetWeight(10002, 1.01);
    weights.SetWeight(1, 2.0);
    weights.SetWeight(100, 3.0);
    EXPECT_FALSE(weights.valid);
    weights.Normalise();
    EXPECT_TRUE(weights.valid);
    EXPECT_DOUBLE_EQ(weights.range, 2.0);
    EXPECT_DOUBLE_EQ(weights.GetWeight(10001), 0.0);
    EXPECT_NEAR(weights.GetWeight(10002), 0.01, 1e-12);
    EXPECT_DOUBLE_EQ(weights.GetWeight(1), 1.0);
    EXPECT_DOUBLE_EQ(weights.GetWeight(100), 2.0);
    // The sentence's own dictionaries outweigh every listed one.
    EXPECT_DOUBLE_EQ(weights.GetWeight(30002), 3.0);
    EXPECT_DOUBLE_EQ(weights.GetWeight(30001), 3.0);
    EXPECT_DOUBLE_EQ(weights.GetWeight(32767), 3.0);
}

TEST(DictionaryWeightsTest, FirstWeightOfANumberStays) {
    DictionaryWeights weights;
    weights.SetWeight(5, 1.5);
    weights.SetWeight(5, 9.0);
    EXPECT_DOUBLE_EQ(weights.GetWeight(5), 1.5);
}

TEST(DictionaryWeightsTest, EmptyMapNormalises) {
    DictionaryWeights weights;
    weights.Normalise();
    EXPECT_TRUE(weights.valid);
    EXPECT_DOUBLE_EQ(weights.range, -65535.0);
    EXPECT_DOUBLE_EQ(weights.GetWeight(30002), -65534.0);
}

TEST(DictionaryWeightsTest, UnlistedNumberWeighsNothing) {
    const std::vector<std::uint16_t> numbers = {1, 100};
    const DictionaryWeights weights = MakeDictionaryWeights(numbers);
    EXPECT_DOUBLE_EQ(weights.GetWeight(10005), 0.0);
    EXPECT_DOUBLE_EQ(weights.GetWeight(30000), 0.0);
}

TEST(DictionaryWeightsTest, FillsFromTheChainsDictionaries) {
    struct Row {
        std::vector<std::uint16_t> numbers;
        std::vector<std::pair<std::uint16_t, double>> expected;
        double range;
    };
    const Row rows[] = {
        // Two user dictionaries, the main system dictionary, a technical one.
        {{10001, 10002, 1, 100}, {{10001, 0.0}, {10002, 0.01}, {1, 1.0}, {100, 2.0}}, 2.0},
        // The order of kinds does not matter; the count within a kind does.
        {{100, 1, 20000, 10001, 101}, {{20000, 0.0}, {10001, 0.01}, {1, 1.0}, {100, 2.0},
                                        {101, 2.01}}, 2.01},
        // A repeated number keeps its first weight but still counts.
        {{10001, 10001, 10002}, {{10001, 0.0}, {10002, 0.02}}, 0.02},
        // Unknown numbers weigh like a system dictionary.
        {{10001, 998, 5000}, {{10001, 0.0}, {998, 1.0}, {5000, 1.0}}, 1.0},
        {{1}, {{1, 0.0}}, 0.0},
    };
    for (const auto& row : rows) {
        const DictionaryWeights weights = MakeDictionaryWeights(row.numbers);
        EXPECT_TRUE(weights.valid);
        EXPECT_NEAR(weights.range, row.range, 1e-9);
        EXPECT_EQ(weights.weights.size(), row.expected.size());
        for (const auto& [number, weight] : row.expected) {
            EXPECT_NEAR(weights.GetWeight(number), weight, 1e-9) << number;
        }
    }
}

TEST(DictionaryWeightsTest, SentenceDictionaryNumbersAreHeaviest) {
    const std::vector<std::uint16_t> numbers = {1, 30002};
    const DictionaryWeights weights = MakeDictionaryWeights(numbers);
    EXPECT_DOUBLE_EQ(weights.range, 32765.0);
    EXPECT_DOUBLE_EQ(weights.GetWeight(1), 0.0);
    EXPECT_DOUBLE_EQ(weights.GetWeight(30002), 32766.0);
}

}  // namespace
}  // namespace pennaro
