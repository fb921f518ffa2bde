#pragma once
// The chart of one sentence: one cell per span of tokens, holding the
// lexical items that lookup finds for the span, and the dictionary choices
// the items refer to.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

// A 16-byte record shared with the parser's derivations.
struct LexicalItem {
    static constexpr std::uint8_t kLexicalKind = 254;
    // flags
    static constexpr std::uint8_t kMarkA0 = 0x04;
    static constexpr std::uint8_t kVariantFourOrOne = 0x10;
    static constexpr std::uint8_t kVariantTwoOrFive = 0x80;

    std::uint16_t category = 0;
    std::uint16_t reserved1 = 0;
    std::uint8_t flags = 0;
    std::uint8_t kind = 0;
    // Position of the item's dictionary choice in the chart's entries.
    std::uint16_t entryIndex = 0;
    std::uint16_t reserved2 = 0;
    std::uint16_t ruleRow = 0;
    float score = 0.0f;
};
static_assert(sizeof(LexicalItem) == 16);

struct ChartCell {
    // flags
    static constexpr std::uint16_t kFirstCapital = 0x0001;
    static constexpr std::uint16_t kMidSentenceCapital = 0x0002;
    static constexpr std::uint16_t kMatchedCapital = 0x0004;
    static constexpr std::uint16_t kMatchedSmall = 0x0008;
    static constexpr std::uint16_t kRestrictedRules = 0x0010;
    static constexpr std::uint16_t kPosSegment = 0x0020;
    static constexpr std::uint16_t kReducedToVariantFour = 0x0200;
    static constexpr std::uint16_t kHasVariantFour = 0x0400;
    static constexpr std::uint16_t kHasStartLiteral = 0x0800;
    static constexpr std::uint16_t kHasEndLiteral = 0x1000;
    static constexpr std::uint16_t kPenalisedPhrases = 0x2000;

    // Items grow by this many at a time.
    static constexpr std::size_t kItemGrowth = 30;

    std::uint16_t first = 0;
    std::uint16_t last = 0;
    std::vector<LexicalItem> items;
    std::unique_ptr<FinePOS_EX> representative;
    std::uint16_t segmentType = 0;
    std::vector<FinePOS_EX> segmentEntries;
    std::uint16_t flags = 0;

    bool HasItems() const { return !items.empty(); }
    // Frees the representative and drops the items.
    void Empty() {
        representative.reset();
        items.clear();
    }
};

class Chart {
public:
    // Entry indexes and item counts are 16-bit numbers.
    static constexpr std::size_t kMaxEntries = 0xFFFF;
    static constexpr std::size_t kMaxItemsPerCell = 0xFFFF;

    // n (n + 1) / 2 empty cells, ordered by span length, then by last token.
    void Reset(std::size_t tokenCount);

    std::size_t TokenCount() const { return tokenCount_; }
    std::size_t CellCount() const { return cells_.size(); }
    ChartCell& Cell(std::size_t first, std::size_t last) { return cells_[IndexOf(first, last)]; }
    const ChartCell& Cell(std::size_t first, std::size_t last) const {
        return cells_[IndexOf(first, last)];
    }
    ChartCell& CellAt(std::size_t index) { return cells_[index]; }
    const ChartCell& CellAt(std::size_t index) const { return cells_[index]; }

    const FinePOS_EX& ChoiceOf(const LexicalItem& item) const { return entries_[item.entryIndex]; }
    std::vector<FinePOS_EX>& Entries() { return entries_; }
    const std::vector<FinePOS_EX>& Entries() const { return entries_; }

private:
    std::size_t IndexOf(std::size_t first, std::size_t last) const;

    std::size_t tokenCount_ = 0;
    std::vector<ChartCell> cells_;
    std::vector<FinePOS_EX> entries_;
};

}  // namespace pennaro
