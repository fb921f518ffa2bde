/*
 * Turns a range picked in the source or the output into an extent that has alternatives, and ranks
 * those alternatives. SelectExtent stores the extent in the sentence's parse state,
 * ComputeAlternatives needs it there to fill the ranked root lists, and SelectAlternative records
 * the chosen index and drops the current tree. The graph walkers receive the selector itself, and
 * what they find gathers in its shared found_, best_ and top_ state.
 */
#include "engine/ej/parse/AlternativeSelector.h"

#include <algorithm>
#include <utility>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/parse/SelectionWalkers.h"
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro {
namespace {

using Extent = AlternativeSelector::Extent;

bool ExtentContains(Extent outer, Extent inner) { return outer.start <= inner.start && outer.end >= inner.end; }

// The start sits in the low half and the end in the high half: 0x00090004 is 4..9.
Extent PairExtent(std::uint32_t pair) { return {std::uint16_t(pair & 0xFFFF), std::uint16_t(pair >> 16)}; }

void Clamp(std::uint16_t& value, std::uint16_t low, std::uint16_t high) {
    value = std::min(std::max(value, low), high);
}

}  // namespace

AlternativeSelector::AlternativeSelector(SentenceAnalysis& sentence, const OutputExtents* output)
    : sentence_(sentence), output_(output) {}

// The shorter extent wins. At equal length the one that sticks out less on its worse side wins:
// for target 10..20, 8..22 sticks out by 2 and beats 5..19 with 5. A full tie returns false, so
// the earlier extent stays.
bool AlternativeSelector::BetterExtent(Extent candidate, Extent best, Extent target) {
    const int length = candidate.end - candidate.start;
    const int bestLength = best.end - best.start;
    if (length != bestLength) return length < bestLength;
    const auto protrusion = [&](Extent e) { return std::max(target.start - e.start, e.end - target.end); };
    return protrusion(candidate) < protrusion(best);
}

void AlternativeSelector::RecordExtent(const ScoreGraphNode& node, int alternatives) {
    const Extent e = ScoreGraphNode::SourceExtent(node, sentence_);
    if (found_ && !BetterExtent(e, best_, Selection())) return;
    // One alternative alone offers no choice, so such an extent counts only when it is reported a
    // second time; the first time it is just remembered.
    if (alternatives >= 2 || std::find(foundExtents_.begin(), foundExtents_.end(), e) != foundExtents_.end()) {
        best_ = e;
        found_ = true;
    } else {
        foundExtents_.push_back(e);
    }
}

// Keeps top_ sorted from best to worst and returns whether the score got in. With capacity 3 and
// scores 9, 7, 5, a new 7 goes behind the old 7 and pushes out 5, while a new 5 is refused.
bool AlternativeSelector::InsertTop(float score, std::uint16_t code, const ScoreGraphNode& node) {
    const int capacity = std::min<int>(sentence_.parse.alternativeCount, int(top_.size()));
    if (capacity <= 0) return false;
    if (topCount_ == capacity && score <= top_[std::size_t(topCount_ - 1)].score) return false;
    int place = 0;
    while (place < topCount_ && top_[std::size_t(place)].score >= score) ++place;
    const int last = std::min(topCount_, capacity - 1);
    for (int i = last; i > place; --i) top_[std::size_t(i)] = top_[std::size_t(i - 1)];
    top_[std::size_t(place)] = {&node, score, code};
    if (topCount_ < capacity) ++topCount_;
    return true;
}

int AlternativeSelector::FindExtentPair(std::uint16_t& start, std::uint16_t& end, bool output) const {
    const std::vector<std::uint32_t>& pairs = sentence_.parse.extentPairs;
    // Output positions are first turned into source ones: the first pair whose output extent
    // covers them overwrites start and end, which are the caller's variables. Without an
    // OutputExtents nothing maps and the result is -1.
    if (output) {
        bool mapped = false;
        for (std::uint32_t pair : pairs) {
            const std::optional<Extent> out = output_ ? output_->OutputExtentOf(PairExtent(pair)) : std::nullopt;
            if (out && ExtentContains(*out, {start, end})) {
                start = PairExtent(pair).start;
                end = PairExtent(pair).end;
                mapped = true;
                break;
            }
        }
        if (!mapped) return -1;
    }
    int chosen = -1;
    int chosenLength = -1;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const Extent e = PairExtent(pairs[i]);
        if (!ExtentContains(e, {start, end})) continue;
        // Picks the longest covering pair, and the first of equally long ones.
        if (e.end - e.start > chosenLength) {
            chosen = int(i);
            chosenLength = e.end - e.start;
        }
    }
    return chosen;
}

