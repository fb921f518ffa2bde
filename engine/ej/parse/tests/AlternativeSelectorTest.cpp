// The alternative selector over hand-made graphs: which phrase a selection
// finds, and the re-ranked store that varies only that phrase.
#include "engine/ej/parse/AlternativeSelector.h"

#include <gtest/gtest.h>

#include <optional>

#include "HandGraph.h"

namespace pennaro {
namespace {

using Floats = std::vector<float>;
using Extent = ScoreGraphNode::Extent;

// Tokens a b c d e with a stretch of 3 before c and 1 after it on one side,
// 2 and 2 on the other: [a .. d] and [b .. e] are equally long around c.
const std::vector<std::pair<int, int>> kTokens = {{0, 1}, {1, 2}, {3, 5}, {5, 6}, {6, 7}};

struct TwoCandidates {
    explicit TwoCandidates(bool shorterFirst) : g(kTokens, 4) {
        ScoreGraphNode* a = g.Leaf(0, 0, {0});
        ScoreGraphNode* b = g.Leaf(1, 1, {0});
        ScoreGraphNode* c = g.Leaf(2, 2, {0});
        ScoreGraphNode* d = g.Leaf(3, 3, {0});
        ScoreGraphNode* e = g.Leaf(4, 4, {0});
        // Each phrase has two parses; c alone has one.
        const auto twoWays = [&](ScoreGraphNode* x, ScoreGraphNode* y, ScoreGraphNode* z, ScoreGraphNode* w,
                                 int first, int last) {
            ScoreGraphNode* xy = g.Node(first, first + 1);
            g.Analysis(xy, 0, x, y);
            ScoreGraphNode* zw = g.Node(first + 2, last);
            g.Analysis(zw, 0, z, w);
            ScoreGraphNode* phrase = g.Node(first, last);
            g.Analysis(phrase, 0, xy, zw);
            g.Analysis(phrase, -1, x, g.Node(first + 1, last));
            g.Analysis(phrase->analyses->next->right, 0, y, zw);
            return phrase;
        };
        ad = twoWays(a, b, c, d, 0, 3);
        be = twoWays(b, c, d, e, 1, 4);
        root = g.Node(0, 4);
        if (shorterFirst) {
            g.Analysis(root, 0, a, be);
            g.Analysis(root, 0, ad, e);
        } else {
            g.Analysis(root, 0, ad, e);
            g.Analysis(root, 0, a, be);
        }
        g.Build({root});
    }
    HandGraph g;
    ScoreGraphNode* ad;
    ScoreGraphNode* be;
    ScoreGraphNode* root;
};

Extent Selected(const SentenceAnalysis& s) {
    return {std::uint16_t(s.parse.selectedStart), std::uint16_t(s.parse.selectedEnd)};
}

TEST(AlternativeSelectorTest, OneParseHasNoAlternatives) {
    HandGraph g({{0, 1}, {2, 3}}, 4);
    ScoreGraphNode* a = g.Leaf(0, 0, {1});
    ScoreGraphNode* b = g.Leaf(1, 1, {2});
    ScoreGraphNode* root = g.Node(0, 1);
    g.Analysis(root, 0, a, b);
    g.Build({root});
    AlternativeSelector selector(*g.sentence);
    EXPECT_EQ(selector.SelectExtent(2, 3, 0), AlternativeSelector::kNoAlternatives);
    EXPECT_EQ(g.sentence->parse.extentSelected, 0);
    EXPECT_EQ(g.sentence->parse.selectedStart, -1);
    int count = -1;
    EXPECT_EQ(selector.ComputeAlternatives(count), AlternativeSelector::kNoAlternatives);
}

TEST(AlternativeSelectorTest, ShortestLeastProtrudingPhraseIsSelected) {
    for (bool shorterFirst : {true, false}) {
        TwoCandidates t(shorterFirst);
        AlternativeSelector selector(*t.g.sentence);
        // c: [a .. d] sticks out 3 before it, [b .. e] 2 on either side.
        EXPECT_EQ(selector.SelectExtent(3, 5, 0), AlternativeSelector::kSelected);
        EXPECT_EQ(Selected(*t.g.sentence), (Extent{1, 7})) << shorterFirst;
        EXPECT_EQ(t.g.sentence->parse.extentSelected, 1);
        // d: [b .. e] sticks out 4 before it, [a .. d] 5.
        EXPECT_EQ(selector.SelectExtent(5, 6, 0), AlternativeSelector::kSelected);
        EXPECT_EQ(Selected(*t.g.sentence), (Extent{1, 7}));
        // a: only [a .. d] and the sentence hold it.
        EXPECT_EQ(selector.SelectExtent(0, 1, 0), AlternativeSelector::kSelected);
        EXPECT_EQ(Selected(*t.g.sentence), (Extent{0, 6}));
    }
}

TEST(AlternativeSelectorTest, ExcludeExactTakesTheEnclosingPhrase) {
    TwoCandidates t(true);
    AlternativeSelector selector(*t.g.sentence);
    EXPECT_EQ(selector.SelectExtent(0, 6, 0), AlternativeSelector::kSelected);
    EXPECT_EQ(Selected(*t.g.sentence), (Extent{0, 6}));
    EXPECT_EQ(selector.SelectExtent(0, 6, AlternativeSelector::kExcludeExact), AlternativeSelector::kSelected);
    EXPECT_EQ(Selected(*t.g.sentence), (Extent{0, 7}));
}

TEST(AlternativeSelectorTest, ExtentPairsWidenTheSelection) {
    TwoCandidates t(true);
    // The longest pair around the selection: [a .. d] and not [c .. d].
    t.g.sentence->parse.extentPairs = {3u | (6u << 16), 0u | (6u << 16)};
    AlternativeSelector selector(*t.g.sentence);
    EXPECT_EQ(selector.SelectExtent(3, 5, 0), AlternativeSelector::kSelected);
    EXPECT_EQ(Selected(*t.g.sentence), (Extent{0, 6}));
}

// Where the current tree put each source stretch in the Japanese.
class FixedOutput : public OutputExtents {
public:
    std::optional<Extent> OutputExtentOf(Extent source) const override {
        for (const auto& [from, to] : map)
            if (from == source) return to;
        return std::nullopt;
    }
    std::vector<std::pair<Extent, Extent>> map;
};

TEST(AlternativeSelectorTest, OutputPositionsGoThroughTheExtentPairs) {
    TwoCandidates t(true);
    FixedOutput output;
    output.map = {{{3, 6}, {0, 9}}, {{0, 6}, {0, 20}}};
    t.g.sentence->parse.extentPairs = {3u | (6u << 16), 0u | (6u << 16)};
    AlternativeSelector selector(*t.g.sentence, &output);
    // Output 2..4 lies in the Japanese of [c d] (the first pair that holds
    // it), so the selection is the longest pair around [c d]: [a .. d].
    std::uint16_t start = 2, end = 4;
    EXPECT_EQ(selector.FindExtentPair(start, end, true), 1);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 6);
    // Output beyond every pair's Japanese maps to none.
    start = 21;
    end = 22;
    EXPECT_EQ(selector.FindExtentPair(start, end, true), -1);
    // Source positions inside no pair map to none either.
    start = 6;
    end = 7;
    EXPECT_EQ(selector.FindExtentPair(start, end, false), -1);
}

TEST(AlternativeSelectorTest, ComputedAlternativesVaryOnlyTheSelectedPhrase) {
    // "x y": x has three readings, y two. The plain second best changes y;
    // the alternatives of x keep y's best.
    HandGraph g({{0, 1}, {2, 3}}, 5);
    ScoreGraphNode* x = g.Leaf(0, 0, {3, 1, 0});
    ScoreGraphNode* y = g.Leaf(1, 1, {2, 1.5f});
    ScoreGraphNode* root = g.Node(0, 1);
    g.Analysis(root, 0.5f, x, y);
    g.Build({root});
    EXPECT_EQ(g.RootScores(), (Floats{5.5f, 5, 3.5f, 3, 2.5f}));

    AlternativeSelector selector(*g.sentence);
    ASSERT_EQ(selector.SelectExtent(0, 1, 0), AlternativeSelector::kSelected);
    int count = 0;
    ASSERT_EQ(selector.ComputeAlternatives(count), AlternativeSelector::kSelected);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(g.sentence->parse.availableAlternatives, 3);
    EXPECT_EQ(g.sentence->parse.pinned, 1);
    EXPECT_EQ(g.sentence->parse.alternativesComputed, 1);
    EXPECT_EQ(g.RootScores(), (Floats{5.5f, 3.5f, 2.5f}));
    for (int i = 0; i < 3; ++i) {
        const RootChoice r = DecodeRootCode(*g.sentence, i);
        ASSERT_EQ(r.root, root);
        const AnalysisChoice a = DecodeNodeCode(*g.sentence, *root, r.alternative);
        ASSERT_NE(a.analysis, nullptr);
        EXPECT_EQ(a.left, i) << "x takes its reading " << i;
        EXPECT_EQ(a.right, 0) << "y keeps its best";
    }
    EXPECT_EQ(DecodeRootCode(*g.sentence, 3).root, nullptr);

    // A new selection over the pinned store finds the same phrase.
    EXPECT_EQ(selector.SelectExtent(0, 1, 0), AlternativeSelector::kSelected);
    EXPECT_EQ(Selected(*g.sentence), (Extent{0, 1}));
    selector.SelectAlternative(2);
    EXPECT_EQ(g.sentence->parse.alternativeIndex, 2);
    EXPECT_EQ(g.sentence->parse.treeState, 0);
}

TEST(AlternativeSelectorTest, TopListAcrossNodesOfTheSameExtent) {
    // Two nodes over x (say a noun and a verb reading) feed one phrase.
    HandGraph g({{0, 1}, {2, 3}}, 4);
    ScoreGraphNode* noun = g.Leaf(0, 0, {2, 0});
    ScoreGraphNode* verb = g.Leaf(0, 0, {1});
    ScoreGraphNode* y = g.Leaf(1, 1, {0, -5});
    ScoreGraphNode* root = g.Node(0, 1);
    g.Analysis(root, 0, noun, y);
    g.Analysis(root, 0, verb, y);
    g.Build({root});
    AlternativeSelector selector(*g.sentence);
    ASSERT_EQ(selector.SelectExtent(0, 1, 0), AlternativeSelector::kSelected);
    int count = 0;
    ASSERT_EQ(selector.ComputeAlternatives(count), AlternativeSelector::kSelected);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(g.RootScores(), (Floats{2, 1, 0}));
    const ScoreGraphNode* expected[] = {noun, verb, noun};
    for (int i = 0; i < 3; ++i) {
        const RootChoice r = DecodeRootCode(*g.sentence, i);
        const AnalysisChoice a = DecodeNodeCode(*g.sentence, *root, r.alternative);
        ASSERT_NE(a.analysis, nullptr) << i;
        EXPECT_EQ(a.analysis->left, expected[i]) << i;
        EXPECT_EQ(a.right, 0) << i;
        const AnalysisChoice leaf = DecodeNodeCode(*g.sentence, *a.analysis->left, a.left);
        ASSERT_NE(leaf.analysis, nullptr) << i;
        EXPECT_FLOAT_EQ(leaf.analysis->score, i == 2 ? 0.0f : (i == 0 ? 2.0f : 1.0f));
    }
}

}  // namespace
}  // namespace pennaro
