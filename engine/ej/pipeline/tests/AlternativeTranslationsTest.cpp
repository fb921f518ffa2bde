// Ranked parses with the bundled grammar and dictionary: the alternatives
// of a sentence with a word of two readings, through the engine's chain,
// and the alternatives of a selected phrase, checked on their trees.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <tuple>

#include "SentencesThroughChain.h"
#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/parse/AlternativeSelector.h"
#include "engine/ej/parsetree/ParseTreeBuilder.h"
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro {
namespace {

constexpr std::uint16_t kAlternatives = 20;
const std::u16string kSentence = u"I saw the bank.";

// Loaded at the first call and kept until the process ends, so chains and builders may hold
// references into it.
const CoreData& Bundled() {
    static const CoreData data = CoreData::Load(CoreDataPaths::InDataFolder(PENNARO_EJ_DATA_DIR));
    return data;
}

// A lexical leaf: where it stands in the source, what it is and says.
using Leaf = std::tuple<int, int, std::int32_t, std::string>;

// The loop follows siblings and the recursion children, so leaves come out in tree order. A null
// tree gives an empty list. The strings are copied, so the list outlives the tree.
std::vector<Leaf> Leaves(const ParseTreeNode* tree) {
    std::vector<Leaf> leaves;
    const std::function<void(const ParseTreeNode*)> walk = [&](const ParseTreeNode* n) {
        for (; n; n = n->next) {
            if (n->IsLexical()) leaves.emplace_back(n->sourceStart, n->sourceEnd, n->label, n->japanese);
            walk(n->child);
        }
    };
    walk(tree);
    return leaves;
}

class AlternativeTranslationsTest : public ::testing::Test {
protected:
    // Each call builds its own chain, so an index set by one hook cannot carry into the next run.
    // The checks are EXPECT because ASSERT needs a void function; with no sentence the text is
    // empty.
    std::u16string Translate(std::uint16_t mode, const SentencePath::RankedHook& hook = {}) {
        testing::SentencesThroughChain chain(Bundled());
        chain.Options().analysisMode = mode;
        chain.SetRankedHook(hook);
        const auto sentences = chain.Translate(kSentence);
        EXPECT_EQ(sentences.size(), 1u);
        if (sentences.empty()) return {};
        EXPECT_EQ(sentences[0].outcome.kind, SentenceOutcome::Kind::Translated);
        return sentences[0].text;
    }
};

TEST_F(AlternativeTranslationsTest, WholeSentenceAlternativesAreDistinct) {
    const std::u16string plain = Translate(1);
    std::vector<std::u16string> texts;
    for (int i = 0; i < 3; ++i)
        texts.push_back(Translate(kAlternatives, [i](SentenceAnalysis& analysis) {
            analysis.parse.alternativeIndex = std::int16_t(i);
        }));
    // Index 0 must read as the plain run does; a set of 3 then shows that indexes 1 and 2 differ
    // from it and from each other.
    EXPECT_EQ(texts[0], plain);
    EXPECT_EQ(std::set<std::u16string>(texts.begin(), texts.end()).size(), 3u);
}

TEST_F(AlternativeTranslationsTest, PhraseAlternativesKeepTheOtherWords) {
    bool checked = false;
    Translate(kAlternatives, [&](SentenceAnalysis& analysis) {
        ParseTreeBuilder builder(analysis, *Bundled().grammar);
        // Sets the index back to 0 after each tree, so the selector below starts from the best
        // parse.
        const auto treeLeaves = [&](int alternative) {
            analysis.parse.alternativeIndex = std::int16_t(alternative);
            ParseTreeNode* tree = builder.BuildTree();
            std::vector<Leaf> leaves = Leaves(tree);
            ParseTreeNode::ReleaseTree(tree);
            analysis.parse.alternativeIndex = 0;
            return leaves;
        };
        const std::vector<Leaf> best = treeLeaves(0);
        ASSERT_NE(treeLeaves(1), best);

        const AnalysisToken* bank = nullptr;
        for (const AnalysisToken& token : analysis.tokens)
            if (token.text == "bank") bank = &token;
        ASSERT_NE(bank, nullptr);
        AlternativeSelector selector(analysis);
        ASSERT_EQ(selector.SelectExtent(bank->start, bank->end, 0), AlternativeSelector::kSelected);
        // SelectExtent leaves the chosen span in the analysis. It may be wider than the word,
        // hence the two inequalities.
        const int selectedStart = analysis.parse.selectedStart;
        const int selectedEnd = analysis.parse.selectedEnd;
        EXPECT_LE(selectedStart, bank->start);
        EXPECT_GE(selectedEnd, bank->end);
        int count = 0;
        ASSERT_EQ(selector.ComputeAlternatives(count), AlternativeSelector::kSelected);
        ASSERT_GE(count, 2);

        EXPECT_EQ(treeLeaves(0), best);
        // Keeps the leaves that end at or before the selection or start at or after its end. With
        // a selection of 10 to 14, a leaf of 6 to 9 is kept and one of 10 to 14 is not.
        const auto outside = [&](const std::vector<Leaf>& leaves) {
            std::vector<Leaf> kept;
            for (const Leaf& leaf : leaves)
                if (std::get<1>(leaf) <= selectedStart || std::get<0>(leaf) >= selectedEnd) kept.push_back(leaf);
            return kept;
        };
        std::set<std::vector<Leaf>> distinct;
        for (int i = 0; i < count; ++i) {
            const std::vector<Leaf> leaves = treeLeaves(i);
            ASSERT_FALSE(leaves.empty()) << i;
            EXPECT_EQ(outside(leaves), outside(best)) << "alternative " << i;
            distinct.insert(leaves);
        }
        // Equal sizes mean that no two alternatives have the same leaves.
        EXPECT_EQ(distinct.size(), std::size_t(count));
        checked = true;
    });
    // A failed ASSERT leaves only the hook, and a hook that never ran would fail nothing by
    // itself; the flag shows that the checks were completed.
    EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace pennaro
