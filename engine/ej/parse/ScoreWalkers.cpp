/*
 * Finds the k best scores of every walked node and of the whole sentence, and decodes them back
 * into choices. Each analysis combines its children's finished lists, each node merges the lists
 * of its analyses, and RootKBest merges the roots. The lists live in the sentence's parse state,
 * found by node or analysis id, highest score first. A code stored beside each score tells where
 * it came from, and decoding depends on the dead flags set while merging.
 */
#include "engine/ej/parse/ScoreWalkers.h"

#include <algorithm>

#include "engine/ej/core/SentenceAnalysis.h"

namespace pennaro {

// Keeps the list in descending order. An equal score goes after those already there, so the
// earlier one wins a tie. Returns the place taken, or -1 if the list is full of scores at least as
// high.
int KBestList::Insert(float value, std::uint16_t code) {
    int place = 0;
    while (place < count && scores[place] >= value) ++place;
    if (place >= capacity) return -1;
    // A full list loses its last entry: with capacity 3, inserting 8 into 9, 7, 5 moves one score
    // and gives 9, 8, 7. The ranges overlap, so the copy runs backwards.
    const int moved = std::min(count, capacity - 1) - place;
    std::copy_backward(scores + place, scores + place + moved, scores + place + moved + 1);
    std::copy_backward(codes + place, codes + place + moved, codes + place + moved + 1);
    scores[place] = value;
    codes[place] = code;
    if (count < capacity) ++count;
    return place;
}

void KBestList::Terminate() {
    // Writes one place past the capacity, so both arrays need capacity + 1 places.
    std::fill(scores + count, scores + capacity + 1, ParseState::kNoScore);
    std::fill(codes + count, codes + capacity + 1, std::uint16_t(0));
}

// Both inputs must be in descending order. With k = 2, left 5, 3 and right 4, 1, the first row
// gives 9 and 6; then 7 pushes out 6, and 4 misses. The code holds the left index in the low byte
// and the right index in the high byte, so 2 and 3 give 770.
void MergeKBest(const float* left, int nLeft, const float* right, int nRight, KBestList& result) {
    int bound = nRight;
    for (int i = 0; i < nLeft; ++i) {
        for (int j = 0; j < bound; ++j) {
            // Later pairs of this row and every later row sum no higher.
            if (result.Insert(left[i] + right[j], std::uint16_t(i | (j << 8))) < 0) {
                bound = j;
                break;
            }
        }
    }
}

namespace {

// Adding the same amount to each score keeps the list in order.
void AddOwnScore(float* scores, int count, float own) {
    for (int j = 0; j < count; ++j) scores[j] += own;
}

}  // namespace

void BaseScoreGraphWalker::AnalysisKBest(NodeAnalysis& analysis) {
    ParseState& parse = sentence_.parse;
    const int k = parse.alternativeCount;
    const ParseState::Element element = parse.ElementOf(analysis.id);
    KBestList list{element.scores, element.codes, k};
    if (!analysis.left) {
        list.Insert(analysis.score, 0);
    } else if (!analysis.right) {
        // The child's list is taken over place by place, so position p here is also position p in
        // the child, and the codes can stay 0.
        const ParseState::Element child = parse.ElementOf(analysis.left->id);
        list.count = parse.ScoreCount(child.scores);
        std::copy(child.scores, child.scores + list.count, element.scores);
        std::fill(element.codes, element.codes + list.count, std::uint16_t(0));
    } else {
        const ParseState::Element l = parse.ElementOf(analysis.left->id);
        const ParseState::Element r = parse.ElementOf(analysis.right->id);
        MergeKBest(l.scores, parse.ScoreCount(l.scores), r.scores, parse.ScoreCount(r.scores), list);
    }
    // A leaf's list already consists of its own score, which must not be added twice.
    if (analysis.left) AddOwnScore(element.scores, list.count, analysis.score);
    list.Terminate();
    element.SetFlag(ParseState::kElementPinned, false);
}

void BaseScoreGraphWalker::NodeKBest(ScoreGraphNode& node) {
    ParseState& parse = sentence_.parse;
    const ParseState::Element element = parse.ElementOf(node.id);
    KBestList list{element.scores, element.codes, parse.alternativeCount};
    int rank = 0;
    for (NodeAnalysis* analysis = node.analyses; analysis; analysis = analysis->next) {
        const ParseState::Element a = parse.ElementOf(analysis->id);
        const int n = parse.ScoreCount(a.scores);
        bool inserted = false;
        for (int p = 0; p < n; ++p) {
            // A score that misses the list leaves the later, lower ones out too.
            const int place = list.Insert(a.scores[p], 0);
            if (place < 0) break;
            // Overwrites the placeholder 0 with the analysis's rank and the position in its list.
            // Ranks count only analyses that got a score in.
            list.codes[place] = ParseState::MakeCode(rank, p);
            inserted = true;
        }
        // An analysis whose scores are all pushed out later is not dead: it keeps its rank, and
        // DecodeNodeCode counts it as well.
        a.SetFlag(ParseState::kElementDead, !inserted);
        if (inserted) ++rank;
    }
    list.Terminate();
}

bool BaseScoreGraphWalker::Visit(ExtentRelation, ScoreGraphNode& node, NodeAnalysis* analysis, Phase phase) {
    if (phase == Phase::AfterAnalysis) {
        AnalysisKBest(*analysis);
    } else if (phase == Phase::AfterNode) {
        NodeKBest(node);
        sentence_.parse.ElementOf(node.id).SetFlag(ParseState::kElementPinned, false);
    }
    return false;
}

// Ranks the roots the way NodeKBest ranks analyses. Needs the root elements filled by the walk,
// and at most kMaxAlternatives alternatives.
void RootKBest(SentenceAnalysis& sentence) {
    ParseState& parse = sentence.parse;
    KBestList list{parse.rootScores.data(), parse.rootCodes.data(), parse.alternativeCount};
    // The root codes have k places: the terminator goes to the scores only.
    std::uint16_t codes[ParseState::kMaxAlternatives + 1] = {};
    list.codes = codes;
    int rank = 0;
    for (ScoreGraphNode* root : sentence.roots) {
        const ParseState::Element element = parse.ElementOf(root->id);
        const int n = parse.ScoreCount(element.scores);
        bool inserted = false;
        for (int p = 0; p < n; ++p) {
            const int place = list.Insert(element.scores[p], 0);
            if (place < 0) break;
            list.codes[place] = ParseState::MakeCode(rank, p);
            inserted = true;
        }
        element.SetFlag(ParseState::kElementDead, !inserted);
        if (inserted) ++rank;
    }
    list.Terminate();
    std::copy(codes, codes + ParseState::kMaxAlternatives, parse.rootCodes.begin());
    for (int j = 0; j < ParseState::kMaxAlternatives; ++j) parse.rootPositions[std::size_t(j)] = std::uint16_t(j);
    // Makes DecodeRootCode take alternativeCount as its limit again.
    parse.pinned = 0;
}

RootChoice DecodeRootCode(SentenceAnalysis& sentence, int index) {
    ParseState& parse = sentence.parse;
    // After re-ranking only the computed alternatives hold parses.
    const int available = parse.pinned ? parse.availableAlternatives : parse.alternativeCount;
    if (index < 0 || index >= available || !ParseState::IsScore(parse.rootScores[std::size_t(index)]))
        return {};
    const std::uint16_t code = parse.rootCodes[std::size_t(index)];
    // The quotient is the rank among the roots not marked dead, the remainder the position in that
    // root's list. With the second of three roots dead, rank 1 means the third.
    int rank = code / ParseState::kCodeAlternatives;
    for (ScoreGraphNode* root : sentence.roots) {
        if (parse.ElementOf(root->id).Dead()) continue;
        if (rank-- == 0) return {root, code % ParseState::kCodeAlternatives};
    }
    return {};
}

// The result is empty if the alternative is out of range or the node has fewer scores.
AnalysisChoice DecodeNodeCode(SentenceAnalysis& sentence, const ScoreGraphNode& node, int alternative) {
    ParseState& parse = sentence.parse;
    if (alternative < 0 || alternative >= parse.alternativeCount) return {};
    const ParseState::Element element = parse.ElementOf(node.id);
    if (!ParseState::IsScore(element.scores[alternative])) return {};
    const std::uint16_t code = element.codes[alternative];
    int rank = code / ParseState::kCodeAlternatives;
    const int own = code % ParseState::kCodeAlternatives;
    for (NodeAnalysis* analysis = node.analyses; analysis; analysis = analysis->next) {
        const ParseState::Element a = parse.ElementOf(analysis->id);
        if (a.Dead()) continue;
        if (rank-- > 0) continue;
        AnalysisChoice choice{analysis, own, 0};
        if (analysis->right) {
            // Undoes the packing of MergeKBest: 770 gives left 2 and right 3. Without a right
            // child the codes are 0 and carry no position, so they are not read.
            choice.left = a.codes[own] & 0xFF;
            choice.right = a.codes[own] >> 8;
        }
        return choice;
    }
    return {};
}

void RunBaseScoreWalk(SentenceAnalysis& sentence) {
    BaseScoreGraphWalker walker(sentence);
    walker.Walk(sentence.roots, {0, 0}, 0);
    // Has to follow the walk, which fills the root lists merged here.
    RootKBest(sentence);
}

}  // namespace pennaro
