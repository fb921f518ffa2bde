#pragma once
// The chart of one sentence: one cell per span of tokens, holding the
// lexical items that lookup finds for the span, the dictionary choices the
// items refer to, and what the parser makes of each cell.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/ej/features/FeaturePool.h"
#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

struct ScoreGraphNode;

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

// A finished cell's packed derivation: the same 16 bytes as a lexical item.
// The derivations of one edge lie together: all but the first carry
// kNotFirst, all but the last kMoreFollow.
struct ChartRecord {
    static constexpr std::uint8_t kLexicalKind = 254;
    static constexpr std::uint8_t kUnaryKind = 255;
    // flags
    static constexpr std::uint8_t kNotFirst = 0x01;
    static constexpr std::uint8_t kMoreFollow = 0x02;
    static constexpr std::uint8_t kPrimed = 0x04;
    static constexpr std::uint8_t kPreferred = 0x10;
    static constexpr std::uint8_t kBuilt = 0x20;
    static constexpr std::uint8_t kInProgress = 0x40;
    static constexpr std::uint8_t kLookupMark = 0x80;
    static constexpr std::uint16_t kNoDaughter = 0xFFFF;
    // rule row
    static constexpr std::uint16_t kPenalised = 0x8000;

    std::uint16_t category = 0;
    std::uint16_t featureOffset = 0;  // in the cell's feature pool; 0 none
    std::uint8_t flags = 0;
    // kLexicalKind, kUnaryKind, or the split of a binary derivation.
    std::uint8_t kind = 0;
    // Lexical: the entry index in the chart's entries; otherwise the packed
    // index of the (left) daughter's first record.
    std::uint16_t first = 0;
    std::uint16_t second = kNoDaughter;  // the right daughter's packed index
    std::uint16_t ruleRow = 0;
    float score = 0.0f;

    std::uint16_t Key() const { return std::uint16_t(category * 2 + ((flags & kPrimed) ? 1 : 0)); }
};
static_assert(sizeof(ChartRecord) == 16);

// One key of a finished cell: its packed records lie together, in key order.
struct CellIndexEntry {
    static constexpr std::uint16_t kEnd = 0xFFFF;
    static constexpr std::uint16_t kLive = 0x0001;

    std::uint16_t key = kEnd;
    std::uint16_t count = 0;
    // The OR of the features of the key's edges, in the cell's feature pool.
    std::uint16_t featureOffset = 0;
    std::uint16_t flags = 0;
};

struct ChartCell {
    // flags
    static constexpr std::uint16_t kFirstCapital = 0x0001;
    static constexpr std::uint16_t kMidSentenceCapital = 0x0002;
    static constexpr std::uint16_t kMatchedCapital = 0x0004;
    static constexpr std::uint16_t kMatchedSmall = 0x0008;
    static constexpr std::uint16_t kRestrictedRules = 0x0010;
    static constexpr std::uint16_t kPosSegment = 0x0020;
    // Parsed on its own before the longer spans around it.
    static constexpr std::uint16_t kIsland = 0x0020;
    static constexpr std::uint16_t kSealed = 0x0040;
    static constexpr std::uint16_t kFellBackToSegmentEntries = 0x0100;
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

    // Filled by the parser once the cell is finished: the packed records, the
    // key index (sorted, closed by a kEnd key) and the feature vectors both
    // refer to.
    std::vector<ChartRecord> records;
    std::vector<CellIndexEntry> keyIndex;
    FeaturePool features;
    // The fallback's cost of covering the span and its chosen split length.
    std::uint16_t segmentationCost = 0;
    std::uint16_t splitLength = 0;
    // Graph nodes built for packed records: (record index, node list).
    std::vector<std::pair<std::uint16_t, ScoreGraphNode*>> nodeCache;

    bool HasItems() const { return !items.empty(); }
    // Frees the representative and drops the items.
    void Empty() {
        representative.reset();
        items.clear();
    }
    // Frees what the parser left in the cell: records, index and features.
    void FreeParse() {
        records = {};
        keyIndex = {};
        features.Clear();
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
