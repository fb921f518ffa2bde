// Every step over many random trees of the labels, flags and rules the steps
// act on: the links stay consistent (each back link answers its forward
// link, no node is reached twice) and releasing the root frees every node.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/shaping/ConversionCodes.h"
#include "engine/ej/shaping/TreeShaping.h"
#include "engine/ej/shaping/tests/ShapingFixture.h"

namespace pennaro::testing {
namespace {

// A category name and the labelFlags value that goes with it.
struct LabelChoice {
    const char* name;
    std::uint16_t flags;
};

// Some labels appear with different flags, such as AUX with 0 and 4 or CL_than1 with 1 and 5, so
// the steps meet the same label both with and without the marks they test for. A repeated label is
// also drawn more often.
const LabelChoice kLabels[] = {
    {"NP", 0}, {"S0", 0}, {"VP", 0}, {"RC1", 0}, {"Q1", 0}, {"ADJ", 0}, {"AUX", 0}, {"ADV", 0},
    {"<e>", 4}, {"<t2>", 4}, {"<t3>", 4}, {"<t4>", 4}, {"S1", 4}, {"CL_than1", 1}, {"CL_than1", 5}, {"AUX", 4}, {"RCOMP", 4},
    {"NCOMP", 4}, {"@SMALLS", 0}, {"GLOM", 0}, {"N", 0}, {"VT01", 0},
};

// Builds a tree from a seed alone, so the seed in a failure message rebuilds the same tree with
// the same standard library.
class RandomTree {
public:
    explicit RandomTree(unsigned seed) : random_(seed) {}

    // Gives each node 0 to 3 children until depth runs out. Depth 5 allows six levels, at most 1 +
    // 3 + 9 + 27 + 81 + 243 = 364 nodes.
    ParseTreeNode* Make(int depth) {
        auto* node = new ParseTreeNode;
        const LabelChoice& choice = kLabels[Pick(std::size(kLabels))];
        node->label = CategoryCodeOfName(choice.name);
        // RemovePseudoNodes goes by the label's value, not its name, so GLOM is moved to the first
        // pseudo category.
        if (node->label == CategoryCodeOfName("GLOM")) node->label = ParseTreeNode::kPseudoCategory;
        node->labelFlags = choice.flags;
        // The rule is drawn without regard to label or child count, so templates and codes also
        // meet nodes with too few or too many children.
        if (Pick(3) == 0) node->ruleId = std::uint16_t(1 + Pick(13));  // 13: beyond the fixture's rules
        node->lastWord = std::uint16_t(Pick(2));
        if (Pick(2)) node->japanese = "x";
        const int children = depth > 0 ? int(Pick(4)) : 0;
        for (int k = 0; k < children; ++k) node->AppendChild(Make(depth - 1));
        return node;
    }

private:
    // Both bounds are inclusive: Pick(4) gives 0 to 3, and n must be at least 1.
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    std::mt19937 random_;
};

// Empty when the links are consistent.
std::string LinkFault(const ParseTreeNode* root) {
    std::set<const ParseTreeNode*> seen;
    std::vector<const ParseTreeNode*> pending{root};
    while (!pending.empty()) {
        const ParseTreeNode* node = pending.back();
        pending.pop_back();
        if (!seen.insert(node).second) return "a node reached twice";
        // The first child must point back to its parent, each later one to the sibling before it.
        const ParseTreeNode* expectedBack = node;
        for (const ParseTreeNode* child = node->child; child != nullptr; child = child->next) {
            if (child->back != expectedBack) return "a back link that does not answer its link";
            // Children are checked against the seen set only once popped, so this bound is what
            // limits the walk along a single sibling list.
            if (seen.size() + pending.size() > 100000) return "a cycle";
            pending.push_back(child);
            expectedBack = child;
        }
    }
    return {};
}

using RandomTreesTest = NodeLeakGuard;

TEST_F(RandomTreesTest, LinksStayConsistentAndEveryNodeIsFreed) {
    SentenceAnalysis analysis{TranslatorOptions()};
    // Two tokens match the lastWord values 0 and 1 that the random nodes carry, which rule 8's
    // source code uses.
    analysis.tokens.resize(2);
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        RandomTree random(seed);
        ParseTreeNode* root = random.Make(5);
        root->label = CategoryCodeOfName("S");
        RemovePseudoNodes(root);
        // Asserted after each stage, so the message names the stage that broke a link and no later
        // one walks the damaged tree.
        ASSERT_EQ(LinkFault(root), "") << "seed " << seed << " after RemovePseudoNodes";
        ShapeTree(root, FixtureGrammar());
        ASSERT_EQ(LinkFault(root), "") << "seed " << seed << " after ShapeTree";
        FillGaps(root, FixtureGrammar());
        ASSERT_EQ(LinkFault(root), "") << "seed " << seed << " after FillGaps";
        ApplyConversionCodes(root, analysis, 0, FixtureGrammar());
        ApplyConversionCodes(root, analysis, 1, FixtureGrammar());
        ASSERT_EQ(LinkFault(root), "") << "seed " << seed << " after ApplyConversionCodes";
        ParseTreeNode::ReleaseTree(root);
    }
}

}  // namespace
}  // namespace pennaro::testing
