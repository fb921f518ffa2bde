#pragma once
// Cuts a sentence of 60 or more tokens into islands that the chart parser
// parses first, as units: the insides of brackets, quotes and dash pairs,
// and the stretches between connectives (colons, semicolons, ", and", "and
// he" ...) that a split-pattern table names. One segmenter per sentence; it
// keeps no state beyond the sentence.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/data/SplitPatterns.h"

namespace pennaro {

class LongSentenceSegmenter {
public:
    static constexpr std::size_t kMaxOpenBrackets = 9;
    // Ranges of at most this many tokens are not split.
    static constexpr int kShortestSplitRange = 10;
    // A cell whose flag byte has this bit never becomes an island.
    static constexpr std::uint16_t kKeptWhole = 0x0080;

    LongSentenceSegmenter(SentenceAnalysis& sentence, const SplitPatternTable& patterns);

    // The whole segmentation; nothing for fewer than 60 tokens.
    void Run();

    // Marks the cell of tokens first .. last as an island, unless the cell
    // is kept whole or a cell crossing its boundary is an island or a
    // part-of-speech segment (0x20) or carries 0x200. Returns whether it did.
    bool MarkIsland(int first, int last);

    // Bracket regions found by Run, as [start, end) token ranges.
    const std::vector<std::pair<int, int>>& Regions() const { return regions_; }
    // The islands marked, as inclusive token ranges, in marking order.
    const std::vector<std::pair<int, int>>& Islands() const { return islands_; }
    bool DashPair() const { return dashPair_; }

private:
    struct Split {
        int at = 0;
        std::optional<int> connectiveEnd;
    };

    void FindRegions();
    void SplitSegment(int from, int to, bool first);
    std::optional<Split> FindSplit(int from, int to, bool first) const;
    bool CutsRegion(int start, int end) const;
    bool PositionAllowed(const SplitPattern& pattern, int at) const;
    bool Matches(const std::vector<SplitTest>& tests, int at) const;
    bool Passes(const SplitTest& test, int token) const;
    bool IsNoun(int token) const;
    const std::string& Text(int token) const { return sentence_.tokens[std::size_t(token)].text; }

    SentenceAnalysis& sentence_;
    const SplitPatternTable& patterns_;
    int count_ = 0;
    int last_ = 0;
    bool dashPair_ = false;
    std::vector<std::pair<int, int>> regions_;
    std::vector<std::pair<int, int>> islands_;
    std::optional<std::pair<int, int>> lastSplit_;
};

}  // namespace pennaro
