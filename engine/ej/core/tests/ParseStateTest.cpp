#include <gtest/gtest.h>

#include "engine/ej/core/ParseState.h"
#include "engine/ej/core/SentenceAnalysis.h"

namespace pennaro {

struct ParseTreeNode {
    int* releases;
};

namespace {

void CountRelease(ParseTreeNode* node) { ++*node->releases; }

TEST(ParseStateTest, NewStateHasNoSelection) {
    SentenceAnalysis analysis{TranslatorOptions()};
    const ParseState& parse = analysis.parse;
    EXPECT_EQ(parse.Analysis(), &analysis);
    EXPECT_EQ(parse.alternativeCount, 0);
    EXPECT_EQ(parse.selectedStart, -1);
    EXPECT_EQ(parse.selectedEnd, -1);
    EXPECT_EQ(parse.selectedOutputStart, -1);
    EXPECT_EQ(parse.selectedOutputEnd, -1);
    EXPECT_EQ(parse.Tree(), nullptr);
    EXPECT_TRUE(parse.blocks.empty());
    EXPECT_TRUE(parse.extentPairs.empty());
}

TEST(ParseStateTest, StoreGeometry) {
    SentenceAnalysis analysis{TranslatorOptions()};
    const struct {
        int k;
        int nextId;
        int elementSize, scoresOffset, perBlock, blocks;
    } rows[] = {
        {20, 0, 132, 44, 484, 1},
        {20, 484, 132, 44, 484, 2},
        {3, 5000, 28, 8, 2285, 3},
        {2, 10, 24, 8, 2666, 1},
        {1, 10, 16, 4, 4000, 1},
    };
    for (const auto& row : rows) {
        analysis.nextId = row.nextId;
        analysis.parse.SizeStore(row.k);
        EXPECT_EQ(analysis.parse.alternativeCount, row.k);
        EXPECT_EQ(analysis.parse.elementSize, row.elementSize) << row.k;
        EXPECT_EQ(analysis.parse.scoresOffset, row.scoresOffset) << row.k;
        EXPECT_EQ(analysis.parse.elementsPerBlock, row.perBlock) << row.k;
        EXPECT_EQ(analysis.parse.blockCount, row.blocks) << row.k;
    }
}

TEST(ParseStateTest, SingleBestBuildsNoStore) {
    SentenceAnalysis analysis{TranslatorOptions()};
    analysis.flags |= SentenceAnalysis::kSingleBest;
    analysis.parse.BuildScoreStore();
    EXPECT_TRUE(analysis.parse.blocks.empty());
    EXPECT_EQ(analysis.parse.availableAlternatives, 0);
}

TEST(ParseStateTest, TreeIsReleasedWhenReplacedAndWithTheState) {
    int releases = 0;
    ParseTreeNode first{&releases};
    ParseTreeNode second{&releases};
    {
        SentenceAnalysis analysis{TranslatorOptions()};
        analysis.parse.SetTree(&first, CountRelease);
        analysis.parse.SetTree(&second, CountRelease);
        EXPECT_EQ(releases, 1);
        EXPECT_EQ(analysis.parse.Tree(), &second);
    }
    EXPECT_EQ(releases, 2);
}

}  // namespace
}  // namespace pennaro