// Goes down to the deepest node whose output covers the selection and walks the graph at its
// source extent. If that finds nothing, the recursion returns and the next enclosing node is
// tried, so the extent widens step by step.
void AlternativeSelector::ScanTree(const ParseTreeNode* node) {
    const int s = selectionStart_;
    const int t = selectionEnd_;
    for (; node; node = node->next) {
        if (node->outputStart <= s && node->outputEnd >= t) {
            if (excludeExact_ && node->outputStart == s && node->outputEnd == t) return;
            ScanTree(node->child);
            if (found_ || !node->graphNode) return;
            foundExtents_.clear();
            CheckJExtentEquivGraphWalker walker(*this);
            walker.Walk(sentence_.roots, ScoreGraphNode::SourceExtent(*node->graphNode, sentence_),
                        std::uint16_t(topCount_));
            foundExtents_.clear();
            return;
        }
        // This node covers only part of the selection, so the scan of its siblings ends and the
        // enclosing node is tried. For selection 4..8, nodes 2..6 and 5..7 stop the scan, while an
        // empty node at 4 is passed over.
        if ((node->outputStart <= s && node->outputEnd > s && node->outputEnd < t) ||
            (node->outputStart > s && node->outputStart < t))
            return;
    }
}

void AlternativeSelector::UpdateOutputExtent() {
    ParseState& parse = sentence_.parse;
    const std::optional<Extent> out =
        output_ ? output_->OutputExtentOf({std::uint16_t(parse.selectedStart), std::uint16_t(parse.selectedEnd)})
                : std::nullopt;
    parse.treeState = out ? 1 : 0;
    parse.selectedOutputStart = out ? std::int16_t(out->start) : std::int16_t(-1);
    parse.selectedOutputEnd = out ? std::int16_t(out->end) : std::int16_t(-1);
}

int AlternativeSelector::SelectExtent(std::uint16_t start, std::uint16_t end, unsigned flags) {
    ParseState& parse = sentence_.parse;
    found_ = false;
    excludeExact_ = (flags & kExcludeExact) != 0;
    const bool output = (flags & kOutputPositions) != 0;
    if (!parse.HasStore() || sentence_.tokens.empty()) return kNoAlternatives;
    const ParseTreeNode* tree = parse.Tree();
    if (output) {
        if (!tree || tree->outputEnd < 0) return kNoAlternatives;
        Clamp(start, 0, std::uint16_t(tree->outputEnd));
        Clamp(end, 0, std::uint16_t(tree->outputEnd));
    } else {
        Clamp(start, sentence_.tokens.front().start, sentence_.tokens.back().end);
        Clamp(end, sentence_.tokens.front().start, sentence_.tokens.back().end);
    }
    // Copies, because FindExtentPair may overwrite its arguments and the clamped values are still
    // needed when no pair fits.
    std::uint16_t pairStart = start;
    std::uint16_t pairEnd = end;
    const int pair = FindExtentPair(pairStart, pairEnd, output);
    if (pair >= 0) {
        const Extent e = PairExtent(parse.extentPairs[std::size_t(pair)]);
        selectionStart_ = e.start;
        selectionEnd_ = e.end;
    } else {
        selectionStart_ = start;
        selectionEnd_ = end;
    }
    // A pair holds source positions, so once one is found the graph is walked even for an output
    // request; the tree is scanned only for output positions that no pair covers.
    if (pair < 0 && output) {
        if (tree->outputEnd < end) return kNoAlternatives;
        ScanTree(tree);
    } else {
        foundExtents_.clear();
        GetExtentsGraphWalker walker(*this);
        walker.Walk(sentence_.roots, Selection(), std::uint16_t(topCount_));
        foundExtents_.clear();
    }
    if (!found_) return kNoAlternatives;
    // Written only on success, so a failed call leaves the earlier selection as it was.
    parse.selectedStart = std::int16_t(best_.start);
    parse.selectedEnd = std::int16_t(best_.end);
    parse.extentSelected = 1;
    if (tree) UpdateOutputExtent();
    return kSelected;
}

