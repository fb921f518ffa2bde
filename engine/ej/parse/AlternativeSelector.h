#pragma once
// Alternative translations of a phrase: given a stretch of the sentence (in
// source or in Japanese output positions), the selector finds the smallest
// phrase around it that the analysis graph offers in more than one way, and
// re-ranks the k-best store so that the sentence's alternatives differ only
// inside that phrase, every other word keeping its best reading.
//
// Use per sentence: BuildScoreStore, SelectExtent, ComputeAlternatives, then
// SelectAlternative (i) before the tree of alternative i is built.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ej/parse/ScoreGraph.h"

namespace pennaro {

class SentenceAnalysis;
struct ParseTreeNode;

// What the translator knows of the current tree's Japanese: where a stretch
// of the source came out, when the tree shows it.
class OutputExtents {
public:
    virtual ~OutputExtents() = default;
    virtual std::optional<ScoreGraphNode::Extent> OutputExtentOf(ScoreGraphNode::Extent source) const = 0;
};

class AlternativeSelector {
public:
    using Extent = ScoreGraphNode::Extent;

    // SelectExtent flags and results.
    static constexpr unsigned kOutputPositions = 0x1;
    static constexpr unsigned kExcludeExact = 0x2;
    static constexpr int kSelected = 0;
    static constexpr int kNoAlternatives = 101;

    struct TopEntry {
        const ScoreGraphNode* node = nullptr;
        float score = 0.0f;
        std::uint16_t code = 0;
    };

    explicit AlternativeSelector(SentenceAnalysis& sentence, const OutputExtents* output = nullptr);

    // Selects the phrase around start..end with alternatives: 0, or 101 when
    // there is none (the parse state is left as it was).
    int SelectExtent(std::uint16_t start, std::uint16_t end, unsigned flags);
    // Re-ranks the store around the selected phrase: 0 and the number of
    // alternatives, or 101 when nothing is selected.
    int ComputeAlternatives(int& count);
    // Releases the current tree; the next tree is built for the alternative.
    void SelectAlternative(int index);

    // Index of the extent pair that selection start..end falls in (the
    // longest that contains it), or -1; output positions are first mapped
    // to the source through the pairs' output extents.
    int FindExtentPair(std::uint16_t& start, std::uint16_t& end, bool output) const;
    // Of two extents around the target, the shorter is better; of equal
    // lengths, the one sticking out less on its worse side.
    static bool BetterExtent(Extent candidate, Extent best, Extent target);

    // Walker services.
    void RecordExtent(const ScoreGraphNode& node, int alternatives);
    bool InsertTop(float score, std::uint16_t code, const ScoreGraphNode& node);
    bool ExcludeExact() const { return excludeExact_; }
    const std::array<TopEntry, 20>& Top() const { return top_; }
    int TopCount() const { return topCount_; }
    bool Found() const { return found_; }
    Extent BestExtent() const { return best_; }
    SentenceAnalysis& Sentence() { return sentence_; }

private:
    void ScanTree(const ParseTreeNode* node);
    void UpdateOutputExtent();
    Extent Selection() const { return {selectionStart_, selectionEnd_}; }

    SentenceAnalysis& sentence_;
    const OutputExtents* output_;
    int topCount_ = 0;
    std::vector<Extent> foundExtents_;
    std::uint16_t selectionStart_ = 0xFFFF;
    std::uint16_t selectionEnd_ = 0xFFFF;
    Extent best_{0xFFFF, 0xFFFF};
    bool found_ = false;
    bool excludeExact_ = false;
    std::array<TopEntry, 20> top_{};
};

}  // namespace pennaro
