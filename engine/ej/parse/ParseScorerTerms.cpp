// The balance, semantic and learning terms of the scorer.
#include <algorithm>
#include <vector>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/parse/ParseScorer.h"
#include "engine/ej/scoring/BalanceTerm.h"
#include "engine/ej/scoring/LearningTerm.h"
#include "engine/ej/scoring/SemanticProgram.h"

namespace pennaro {
namespace {

// Categories from here on are passed through by the balance term.
constexpr std::int32_t kFirstBalancePseudo = 14999;

// Word counts are stored in eight bits; 300 becomes 255 here, where a plain cast would wrap to 44.
std::uint8_t Clamp8(int value) { return std::uint8_t(std::clamp(value, 0, 255)); }

bool IsPseudo(const ScoreGraphNode& node) { return node.category >= kFirstBalancePseudo; }
bool IsContent(const ScoreGraphNode& node) { return (node.keyFlags & kNodeContent) != 0; }

}  // namespace

float ParseScorer::BalanceWeightOf(std::uint16_t ruleRow) const {
    // The upper bound keeps a stray row number from indexing past the rule table; such rows weigh
    // 1, which leaves a product unchanged.
    if (ruleRow == 0 || ruleRow == kNoRuleNumber || ruleRow >= grammar_.RuleRowCount()) return 1.0f;
    return grammar_.Rule(ruleRow).balanceWeight;
}

// Word counts are built from the children's, so both children must have been scored already. Only
// a node with two children and an ordinary category gets a value; a fallback link returns 0 and
// stores its parts' figures in the key for the nodes above.
float ParseScorer::Sbal(ScoreKey& key, const ScoreGraphNode* left, const ScoreGraphNode* right,
                        std::uint16_t ruleRow) {
    key.shortestPart = 0;
    key.balance = 0.0f;
    if (!left) {
        // A word counts the words it spans.
        if (key.IsLexical()) key.wordsCounted = Clamp8(key.lengthMinusOne + 1);
        return 0.0f;
    }
    if (key.category == grammar_.Specials().fragmentTop) return 0.0f;
    key.wordsCounted = left->wordsCounted;
    if (!right) return 0.0f;
    key.wordsCounted = Clamp8(left->wordsCounted + right->wordsCounted);

    if (key.category >= kFirstBalancePseudo) {
        // A link of the fallback chain passes its parts' balance on.
        struct Side {
            int count = 0;
            float value = 0;
        };
        // A link hands on what it stored, a content child of 5 words at weight 1 gives count 5 and
        // value 4, and any other child gives zeros, which mean "no part" below.
        const auto side = [&](const ScoreGraphNode& child, float weight) {
            if (IsPseudo(child)) return Side{child.shortestPart, child.balance};
            if (IsContent(child)) return Side{child.wordsCounted, float(child.wordsCounted - 1) * weight};
            return Side{};
        };
        const Side l = side(*left, BalanceWeightOf(ruleRow)), r = side(*right, 1.0f);
        // A zero must not win the minimum: 0 and 4 give 4, while 3 and 4 give 3.
        key.shortestPart = Clamp8(r.count == 0 ? l.count : l.count == 0 ? r.count : std::min(l.count, r.count));
        key.balance = l.value == 0 ? r.value : r.value == 0 ? l.value : std::max(l.value, r.value);
        return 0.0f;
    }

    // The constituents left to right, links of the fallback chain replaced
    // by their parts; each with the balance weight of the rule that joins it.
    std::vector<BalanceConstituent> constituents;
    // Takes itself as a parameter because a lambda cannot name itself. If a link of A and B is
    // joined to C, A gets the weight of the link's rule, B the weight of the rule joining C, and C
    // gets 1. Only a link's first analysis is followed.
    const auto add = [&](auto& self, const ScoreGraphNode* node, float joining) -> void {
        if (IsPseudo(*node) && node->analyses && node->analyses->left) {
            const NodeAnalysis& a = *node->analyses;
            if (a.right) {
                self(self, a.left, BalanceWeightOf(std::uint16_t(a.ruleRow)));
                self(self, a.right, joining);
            } else {
                self(self, a.left, joining);
            }
            return;
        }
        // A link without a left child in its first analysis also ends up here, as a constituent of
        // its own.
        constituents.push_back({IsContent(*node), node->wordsCounted, joining});
    };
    add(add, left, BalanceWeightOf(ruleRow));
    add(add, right, 1.0f);
    return BalanceFromConstituents(constituents);
}

void ParseScorer::ComputeSemantics(ScoreKey& key, const ScoreGraphNode* left, const ScoreGraphNode* right,
                                   std::uint16_t ruleRow) {
    // Cleared before the early returns; otherwise Selres and Dist would still give the previous
    // node's sums.
    selection_ = 0.0f;
    distance_ = 0.0f;
    if (key.IsLexical()) {
        if (key.hasChoice) SetLexicalHeads(key.choice.finePOS, key.choice.paraphrase, key.heads);
        return;
    }
    if (key.flags & kNodeNoUsableItem) return;
    if (ruleRow == 0 || ruleRow == kNoRuleNumber || ruleRow >= grammar_.RuleRowCount()) return;
    // A missing child leaves its daughter at the defaults, so unary rules run the same program.
    SemanticDaughter l, r;
    if (left) {
        l.heads = &left->heads;
        ReadDaughterAtoms(grammar_.Features(), left->features, l);
    }
    if (right) {
        r.heads = &right->heads;
        ReadDaughterAtoms(grammar_.Features(), right->features, r);
    }
    // Writes the mother's heads into the key, from where later nodes can read them as daughter
    // heads.
    const SemanticSums sums = RunSemanticProgram(grammar_, grammar_.Program(grammar_.Rule(ruleRow)), l, r, key.heads);
    selection_ = sums.selection;
    distance_ = sums.distance;
}

float ParseScorer::Usertot(ScoreKey& key) {
    if (!key.hasChoice) return 0.0f;
    const LearningTerm term = UserLearningTerm(key.choice.finePOS, key.choice.paraphrase);
    // Follows the term's own learned mark, not its value.
    if (term.learned) key.flags |= kNodeLearned;
    return term.value;
}

}  // namespace pennaro
