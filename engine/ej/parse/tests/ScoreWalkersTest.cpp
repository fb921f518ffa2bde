// The k-best store over hand-made graphs: lists and codes of analyses and
// nodes, dead analyses, ties, the walk's depth limit and extent relations.
#include "engine/ej/parse/ScoreWalkers.h"

#include <gtest/gtest.h>

#include "HandGraph.h"
#include "engine/ej/features/HitLimitException.h"

namespace pennaro {
namespace {

using Floats = std::vector<float>;
using Ints = std::vector<int>;

TEST(ScoreWalkersTest, AnalysisAndNodeLists) {
    // A lexical analysis of score s has the list [s].
    {
        HandGraph g({{0, 1}}, 3);
        ScoreGraphNode* leaf = g.Node(0, 0);
        NodeAnalysis* a = g.Analysis(leaf, -1.5f);
        g.Build({leaf});
        EXPECT_EQ(g.Scores(a->id), (Floats{-1.5f}));
        EXPECT_EQ(g.Scores(leaf->id), (Floats{-1.5f}));
        EXPECT_EQ(g.RootScores(), (Floats{-1.5f}));
    }
    // Analyses with lists [5, 3] and [4], in that order: with k = 2 the node
    // has [5, 4] with codes 0 and 32; with k = 1, [5] and the second is dead.
    for (int k : {2, 1}) {
        HandGraph g({{0, 1}}, k);
        ScoreGraphNode* leaf = g.Leaf(0, 0, {5, 3});
        ScoreGraphNode* other = g.Leaf(0, 0, {4});
        ScoreGraphNode* node = g.Node(0, 0);
        NodeAnalysis* first = g.Analysis(node, 0, leaf);
        NodeAnalysis* second = g.Analysis(node, 0, other);
        g.Build({node});
        if (k == 2) {
            EXPECT_EQ(g.Scores(first->id), (Floats{5, 3}));
            EXPECT_EQ(g.Scores(node->id), (Floats{5, 4}));
            // A node code is the analysis's rank times 32 plus a position in that analysis's list,
            // so 32 is rank 1, position 0, the score 4. The 3 at code 1 falls out because only two
            // places exist.
            EXPECT_EQ(g.Codes(node->id), (Ints{0, 32}));
            EXPECT_FALSE(g.Dead(second->id));
        } else {
            EXPECT_EQ(g.Scores(node->id), (Floats{5}));
            EXPECT_EQ(g.Codes(node->id), (Ints{0}));
            EXPECT_TRUE(g.Dead(second->id));
        }
        EXPECT_FALSE(g.Dead(first->id));
    }
}

TEST(ScoreWalkersTest, BinaryAnalysesMergeTheirChildren) {
    struct Case {
        const char* name;
        Floats left, right;
        float own;
        int k;
        Floats scores;
        Ints codes;  // left position | right position << 8
    };
    // Each score is left plus right plus own. In the first case 2 + 1 + 0.5 gives 3.5, and left 0
    // with right 1, code 0x100, gives 2 + 0 + 0.5 = 2.5; left 1 with right 0, code 0x001, also
    // gives 2.5 and comes after it.
    const Case cases[] = {
        {"every pair fits", {2, 1}, {1, 0}, 0.5f, 4, {3.5f, 2.5f, 2.5f, 1.5f}, {0x000, 0x100, 0x001, 0x101}},
        // 3+0 and 1+2 tie: the earlier pair (left 0, right 1) stays ahead.
        {"equal sums keep the earlier pair ahead", {3, 1}, {2, 0}, 0, 3, {5, 3, 3}, {0x000, 0x100, 0x001}},
        {"the k best only", {10, 0}, {10, 9, 8}, 0, 2, {20, 19}, {0x000, 0x100}},
        {"a short right list", {4, 3, 2}, {1}, -1, 5, {4, 3, 2}, {0x000, 0x001, 0x002}},
    };
    for (const Case& c : cases) {
        HandGraph g({{0, 1}, {2, 3}}, c.k);
        ScoreGraphNode* left = g.Leaf(0, 0, c.left);
        ScoreGraphNode* right = g.Leaf(1, 1, c.right);
        ScoreGraphNode* node = g.Node(0, 1);
        NodeAnalysis* a = g.Analysis(node, c.own, left, right);
        g.Build({node});
        EXPECT_EQ(g.Scores(a->id), c.scores) << c.name;
        EXPECT_EQ(g.Codes(a->id), c.codes) << c.name;
    }
}

TEST(ScoreWalkersTest, AnalysisWithAChildWithoutScoreIsDeadAndSkipped) {
    HandGraph g({{0, 1}, {2, 3}}, 3);
    ScoreGraphNode* left = g.Leaf(0, 0, {1});
    ScoreGraphNode* empty = g.Node(1, 1);  // no analysis, so no score
    ScoreGraphNode* right = g.Leaf(1, 1, {2});
    ScoreGraphNode* node = g.Node(0, 1);
    NodeAnalysis* dead = g.Analysis(node, 0, left, empty);
    NodeAnalysis* live = g.Analysis(node, 0, left, right);
    g.Build({node});
    EXPECT_TRUE(g.Scores(dead->id).empty());
    EXPECT_TRUE(g.Dead(dead->id));
    EXPECT_FALSE(g.Dead(live->id));
    // Rank 0 is the first analysis not dead.
    EXPECT_EQ(g.Codes(node->id), (Ints{0}));
    // Ranks count live analyses, not places in the node's list: code 0 leads to the second
    // analysis added because the dead one before it takes no rank.
    const AnalysisChoice choice = DecodeNodeCode(*g.sentence, *node, 0);
    EXPECT_EQ(choice.analysis, live);
    // Only one analysis produced a score, so a second alternative does not exist; decoding it
    // gives null rather than a fallback, and callers must test for that.
    EXPECT_EQ(DecodeNodeCode(*g.sentence, *node, 1).analysis, nullptr);
    const RootChoice root = DecodeRootCode(*g.sentence, 0);
    EXPECT_EQ(root.root, node);
    EXPECT_EQ(DecodeRootCode(*g.sentence, 1).root, nullptr);
}

TEST(ScoreWalkersTest, RootsAreRankedTogether) {
    HandGraph g({{0, 1}}, 3);
    ScoreGraphNode* weak = g.Leaf(0, 0, {1, 0});
    ScoreGraphNode* strong = g.Leaf(0, 0, {4, 3, 2});
    ScoreGraphNode* middle = g.Leaf(0, 0, {3});
    ScoreGraphNode* hopeless = g.Leaf(0, 0, {-5});
    // The order of the roots matters: weak fills two places with 1 and 0, strong then pushes them
    // out with 4, 3 and 2, and middle's 3 replaces the 2. The -5 finds three better scores in
    // place.
    g.Build({weak, strong, middle, hopeless});
    EXPECT_EQ(g.RootScores(), (Floats{4, 3, 3}));
    // The weak root held places before the others pushed it out: it keeps
    // its rank 0. The hopeless one never held any: dead, without a rank.
    EXPECT_FALSE(g.Dead(weak->id));
    EXPECT_TRUE(g.Dead(hopeless->id));
    const auto& codes = g.sentence->parse.rootCodes;
    // Root codes work like node codes, rank times 32 plus alternative. Weak keeps rank 0, so
    // strong is rank 1 (32 and 33) and middle rank 2 (64); the tie at 3 leaves strong, the earlier
    // one, ahead.
    EXPECT_EQ(codes[0], 32);
    EXPECT_EQ(codes[1], 33);
    EXPECT_EQ(codes[2], 64);
    EXPECT_EQ(DecodeRootCode(*g.sentence, 0).root, strong);
    EXPECT_EQ(DecodeRootCode(*g.sentence, 1).root, strong);
    EXPECT_EQ(DecodeRootCode(*g.sentence, 1).alternative, 1);
    EXPECT_EQ(DecodeRootCode(*g.sentence, 2).root, middle);
    EXPECT_EQ(DecodeRootCode(*g.sentence, 2).alternative, 0);
}

TEST(ScoreWalkersTest, PathsDeeperThan400NodesThrow) {
    for (int depth : {400, 401}) {
        HandGraph g({{0, 1}}, 2);
        ScoreGraphNode* below = g.Leaf(0, 0, {1});
        // The leaf counts as the first node, so the loop adds depth - 1 more. Each adds 1 to the
        // leaf's score of 1, which gives 1 + 399 = 400 at the limit.
        for (int level = 1; level < depth; ++level) {
            ScoreGraphNode* node = g.Node(0, 0);
            g.Analysis(node, 1, below);
            below = node;
        }
        if (depth == 400) {
            g.Build({below});
            EXPECT_EQ(g.RootScores(), (Floats{400}));
        } else {
            EXPECT_THROW(g.Build({below}), HitLimitException);
        }
    }
}

TEST(ScoreWalkersTest, SharedNodesAreVisitedOnce) {
    // A chain of 300 diamonds: 2^300 paths, but every node is finished once.
    HandGraph g({{0, 1}}, 2);
    ScoreGraphNode* below = g.Leaf(0, 0, {0, -1});
    // Each level adds a step through a, worth 1, or b, worth 0, and then the join. A path thus has
    // 1 + 2 x 150 = 301 nodes, below the depth limit of 400.
    for (int level = 0; level < 150; ++level) {
        ScoreGraphNode* a = g.Node(0, 0);
        g.Analysis(a, 1, below);
        ScoreGraphNode* b = g.Node(0, 0);
        g.Analysis(b, 0, below);
        ScoreGraphNode* join = g.Node(0, 0);
        g.Analysis(join, 0, a);
        g.Analysis(join, 0, b);
        below = join;
    }
    g.Build({below});
    // The best path takes a at every level from the leaf's 0, giving 150. The 149 comes from the
    // leaf's -1 on the same path or from one step through b.
    EXPECT_EQ(g.RootScores(), (Floats{150, 149}));
    // A second walk sees the same.
    RunBaseScoreWalk(*g.sentence);
    // Lists and codes must be rebuilt, not added to, when a scored graph is walked again.
    EXPECT_EQ(g.RootScores(), (Floats{150, 149}));
}

TEST(ScoreWalkersTest, ExtentRelations) {
    struct Case {
        int a, c, b, d;
        bool hasScore;
        ExtentRelation relation;
    };
    using R = ExtentRelation;
    // The first extent a-c is related to the second, b-d. Ends are exclusive, so 10-20 and 20-30
    // only touch and are disjoint. A shared edge does not prevent Inside or a Contains result:
    // 10-20 lies inside 5-20 and contains 12-20.
    const Case cases[] = {
        {10, 20, 0, 5, true, R::Disjoint},       {10, 20, 0, 10, true, R::Disjoint},
        {10, 20, 20, 30, true, R::Disjoint},     {10, 20, 25, 30, true, R::Disjoint},
        {10, 20, 5, 15, true, R::Overlapping},   {10, 20, 15, 25, true, R::Overlapping},
        {10, 20, 5, 20, true, R::Inside},        {10, 20, 5, 25, true, R::Inside},
        {10, 20, 10, 25, true, R::Inside},       {10, 20, 10, 20, false, R::Same},
        {10, 20, 10, 15, true, R::ContainsWithScore}, {10, 20, 10, 15, false, R::ContainsWithoutScore},
        {10, 20, 12, 20, true, R::ContainsWithScore}, {10, 20, 12, 18, false, R::ContainsWithoutScore},
    };
    for (const Case& c : cases) {
        const auto relation = RelateExtents(std::uint16_t(c.a), std::uint16_t(c.c), std::uint16_t(c.b),
                                            std::uint16_t(c.d), [&] { return c.hasScore; });
        EXPECT_EQ(relation, c.relation) << c.a << "-" << c.c << " vs " << c.b << "-" << c.d;
    }
}

}  // namespace
}  // namespace pennaro
