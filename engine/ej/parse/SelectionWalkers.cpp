/*
 * Finds the extents around a target that offer a choice of parse, and rewrites the k-best store so
 * that only the target phrase varies. Three of the walkers read the store and report extents or
 * top scores to the selector they share. The fourth takes the selector's top list and carries it
 * up through the nodes holding the target, children before parents, so that list must be filled
 * before its walk. On node entry and before an analysis, returning true passes over what lies
 * beneath and false lets the walk go on.
 */
#include "engine/ej/parse/SelectionWalkers.h"

#include <algorithm>
#include <vector>

#include "engine/ej/core/SentenceAnalysis.h"

namespace pennaro {
namespace {

using R = ExtentRelation;

// A plain list fills from position 0 with its best score, so a missing first score means the
// analysis has no parse to look into.
bool FirstScoreMissing(SentenceAnalysis& sentence, const NodeAnalysis& analysis) {
    return !ParseState::IsScore(sentence.parse.ElementOf(analysis.id).scores[0]);
}

}  // namespace

GetExtentsGraphWalker::GetExtentsGraphWalker(AlternativeSelector& selector)
    : GraphWalker(selector.Sentence(), &selector), selector_(selector) {}

void GetExtentsGraphWalker::RecordScores(const ScoreGraphNode& node) {
    const float* scores = sentence_.parse.ElementOf(node.id).scores;
    if (ParseState::IsScore(scores[0])) selector_.RecordExtent(node, 1);
    // Position 1 is consulted only when the store keeps more than one alternative.
    if (sentence_.parse.alternativeCount > 1 && ParseState::IsScore(scores[0]) && ParseState::IsScore(scores[1]))
        selector_.RecordExtent(node, 2);
}

bool GetExtentsGraphWalker::Visit(ExtentRelation relation, ScoreGraphNode& node, NodeAnalysis* analysis, Phase phase) {
    switch (phase) {
        case Phase::NodeEntry:
            if (relation == R::ContainsWithScore) return false;
            if (relation == R::Same && !selector_.ExcludeExact()) RecordScores(node);
            return true;
        case Phase::BeforeAnalysis:
            return FirstScoreMissing(sentence_, *analysis);
        case Phase::AfterNode: {
            // A node under a parent of the same extent is left to that parent. Otherwise one parse
            // running up a unary chain would be reported at each level and pass for a choice.
            const ScoreGraphNode* parent = Parent();
            if (!parent || !(ExtentOf(*parent) == ExtentOf(node))) RecordScores(node);
            return false;
        }
        default:
            return false;
    }
}

CheckJExtentEquivGraphWalker::CheckJExtentEquivGraphWalker(AlternativeSelector& selector)
    : GraphWalker(selector.Sentence(), &selector), selector_(selector) {}

bool CheckJExtentEquivGraphWalker::Visit(ExtentRelation relation, ScoreGraphNode& node, NodeAnalysis* analysis,
                                         Phase phase) {
    if (phase == Phase::BeforeAnalysis) return FirstScoreMissing(sentence_, *analysis);
    if (phase != Phase::NodeEntry) return false;
    if (relation == R::ContainsWithScore) return false;
    if (relation != R::Same) return true;
    // The node's first two parses over all its analyses.
    int recorded = 0;
    ParseState& parse = sentence_.parse;
    // The count carries over from one analysis to the next: two analyses with one score each
    // report 1 and then 2, just as one analysis with two scores does.
    for (const NodeAnalysis* a = node.analyses; a && recorded < 2; a = a->next) {
        const float* scores = parse.ElementOf(a->id).scores;
        const int n = parse.ScoreCount(scores);
        for (int j = 0; j < n && recorded < 2; ++j) selector_.RecordExtent(node, ++recorded);
    }
    return true;
}

GetBestTopScoresGraphWalker::GetBestTopScoresGraphWalker(AlternativeSelector& selector)
    : GraphWalker(selector.Sentence(), &selector), selector_(selector) {}

bool GetBestTopScoresGraphWalker::Visit(ExtentRelation relation, ScoreGraphNode& node, NodeAnalysis* analysis,
                                        Phase phase) {
    if (phase == Phase::BeforeAnalysis) return FirstScoreMissing(sentence_, *analysis);
    if (phase != Phase::NodeEntry) return false;
    if (relation == R::ContainsWithScore) return false;
    if (relation != R::Same) return true;
    const ParseState::Element element = sentence_.parse.ElementOf(node.id);
    const int n = sentence_.parse.ScoreCount(element.scores);
    // The scores come best first, so once one is refused the later ones cannot get in either. Node
    // and code go in together so that pinning can name the same parse again.
    for (int j = 0; j < n; ++j)
        if (!selector_.InsertTop(element.scores[j], element.codes[j], node)) break;
    return true;
}

PinnableScoreGraphWalker::PinnableScoreGraphWalker(AlternativeSelector& selector)
    : GraphWalker(selector.Sentence(), &selector), selector_(selector) {}

// Equal ends count, so a node over exactly the target also contains it.
bool PinnableScoreGraphWalker::Contains(const ScoreGraphNode& node) const {
    const ScoreGraphNode::Extent e = ExtentOf(node);
    return e.start <= target_.start && e.end >= target_.end;
}

// Adds the other child's best to each score of the pinned child. With pinned scores 3, 1, 0 and a
// best of 2 the sums are 5, 3, 2; the analysis's own score is added later, in Visit. The other
// child's byte of the code stays 0, its best alternative, so position 2 gets code 2 for a left
// child and 512 for a right one.
void PinnableScoreGraphWalker::PinAnalysis(ParseState::Element element, const ScoreGraphNode& pinned,
                                           const ScoreGraphNode& other, bool pinnedIsLeft) {
    ParseState& parse = sentence_.parse;
    const float best = parse.ElementOf(other.id).scores[0];
    const float* scores = parse.ElementOf(pinned.id).scores;
    for (int j = 0; j < limit_; ++j) {
        // A gap keeps its place, because position j must go on meaning top-list entry j.
        if (!ParseState::IsScore(best) || !ParseState::IsScore(scores[j])) {
            element.scores[j] = ParseState::kNoScore;
            continue;
        }
        element.scores[j] = scores[j] + best;
        element.codes[j] = std::uint16_t(pinnedIsLeft ? j : (j << 8));
    }
}

void PinnableScoreGraphWalker::PinNode(ScoreGraphNode& node) {
    ParseState& parse = sentence_.parse;
    const ParseState::Element element = parse.ElementOf(node.id);
    // Which analysis wins each position, then ranks among the winners.
    std::vector<const NodeAnalysis*> winners(std::size_t(limit_), nullptr);
    for (int j = 0; j < limit_; ++j) {
        float best = ParseState::kNoScore;
        for (const NodeAnalysis* a = node.analyses; a; a = a->next) {
            const float score = parse.ElementOf(a->id).scores[j];
            // The comparison is strict, so on a tie the earlier analysis keeps the position.
            if (ParseState::IsScore(score) && (!winners[std::size_t(j)] || score > best)) {
                winners[std::size_t(j)] = a;
                best = score;
            }
        }
        element.scores[j] = best;
    }
    int rank = 0;
    // Ranks skip dead analyses, as decoding does, so the flag and the rank must be set together.
    // If the first analysis wins positions 0 and 2 and the second wins 1, the codes are 0, 33 and
    // 2.
    for (const NodeAnalysis* a = node.analyses; a; a = a->next) {
        const bool gave = std::find(winners.begin(), winners.end(), a) != winners.end();
        parse.ElementOf(a->id).SetFlag(ParseState::kElementDead, !gave);
        if (!gave) continue;
        for (int j = 0; j < limit_; ++j)
            if (winners[std::size_t(j)] == a) element.codes[j] = ParseState::MakeCode(rank, j);
        ++rank;
    }
}

bool PinnableScoreGraphWalker::Visit(ExtentRelation relation, ScoreGraphNode& node, NodeAnalysis* analysis, Phase phase) {
    ParseState& parse = sentence_.parse;
    switch (phase) {
        case Phase::NodeEntry: {
            if (relation != R::ContainsWithScore && relation != R::ContainsWithoutScore &&
                relation != R::Same)
                return true;
            const ParseState::Element element = parse.ElementOf(node.id);
            // Old scores are cleared first because a target node fills only the positions its own
            // top-list entries hold, and the rest must read as missing.
            std::fill(element.scores, element.scores + limit_, ParseState::kNoScore);
            element.SetFlag(ParseState::kElementPinned, true);
            if (relation != R::Same) return false;
            const auto& top = selector_.Top();
            for (int i = 0; i < limit_; ++i) {
                if (top[std::size_t(i)].node != &node) continue;
                element.scores[i] = top[std::size_t(i)].score;
                element.codes[i] = top[std::size_t(i)].code;
            }
            return true;
        }
        case Phase::AfterAnalysis: {
            const ParseState::Element element = parse.ElementOf(analysis->id);
            // A leaf above the target has no child through which the target phrase could vary, so
            // it offers no parse here.
            if (relation == R::ContainsWithoutScore || !analysis->left) {
                std::fill(element.scores, element.scores + limit_, ParseState::kNoScore);
            } else if (!analysis->right) {
                // No codes are needed: alternative j of a unary analysis is its child's j.
                std::copy_n(parse.ElementOf(analysis->left->id).scores, limit_, element.scores);
            } else {
                // Exactly one child must hold the target. When neither does, the split cuts
                // through the target and the analysis cannot contain that phrase.
                const bool left = Contains(*analysis->left);
                const bool right = Contains(*analysis->right);
                if (left && !right)
                    PinAnalysis(element, *analysis->left, *analysis->right, true);
                else if (right && !left)
                    PinAnalysis(element, *analysis->right, *analysis->left, false);
                else
                    std::fill(element.scores, element.scores + limit_, ParseState::kNoScore);
            }
            // Only real scores are raised, which leaves the missing-score mark intact for the
            // parent's checks.
            for (int j = 0; j < limit_; ++j)
                if (ParseState::IsScore(element.scores[j])) element.scores[j] += analysis->score;
            element.SetFlag(ParseState::kElementPinned, true);
            return false;
        }
        // Runs after the node's analyses have been rewritten, since it picks its winners from
        // their new lists.
        case Phase::AfterNode:
            PinNode(node);
            return false;
        default:
            return false;
    }
}

}  // namespace pennaro
