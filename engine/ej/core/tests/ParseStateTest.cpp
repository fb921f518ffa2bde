/*
 * Checks how a parse state sizes, builds and addresses its store of alternatives, how it packs
 * codes, and when it releases its tree. The store is driven through the owning sentence analysis:
 * analysisMode asks for k, nextId tells how many ids need room, and BuildScoreStore turns both
 * into blocks that ElementOf then looks into.
 */
#include <gtest/gtest.h>

#include <new>

#include "engine/ej/core/ParseState.h"
#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/features/HitLimitException.h"

namespace pennaro {

// Completes the type that ParseState takes as its tree. It has to stay in pennaro itself, because
// the same name inside the unnamed namespace would be a different type.
struct ParseTreeNode {
    int* releases;
};

namespace {

// Only counts and frees nothing, since the nodes handed over are locals of the test.
void CountRelease(ParseTreeNode* node) { ++*node->releases; }

TEST(ParseStateTest, NewStateHasNoSelection) {
    // Braces are needed here: with parentheses the line would declare a function.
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
    // The rows fit k + 1 two-byte codes padded to a multiple of four, then k + 1 four-byte scores,
    // then flags, with the whole rounded up to four. For k = 20, 42 becomes 44, 84 more make 128,
    // and the flags bring it to 132. At 64,000 bytes a block that gives 484 elements, and nextId /
    // 484 + 1 blocks, so nextId 484 already needs a second one.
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

TEST(ParseStateTest, ElementsLieInPlaceInTheirBlocks) {
    for (int k : {20, 3}) {
        SentenceAnalysis analysis{TranslatorOptions()};
        analysis.analysisMode = std::uint16_t(k);
        analysis.nextId = 3000;
        analysis.parse.BuildScoreStore();
        ParseState& parse = analysis.parse;
        ASSERT_EQ(parse.blocks.size(), parse.blockCount);
        EXPECT_EQ(parse.availableAlternatives, 1);
        // The last element of block 0 and the first of block 1.
        const int perBlock = parse.elementsPerBlock;
        // Id 2999 falls at position 95 of block 6 for k = 20, and at position 714 of block 1 for k
        // = 3.
        for (int id : {0, perBlock - 1, perBlock, 2999}) {
            const ParseState::Element element = parse.ElementOf(id);
            auto* start = reinterpret_cast<std::byte*>(element.codes);
            EXPECT_EQ(start, parse.blocks[std::size_t(id / perBlock)].get() +
                                 std::size_t(id % perBlock) * parse.elementSize) << k << " " << id;
            EXPECT_EQ(reinterpret_cast<std::byte*>(element.scores), start + parse.scoresOffset);
            EXPECT_EQ(reinterpret_cast<std::byte*>(element.flags), start + parse.elementSize - 2);
            // Fresh blocks are cleared.
            EXPECT_EQ(*element.flags, 0);
            EXPECT_EQ(element.codes[k], 0);
        }
        // The first id behind the last block: 7 * 484 = 3388 for k = 20, well past nextId.
        EXPECT_THROW(parse.ElementOf(parse.blockCount * perBlock), std::out_of_range);
        EXPECT_THROW(parse.ElementOf(-1), std::out_of_range);
    }
}

TEST(ParseStateTest, StoreThatCannotBeHadLowersK) {
    SentenceAnalysis analysis{TranslatorOptions()};
    ParseState& parse = analysis.parse;
    // Above 20 the root lists would overflow: k stays at 20.
    analysis.analysisMode = 50;
    analysis.nextId = 10;
    parse.BuildScoreStore();
    EXPECT_EQ(parse.alternativeCount, 20);

    // k = 20 needs 827 blocks of the 800 there may be; 799 of them are kept,
    // and k = 19 (516 elements a block) needs 776.
    analysis.analysisMode = 20;
    analysis.nextId = 400000;
    parse.BuildScoreStore();
    // One alternative fewer shrinks the element from 132 to 124 bytes, and 400000 / 516 + 1 = 776.
    EXPECT_EQ(parse.alternativeCount, 19);
    EXPECT_EQ(parse.blockCount, 776);
    EXPECT_EQ(parse.blocks.size(), 776u);
    EXPECT_EQ(parse.availableAlternatives, 1);

    // Not even k = 2 fits in 799 blocks: the failure propagates.
    analysis.nextId = 3000000;
    // At k = 2 a block holds 2666 elements, so 1126 blocks would be needed. The 776 blocks of the
    // build before are gone too once this has thrown.
    EXPECT_THROW(parse.BuildScoreStore(), std::bad_alloc);
    EXPECT_TRUE(parse.blocks.empty());
}

// A code is the first argument times 32 plus the second, in 16 bits: 2047 * 32 + 31 = 65535, so
// 2048 no longer fits.
TEST(ParseStateTest, CodeRanksFitInElevenBits) {
    EXPECT_EQ(ParseState::MakeCode(0, 0), 0);
    EXPECT_EQ(ParseState::MakeCode(1, 0), 32);
    EXPECT_EQ(ParseState::MakeCode(3, 19), 3 * 32 + 19);
    EXPECT_EQ(ParseState::MakeCode(2047, 31), 0xFFFF);
    EXPECT_THROW(ParseState::MakeCode(2048, 0), HitLimitException);
}

TEST(ParseStateTest, TreeIsReleasedWhenReplacedAndWithTheState) {
    int releases = 0;
    // Both nodes share one counter and are declared outside the block, because the second is
    // released only when the analysis is destroyed.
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
