// The beam of a cell: which edges that binary rules build survive pruning.
#include <gtest/gtest.h>

#include "ParseFixture.h"

namespace pennaro {
namespace {

using Names = std::set<std::string>;

struct BeamCase {
    const char* name;
    std::uint16_t budget;
    float factor;
    // Rule scores of the mothers NP, VP, ADJP, ADVP, in the order they are built.
    std::vector<float> scores;
    Names kept;
};

std::string BeamGrammar(const std::vector<float>& scores) {
    static const char* const mothers[] = {"NP", "VP", "ADJP", "ADVP"};
    std::string rules;
    for (std::size_t i = 0; i < scores.size(); ++i)
        rules += std::string("rule ") + mothers[i] + " -> N ADV | score " + std::to_string(scores[i]) + "\n";
    return rules;
}

TEST(BeamTest, Table) {
    const BeamCase cases[] = {
        {"budget 0 keeps everything", 0, 1.0f, {-1, -2, -3}, {"NP", "VP", "ADJP"}},
        {"the best two", 2, 0.0f, {-1, -2, -3}, {"NP", "VP"}},
        {"a tie ranks after the entry it ties", 1, 0.0f, {-1, -1}, {"NP"}},
        {"a full beam drops its last entry", 2, 0.0f, {-2, -3, -1}, {"NP", "ADJP"}},
        {"a better edge pushes out the worst", 3, 0.0f, {-3, -2, -1, 0}, {"VP", "ADJP", "ADVP"}},
        // Threshold best - 0.2, rising by 0.2 / 3 per entry.
        {"a narrow factor", 3, 0.2f, {0, -1, -2}, {"NP"}},
        // Thresholds -1, -0.667, -0.333 against 0, -0.178, -0.356.
        {"the threshold rises with the rank", 3, 1.0f, {0, -1, -2}, {"NP", "VP"}},
        {"factor 0 keeps the whole beam", 3, 0.0f, {0, -10, -15}, {"NP", "VP", "ADJP"}},
    };
    for (const BeamCase& c : cases) {
        ParseFixture f(BeamGrammar(c.scores));
        f.Word("n", "N");
        f.Word("adv", "ADV");
        f.Load({"n", "adv"});
        f.sentence->parseBudget = c.budget;
        f.sentence->parseBudgetFactor = c.factor;
        f.ParseCells();
        EXPECT_EQ(f.Categories(0, 1), c.kept) << c.name;
    }
}

TEST(BeamTest, WithoutABudgetNothingIsScored) {
    ParseFixture f(BeamGrammar({-1, -2}));
    f.Word("n", "N");
    f.Word("adv", "ADV");
    f.Load({"n", "adv"});
    f.ParseCells();
    for (std::size_t first = 0; first < 2; ++first)
        for (std::size_t last = first; last < 2; ++last)
            for (const ChartRecord& record : f.Cell(first, last).records) EXPECT_EQ(record.score, 0.0f);
}

TEST(BeamTest, ScoresAddTheRuleScoreToTheDaughters) {
    ParseFixture f(BeamGrammar({-1}));
    f.Word("n", "N");
    f.Word("adv", "ADV");
    f.Load({"n", "adv"});
    f.sentence->parseBudget = 5;
    f.ParseCells();
    ASSERT_EQ(f.Cell(0, 1).records.size(), 1u);
    const float daughters = f.Cell(0, 0).records[0].score + f.Cell(1, 1).records[0].score;
    EXPECT_NEAR(f.Cell(0, 1).records[0].score, -0.178f + daughters, 1e-5f);
}

TEST(BeamTest, UnaryEdgesAreNeverRankedAndPrunedEdgesAreNotClosed) {
    // NP survives a beam of one, VP does not: ADJP is built over NP whatever
    // the beam, nothing over VP.
    ParseFixture f(BeamGrammar({-1, -2}) + "rule ADJP -> NP | score -5\nrule ADVP -> VP\n");
    f.Word("n", "N");
    f.Word("adv", "ADV");
    f.Load({"n", "adv"});
    f.sentence->parseBudget = 1;
    f.sentence->parseBudgetFactor = 0.0f;
    f.ParseCells();
    EXPECT_EQ(f.Categories(0, 1), (Names{"NP", "ADJP"}));
}

TEST(BeamTest, LexicalEdgesAreNeverPruned) {
    ParseFixture f("rule NP -> N\n");
    f.Word("n", "N");
    f.WordIn(f.dictionary, "n", "ADV");
    f.WordIn(f.dictionary, "n", "ADJ");
    f.Load({"n"});
    f.sentence->parseBudget = 1;
    f.sentence->parseBudgetFactor = 0.0f;
    f.ParseCells();
    EXPECT_EQ(f.Categories(0, 0), (Names{"N", "ADV", "ADJ", "NP"}));
}

}  // namespace
}  // namespace pennaro

namespace pennaro {
namespace {

TEST(BeamTest, ABetterDerivationRanksItsEdgeAgain) {
    // Over "n adv adj": S0 first enters the beam at -3 and drops out; its
    // second derivation (score 0, the other split) brings it back first.
    const char* const grammar =
        "rule NP -> N ADV\n"
        "rule VP -> ADV ADJ\n"
        "rule S0 -> NP ADJ | score -3\n"
        "rule ADJP -> NP ADJ | score -1\n"
        "rule ADVP -> NP ADJ | score -2\n"
        "rule S0 -> N VP\n";
    ParseFixture f(grammar);
    f.Word("n", "N");
    f.Word("adv", "ADV");
    f.Word("adj", "ADJ");
    f.Load({"n", "adv", "adj"});
    f.sentence->parseBudget = 2;
    f.sentence->parseBudgetFactor = 0.0f;
    f.ParseCells();
    EXPECT_EQ(f.Categories(0, 2), (Names{"S0", "ADJP"}));
    // Both derivations of the edge are kept, the best first in the edge's score.
    std::size_t s0Records = 0;
    for (const ChartRecord& record : f.Cell(0, 2).records) s0Records += record.category == Cat("S0");
    EXPECT_EQ(s0Records, 2u);
}

TEST(BeamTest, AnEqualDerivationIsStoredOnce) {
    ParseFixture f("rule NP -> N\n");
    f.Word("n", "N");
    f.Load({"n"});
    // Lookup handing over the same reading twice.
    f.Cell(0, 0).items.push_back(f.Cell(0, 0).items[0]);
    f.ParseCells();
    EXPECT_EQ(f.Cell(0, 0).records.size(), 2u);  // one N, one NP
}

}  // namespace
}  // namespace pennaro
