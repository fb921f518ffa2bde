// Trees of ranked parses. Random graphs with shared children: the store's
// lists against a brute-force enumeration of every parse, and the tree of
// every root code against its score. A fixture sentence with a word of two
// readings: its alternatives are different trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "HandGraph.h"
#include "ParseFixture.h"
#include "engine/ej/parse/AlternativeSelector.h"
#include "engine/ej/parsetree/ParseTreeBuilder.h"

namespace pennaro {
namespace {

constexpr int kK = 20;
constexpr double kEnumerable = 10000;
// Analyses carry their index in their rule row, which the tree keeps.
constexpr int kFirstRow = 1000;

// Nodes over the spans of a sentence of up to 20 words, as the parser makes
// them: a binary analysis splits its node's span between its children, a
// unary one has a child over the same span made before it. Every node has an
// analysis; parents share children freely.
struct RandomGraph {
    RandomGraph(ParseFixture& f, unsigned seed, int words) : g(std::move(f.sentence), Offsets(words), kK) {
        std::mt19937 random(seed);
        const auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        std::map<std::pair<int, int>, std::vector<ScoreGraphNode*>> bySpan;
        for (int length = 1; length <= words; ++length) {
            for (int first = 0; first + length <= words; ++first) {
                const int last = first + length - 1;
                std::vector<ScoreGraphNode*>& here = bySpan[{first, last}];
                const int count = length == words ? uniform(1, 3) : uniform(length == 1 ? 1 : 0, 2);
                for (int n = 0; n < count; ++n) {
                    ScoreGraphNode* node = g.Node(first, last);
                    const int analyses = uniform(1, 3);
                    for (int a = 0; a < analyses; ++a) {
                        const float score = float(uniform(-4, 4));
                        if (length == 1 && (here.empty() || uniform(0, 2) > 0)) {
                            Add(node, score, nullptr, nullptr);
                        } else if (!here.empty() && (length == 1 || uniform(0, 3) == 0)) {
                            Add(node, score, here[std::size_t(uniform(0, int(here.size()) - 1))], nullptr);
                        } else if (length > 1) {
                            const int split = uniform(first, last - 1);
                            const auto& left = bySpan[{first, split}];
                            const auto& right = bySpan[{split + 1, last}];
                            if (left.empty() || right.empty()) continue;
                            Add(node, score, left[std::size_t(uniform(0, int(left.size()) - 1))],
                                right[std::size_t(uniform(0, int(right.size()) - 1))]);
                        }
                    }
                    // A node needs an analysis; a binary one over the span's
                    // first split that has nodes on both sides, if any.
                    for (int split = first; !node->analyses && split < last; ++split) {
                        const auto& left = bySpan[{first, split}];
                        const auto& right = bySpan[{split + 1, last}];
                        if (!left.empty() && !right.empty()) Add(node, 0, left.front(), right.front());
                    }
                    if (!node->analyses) Add(node, 0, nullptr, nullptr);
                    here.push_back(node);
                }
            }
        }
        g.Build(bySpan[{0, words - 1}]);
    }

    static std::vector<std::pair<int, int>> Offsets(int words) {
        std::vector<std::pair<int, int>> offsets;
        for (int w = 0; w < words; ++w) offsets.emplace_back(2 * w, 2 * w + 1);
        return offsets;
    }

    void Add(ScoreGraphNode* node, float score, ScoreGraphNode* left, ScoreGraphNode* right) {
        scores.push_back(score);
        g.Analysis(node, score, left, right, std::int16_t(kFirstRow + scores.size() - 1));
    }

    double Count(const ScoreGraphNode* node) {
        auto [it, fresh] = counts.try_emplace(node, 0.0);
        if (!fresh) return it->second;
        double total = 0;
        for (const NodeAnalysis* a = node->analyses; a; a = a->next)
            total += a->left ? Count(a->left) * (a->right ? Count(a->right) : 1.0) : 1.0;
        return counts[node] = total;
    }

    // Every parse's score under the node, best first.
    const std::vector<float>& All(const ScoreGraphNode* node) {
        auto it = all.find(node);
        if (it != all.end()) return it->second;
        std::vector<float> list;
        for (const NodeAnalysis* a = node->analyses; a; a = a->next) {
            if (!a->left) {
                list.push_back(a->score);
                continue;
            }
            const std::vector<float> left = All(a->left);
            const std::vector<float> right = a->right ? All(a->right) : std::vector<float>{0.0f};
            for (float l : left)
                for (float r : right) list.push_back(a->score + l + r);
        }
        std::sort(list.begin(), list.end(), std::greater<>());
        return all[node] = list;
    }

    float TreeScore(const ParseTreeNode* tree) const {
        float sum = 0;
        for (const ParseTreeNode* n = tree; n; n = n->next) sum += scores[n->ruleId - kFirstRow] + TreeScore(n->child);
        return sum;
    }

