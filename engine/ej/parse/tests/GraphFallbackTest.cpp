// The fallback chain over sentences the grammar cannot cover, the limits
// that lead to it, and what the graph shares and counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParseFixture.h"
#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/data/SemanticSlots.h"
#include "engine/ej/features/HitLimitException.h"
#include "engine/ej/parse/ChartParser.h"
#include "engine/ej/parse/GraphBuilder.h"

namespace pennaro {
namespace {

const char* const kPhraseGrammar =
    "fragment NP' 3\n"
    "rule NP -> N | head 1\n"
    "rule NP' -> NP | head 1\n"
    "rule NP' -> ART NP | head 2\n";

int CountAnalyses(const ScoreGraphNode* node) {
    int n = 0;
    for (const NodeAnalysis* a = node->analyses; a; a = a->next) ++n;
    return n;
}

TEST(GraphFallback, UncoveredSentenceGetsTheChainOverTheCheapestFragments) {
    ParseFixture f(kPhraseGrammar);
    f.Word("the", "ART");
    f.Word("dog", "N");
    f.Word("barks", "VI01");
    f.Word(".", "PRD");
    f.Load({"the", "dog", "barks", "."});
    EXPECT_EQ(f.Parse(), kParsedByFallback);
    EXPECT_EQ(f.sentence->fallbackRoots, 1);
    // Only the lexical cover sets the fallback flag that picks the fragment path.
    EXPECT_EQ(f.sentence->flags & SentenceAnalysis::kFallbackUsed, 0);
    ASSERT_EQ(f.sentence->roots.size(), 1u);

    // GLOMTOP(GLOM "the dog", link(GLOM "barks", GLOM "."))
    const ScoreGraphNode* top = f.sentence->roots[0];
    EXPECT_EQ(top->category, Cat("GLOMTOP"));
    EXPECT_EQ(top->First(), 0);
    EXPECT_EQ(top->last, 3);
    ASSERT_EQ(CountAnalyses(top), 1);
    const ScoreGraphNode* first = top->analyses->left;
    const ScoreGraphNode* link = top->analyses->right;
    EXPECT_EQ(first->category, Cat("GLOM"));
    EXPECT_EQ(first->First(), 0);
    EXPECT_EQ(first->last, 1);
    ASSERT_NE(first->analyses, nullptr);
    EXPECT_EQ(first->analyses->left->category, Cat("NP"));  // the ranked NP' record
    EXPECT_TRUE(first->analyses->left->keyFlags & kNodePrimed);
    EXPECT_EQ(link->category, 15000);
    EXPECT_TRUE(link->keyFlags & kNodePseudo);
    const ScoreGraphNode* barks = link->analyses->left;
    const ScoreGraphNode* period = link->analyses->right;
    EXPECT_EQ(barks->category, Cat("GLOM"));
    EXPECT_EQ(barks->analyses->left->category, Cat("VI01"));
    EXPECT_EQ(period->category, Cat("GLOM"));
    EXPECT_EQ(period->First(), 3);  // the last word stands alone
    EXPECT_EQ(period->analyses->right, nullptr);
    EXPECT_FLOAT_EQ(f.sentence->parseCount, 1.0f);
}

TEST(GraphFallback, OneWordAndWordsWithoutRecords) {
    {
        ParseFixture f(kPhraseGrammar);
        f.Word("dog", "N");
        f.Load({"dog"});
        EXPECT_EQ(f.Parse(), kParsedByFallback);
        const ScoreGraphNode* top = f.sentence->roots.at(0);
        EXPECT_EQ(top->category, Cat("GLOMTOP"));
        EXPECT_EQ(top->analyses->left->category, Cat("GLOM"));
        EXPECT_EQ(top->analyses->right, nullptr);
    }
    {
        ParseFixture f(kPhraseGrammar);
        f.Word("dog", "N");
        f.Word(".", "PRD");
        f.Load({"dog", "blorf", "."});
        EXPECT_EQ(f.Parse(), kParsedByFallback);
        const ScoreGraphNode* top = f.sentence->roots.at(0);
        const ScoreGraphNode* raw = top->analyses->right->analyses->left;
        EXPECT_EQ(raw->category, Cat("RAWWORDS"));
        EXPECT_EQ(raw->First(), 1);
        EXPECT_EQ(raw->last, 1);
        EXPECT_TRUE(raw->keyFlags & kNodeNoUsableItem);
        EXPECT_EQ(raw->analyses, nullptr);
    }
}

TEST(GraphFallback, SegmentEndingTheSentenceKeepsTheLastWordInPlace) {
    ParseFixture f(kPhraseGrammar);
    f.Word("the", "ART");
    f.Word("dog", "N");
    f.Load({"dog", "the", "dog"});
    f.ParseCells();
    // The last two words marked as a part-of-speech segment.
    f.Cell(1, 2).segmentType = 1;
    ParseScorer scorer(*f.sentence, *f.grammar);
    GraphBuilder builder(*f.sentence, *f.grammar);
    builder.BuildFallback(scorer);
    const ScoreGraphNode* top = f.sentence->roots.at(0);
    const ScoreGraphNode* last = top->analyses->right;
    EXPECT_EQ(last->category, Cat("GLOM"));
    EXPECT_EQ(last->First(), 1);  // "the dog" stays one fragment
    EXPECT_EQ(last->last, 2);
}

TEST(GraphFallback, SecondAttemptCostsTheRecordsAsTheyAreNow) {
    ParseFixture f(kPhraseGrammar);
    f.Word("the", "ART");
    f.Word("dog", "N");
    f.Word(".", "PRD");
    f.Load({"the", "dog", "."});
    f.ParseCells();
    ParseScorer scorer(*f.sentence, *f.grammar);
    {
        GraphBuilder builder(*f.sentence, *f.grammar);
        builder.BuildFallback(scorer);
        EXPECT_EQ(f.sentence->roots.at(0)->analyses->left->last, 1);  // "the dog"
    }
    // As after the lexical cover: the phrase's cell has lost its records.
    for (std::size_t c = 0; c < f.sentence->chart.CellCount(); ++c) f.sentence->chart.CellAt(c).nodeCache.clear();
    for (ChartRecord& r : f.Cell(0, 0).records) r.flags &= std::uint8_t(~ChartRecord::kBuilt);
    for (ChartRecord& r : f.Cell(1, 1).records) r.flags &= std::uint8_t(~ChartRecord::kBuilt);
    for (ChartRecord& r : f.Cell(2, 2).records) r.flags &= std::uint8_t(~ChartRecord::kBuilt);
    f.Cell(0, 1).records.clear();
    GraphBuilder again(*f.sentence, *f.grammar);
    again.BuildFallback(scorer);
    const ScoreGraphNode* first = f.sentence->roots.at(0)->analyses->left;
    EXPECT_EQ(first->category, Cat("GLOM"));
    EXPECT_EQ(first->last, 0);  // "the" alone, not a stale "the dog" without records
}

// Three categories that combine in every way: the derivations of a long
// sentence pass the limit.
std::string ExplodingGrammar() {
    const char* cats[] = {"N", "NP", "PP"};
    std::string g;
    for (const char* m : cats)
        for (const char* a : cats)
            for (const char* b : cats) g += std::string("rule ") + m + " -> " + a + " " + b + "\n";
    return g;
}

TEST(GraphFallback, DerivationLimitFallsBackToTheLexicalCover) {
    ParseFixture f(ExplodingGrammar());
    f.Word("a", "N");
    f.Load(std::vector<std::string>(60, "a"));
    EXPECT_EQ(f.Parse(), kParsedByFallback);
    EXPECT_NE(f.sentence->flags & SentenceAnalysis::kFallbackUsed, 0);
    ASSERT_EQ(f.sentence->roots.size(), 1u);
    EXPECT_EQ(f.sentence->roots[0]->category, Cat("GLOMTOP"));
}

TEST(GraphFallback, FragmentLimit) {
    // Budget enough for parsing 257 words and cutting them twice (before and
    // after the lexical cover): the fragment limit is what ends the longer
    // sentence.
    EffortBudget::Limits limits = EffortBudget::kSentenceLimits;
    limits.cellPairs = 8'000'000;
    limits.fallbackSteps = 8'000'000;
    {
        ParseFixture f("rule NP -> N\n");
        f.Word("a", "N");
        f.Load(std::vector<std::string>(256, "a"));
        EffortBudget budget(limits);
        f.sentence->sharedBudget = &budget;
        EXPECT_EQ(f.Parse(), kParsedByFallback);
        int fragments = 1;
        for (const ScoreGraphNode* n = f.sentence->roots.at(0); n->analyses && n->analyses->right;
             n = n->analyses->right)
            ++fragments;
        EXPECT_EQ(fragments, 256);
    }
    {
        ParseFixture f("rule NP -> N\n");
        f.Word("a", "N");
        f.Load(std::vector<std::string>(257, "a"));
        EffortBudget budget(limits);
        f.sentence->sharedBudget = &budget;
        // Too many fragments, and again over the lexical cover.
        EXPECT_THROW(f.Parse(), HitLimitException);
        EXPECT_EQ(budget.Overruns(), 0u);
    }
}

// The cut into fragments tries every split of every span: each split is a
// step of the sentence's fallback budget, and a budget too small for them
// ends the sentence through the hit-limit path.
TEST(GraphFallback, SegmentationSpendsTheFallbackBudget) {
    const std::size_t words = 40;
    // The last word is a fragment of its own; every span of several of the
    // others is without records and tries all its splits.
    const std::uint64_t m = words - 1;
    const std::uint64_t splits = (m * m * m - m) / 6;
    {
        ParseFixture f("rule NP -> N\n");
        f.Word("a", "N");
        f.Load(std::vector<std::string>(words, "a"));
        EffortBudget budget;
        f.sentence->sharedBudget = &budget;
        EXPECT_EQ(f.Parse(), kParsedByFallback);
        EXPECT_EQ(budget.FallbackSteps(), splits);
        EXPECT_EQ(budget.Overruns(), 0u);
    }
    {
        ParseFixture f("rule NP -> N\n");
        f.Word("a", "N");
        f.Load(std::vector<std::string>(words, "a"));
        EffortBudget::Limits limits = EffortBudget::kSentenceLimits;
        limits.fallbackSteps = splits - 1;
        EffortBudget budget(limits);
        f.sentence->sharedBudget = &budget;
        // The cut runs out, and so does the lexical cover after it.
        EXPECT_THROW(f.Parse(), HitLimitException);
        EXPECT_EQ(budget.FallbackSteps(), limits.fallbackSteps);
        EXPECT_EQ(budget.Overruns(), 2u);
    }
}

TEST(Graph, EqualSubanalysesAreSharedAndCounted) {
    ParseFixture f("rule NP -> N\nrule NP -> NP NP\nrule S -> NP\n");
    f.Word("a", "N");
    f.Load({"a", "a", "a", "a"});
    EXPECT_EQ(f.Parse(), kParsed);
    ASSERT_EQ(f.sentence->roots.size(), 1u);
    const ScoreGraphNode* s = f.sentence->roots[0];
    // Five bracketings of four words, under one shared noun phrase node.
    EXPECT_FLOAT_EQ(s->derivations, 5.0f);
    EXPECT_FLOAT_EQ(f.sentence->parseCount, 5.0f);
    const ScoreGraphNode* np = s->analyses->left;
    EXPECT_EQ(np->next, nullptr);
    EXPECT_EQ(CountAnalyses(np), 3);
}

SemanticSlots Slots(const char* text) {
    WorkingSemanticSlots parsed = ParseSemanticSlots(text);
    SemanticSlots slots{};
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = parsed[i];
    return slots;
}

// A word with two senses of different meaning.
void AddBank(ParseFixture& f) {
    FinePOS_EX bank = f.Word("bank", "N", {"kishi", "ginkou"});
    auto p = bank.GetParaphrases();
    p.Current().SetSemanticSlots(Slots("N place"));
    p.Advance();
    p.Current().SetSemanticSlots(Slots("N institution"));
}

TEST(Graph, NodesDifferingInTheirHeadsAreNotShared) {
    // The noun phrases carry their word's meaning: two nodes under one
    // sentence node, which has no head of its own.
    ParseFixture heads("rule NP -> N | head 1\nrule S -> NP\n");
    AddBank(heads);
    heads.Load({"bank"});
    EXPECT_EQ(heads.Parse(), kParsed);
    ASSERT_EQ(heads.sentence->roots.size(), 1u);
    const ScoreGraphNode* s = heads.sentence->roots[0];
    ASSERT_EQ(CountAnalyses(s), 2);
    EXPECT_NE(s->analyses->left, s->analyses->next->left);
    EXPECT_EQ(CountAnalyses(s->analyses->left), 1);
    EXPECT_FLOAT_EQ(heads.sentence->parseCount, 2.0f);

    // Without heads the noun phrases are one node with two analyses.
    ParseFixture plain("rule NP -> N\nrule S -> NP\n");
    AddBank(plain);
    plain.Load({"bank"});
    EXPECT_EQ(plain.Parse(), kParsed);
    ASSERT_EQ(plain.sentence->roots.size(), 1u);
    ASSERT_EQ(CountAnalyses(plain.sentence->roots[0]), 1);
    EXPECT_EQ(CountAnalyses(plain.sentence->roots[0]->analyses->left), 2);
    EXPECT_FLOAT_EQ(plain.sentence->parseCount, 2.0f);
}

TEST(Graph, PhrasalNounPhraseCarriesItsHeadNounsAtoms) {
    ParseFixture f(std::string(kPhraseGrammar) + "rule S -> NP' PRD | head 1\n");
    f.Word("the", "ART");
    FinePOS_EX dog = f.Word("dog", "N", {"inu"});
    dog.GetParaphrases().Current().SetSemanticSlots(Slots("N animal"));
    f.Word(".", "PRD");
    f.Load({"the", "dog", "."});
    EXPECT_EQ(f.Parse(), kParsed);
    const ScoreGraphNode* s = f.sentence->roots.at(0);
    const ScoreGraphNode* np = s->analyses->left;
    EXPECT_EQ(np->category, Cat("NP"));
    const uint16_t animal = uint16_t(SemanticAtomCode("animal"));
    EXPECT_TRUE(np->heads[0].HasCode(animal));
    EXPECT_EQ(np->heads[0].Name(0), "inu");
    EXPECT_TRUE(s->heads[0].HasCode(animal));
}

}  // namespace
}  // namespace pennaro