int AlternativeSelector::ComputeAlternatives(int& count) {
    ParseState& parse = sentence_.parse;
    if (!parse.extentSelected || !parse.HasStore()) return kNoAlternatives;
    const Extent selected{std::uint16_t(parse.selectedStart), std::uint16_t(parse.selectedEnd)};
    topCount_ = 0;
    // The first walk ranks the best scores; the second is given their number, so the two cannot
    // change places.
    GetBestTopScoresGraphWalker top(*this);
    top.Walk(sentence_.roots, selected, 0);
    const int c = topCount_;
    PinnableScoreGraphWalker pin(*this);
    pin.Walk(sentence_.roots, selected, std::uint16_t(c));

    // The root lists over the c pinned positions.
    for (int j = 0; j <= c; ++j) parse.rootScores[std::size_t(j)] = ParseState::kNoScore;
    for (int j = 0; j < c; ++j) parse.rootPositions[std::size_t(j)] = std::uint16_t(j);
    int rank = 0;
    // Each root takes the positions where it beats the score held so far; an equal score stays
    // with the earlier root. Rank counts only roots that took something: with c = 1 and root
    // scores 5, 4, 6, the second is marked dead and the third gets rank 1.
    for (ScoreGraphNode* root : sentence_.roots) {
        const ParseState::Element element = parse.ElementOf(root->id);
        bool took = false;
        for (int j = 0; j < c; ++j) {
            const float score = element.scores[j];
            float& held = parse.rootScores[std::size_t(j)];
            if (!ParseState::IsScore(score) || (held != ParseState::kNoScore && score <= held)) continue;
            held = score;
            parse.rootCodes[std::size_t(j)] = ParseState::MakeCode(rank, j);
            took = true;
        }
        element.SetFlag(ParseState::kElementDead, !took);
        if (took) ++rank;
    }
    parse.pinned = 1;
    // Best first; of equal scores the earlier position stays ahead.
    for (int i = 0; i < c; ++i) {
        int best = i;
        for (int j = i + 1; j < c; ++j)
            if (parse.rootScores[std::size_t(j)] > parse.rootScores[std::size_t(best)]) best = j;
        if (best == i) continue;
        // The three lists move together, so that index i keeps describing one alternative.
        std::swap(parse.rootScores[std::size_t(i)], parse.rootScores[std::size_t(best)]);
        std::swap(parse.rootCodes[std::size_t(i)], parse.rootCodes[std::size_t(best)]);
        std::swap(parse.rootPositions[std::size_t(i)], parse.rootPositions[std::size_t(best)]);
    }
    parse.availableAlternatives = std::uint16_t(c);
    parse.alternativesComputed = 1;
    count = c;
    return kSelected;
}

void AlternativeSelector::SelectAlternative(int index) {
    ParseState& parse = sentence_.parse;
    // Node pointers into the old tree end here; this call stores the index but builds no new tree.
    parse.ReleaseTree();
    parse.treeState = 0;
    parse.alternativeIndex = std::int16_t(index);
}

}  // namespace pennaro