    HandGraph g;
    std::vector<float> scores;
    std::map<const ScoreGraphNode*, double> counts;
    std::map<const ScoreGraphNode*, std::vector<float>> all;
};

std::vector<float> Best(std::vector<float> list) {
    std::sort(list.begin(), list.end(), std::greater<>());
    if (list.size() > std::size_t(kK)) list.resize(kK);
    return list;
}

TEST(KBestTreesTest, RandomGraphsAgreeWithEveryParse) {
    int enumerated = 0;
    int large = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const int words = 1 + int(seed % 20);
        ParseFixture f("rule S -> N\n");
        f.Load(std::vector<std::string>(std::size_t(words), "w"));
        RandomGraph r(f, seed, words);
        SentenceAnalysis& sentence = *r.g.sentence;
        const long live = ParseTreeNode::LiveCount();

        std::vector<float> sentenceParses;
        bool allEnumerable = true;
        for (const ScoreGraphNode* root : sentence.roots) {
            const std::vector<float> stored = r.g.Scores(root->id);
            EXPECT_TRUE(std::is_sorted(stored.begin(), stored.end(), std::greater<>())) << seed;
            const std::vector<int> codes = r.g.Codes(root->id);
            EXPECT_EQ(std::set<int>(codes.begin(), codes.end()).size(), codes.size()) << seed;
            if (r.Count(root) > kEnumerable) {
                allEnumerable = false;
                continue;
            }
            const std::vector<float>& every = r.All(root);
            EXPECT_EQ(stored, Best(every)) << "seed " << seed;
            sentenceParses.insert(sentenceParses.end(), every.begin(), every.end());
        }
        const std::vector<float> rootScores = r.g.RootScores();
        if (allEnumerable) {
            EXPECT_EQ(rootScores, Best(sentenceParses)) << "seed " << seed;
            ++enumerated;
        } else {
            ++large;
        }

        ParseTreeBuilder builder(sentence, *f.grammar);
        for (int i = 0; i < int(rootScores.size()); ++i) {
            sentence.parse.alternativeIndex = std::int16_t(i);
            ParseTreeNode* tree = builder.BuildTree();
            ASSERT_NE(tree, nullptr) << seed << " alternative " << i;
            EXPECT_EQ(r.TreeScore(tree), rootScores[std::size_t(i)]) << seed << " alternative " << i;
            ParseTreeNode::ReleaseTree(tree);
        }
        sentence.parse.alternativeIndex = std::int16_t(rootScores.size());
        EXPECT_EQ(builder.BuildTree(), nullptr);
        EXPECT_EQ(ParseTreeNode::LiveCount(), live);
    }
    // Both kinds of graph were seen.
    EXPECT_GT(enumerated, 10);
    EXPECT_GT(large, 5);
}

// A fixture sentence "I saw the bank ." whose noun has two translations
// and whose verb has a noun reading too.
class FixtureAlternativesTest : public ::testing::Test {
protected:
    FixtureAlternativesTest()
        : f("rule NP -> N\n"
            "rule NP' -> NP\n"
            "rule NP' -> ART NP\n"
            "rule VP -> VT01 NP'\n"
            "rule S0 -> NP' VP\n"
            "rule S -> S0 PRD\n") {
        f.Word("I", "N", {"watashi"});
        f.Word("saw", "VT01", {"mita"});
        f.Word("the", "ART", {"sono"});
        f.Word("bank", "N", {"ginkou", "kishi"});
        f.Word(".", "PRD", {"."});
        const std::vector<std::string> words = {"I", "saw", "the", "bank", "."};
        f.Load(words);
        std::uint16_t at = 0;
        for (const std::string& w : words) {
            AnalysisToken token;
            token.text = w;
            token.start = at;
            token.end = std::uint16_t(at + w.size());
            at = std::uint16_t(token.end + 1);
            f.sentence->tokens.push_back(token);
        }
        f.sentence->analysisMode = kK;
        EXPECT_EQ(f.Parse(), kParsed);
        f.sentence->parse.BuildScoreStore();
    }

    // The Japanese of the lexical leaves in order.
    std::vector<std::string> Leaves(int alternative) {
        f.sentence->parse.alternativeIndex = std::int16_t(alternative);
        ParseTreeBuilder builder(*f.sentence, *f.grammar);
        ParseTreeNode* tree = builder.BuildTree();
        std::vector<std::string> leaves;
        if (!tree) return leaves;
        const std::function<void(const ParseTreeNode*)> walk = [&](const ParseTreeNode* n) {
            for (; n; n = n->next) {
                if (n->IsLexical()) leaves.push_back(n->japanese);
                walk(n->child);
            }
        };
        walk(tree);
        ParseTreeNode::ReleaseTree(tree);
        return leaves;
    }

    ParseFixture f;
};

TEST_F(FixtureAlternativesTest, AlternativesAreDifferentTrees) {
    using Words = std::vector<std::string>;
    ASSERT_EQ(f.sentence->parse.availableAlternatives, 1);
    const Words first = Leaves(0);
    const Words second = Leaves(1);
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(second.size(), 5u);
    EXPECT_NE(first, second);
    EXPECT_EQ((std::set<std::string>{first[3], second[3]}), (std::set<std::string>{"ginkou", "kishi"}));
    EXPECT_TRUE(Leaves(2).empty());

    AlternativeSelector selector(*f.sentence);
    ASSERT_EQ(selector.SelectExtent(10, 14, 0), AlternativeSelector::kSelected);
    EXPECT_EQ(f.sentence->parse.selectedStart, 10);
    EXPECT_EQ(f.sentence->parse.selectedEnd, 14);
    int count = 0;
    ASSERT_EQ(selector.ComputeAlternatives(count), AlternativeSelector::kSelected);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Leaves(0), first);
    selector.SelectAlternative(1);
    EXPECT_EQ(Leaves(1), second);
}

}  // namespace
}  // namespace pennaro
