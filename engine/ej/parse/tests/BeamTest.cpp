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
