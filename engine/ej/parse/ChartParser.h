#pragma once
// The bottom-up chart parser: builds every phrase the grammar allows over
// every span of a sentence, one cell at a time, shorter spans first. Each
// cell keeps a ranked beam of the edges that binary rules build, closes its
// edges under the unary rules, and is packed into compact records; the
// whole-sentence cell's records then become the analysis graph's roots.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/features/FeatureBuilder.h"
#include "engine/ej/features/FeatureVector.h"
#include "engine/ej/grammar/GrammarTables.h"
#include "engine/ej/parse/ParseScorer.h"
#include "engine/ej/parse/ParserServices.h"

namespace pennaro {

// Results of ChartParser::Run.
inline constexpr std::uint16_t kParsed = 0;
inline constexpr std::uint16_t kNoParse = 61;
inline constexpr std::uint16_t kParsedByFallback = 62;

class ChartParser {
public:
    // Derivations entered in one sentence beyond this many give up the parse.
    static constexpr std::int32_t kMaxDerivations = 600000;
    // Packed records of one cell: the count must stay below this, and their
    // bytes within one request of the record pool.
    static constexpr std::size_t kMaxPackedRecords = 65000;
    static constexpr std::size_t kMaxPackedBytes = 262128;
    // Nesting of the unary closure.
    static constexpr int kClosureLevels = 46;
    // Keys from here on are never ranked nor pruned.
    static constexpr std::uint16_t kFirstUnrankedKey = 30000;

    ChartParser(SentenceAnalysis& sentence, const GrammarTables& grammar,
                const ParserServices& services);
    ChartParser(const ChartParser&) = delete;
    ChartParser& operator=(const ChartParser&) = delete;

    // Parses the sentence's chart and builds the graph's roots: kParsed,
    // kNoParse, or kParsedByFallback.
    std::uint16_t Run();

    // The steps of Run, open for tests.
    void SetTokenMarks();
    void ParseAllCells();
    void ParseWindow(std::uint16_t lengthMinusOne, std::uint16_t last);
    void ParseWithFallback();
    void PickLexicalCover();

private:
    // Derivation flags while a cell is worked on.
    static constexpr std::uint8_t kWorkPruned = 0x01;
    static constexpr std::uint8_t kComplete = 0x40;

    // A working edge: one distinct feature structure under one key.
    struct Edge {
        static constexpr std::uint16_t kPruned = 0x0001;
        static constexpr std::uint16_t kReached = 0x0002;

        std::vector<ChartRecord> derivations;
        float score = 0.0f;
        std::uint16_t featureOffset = 0;
        std::uint8_t orderFlags = 0;  // the derivations' preferred and lookup marks
        std::uint16_t serial = 0;
        std::uint16_t packedIndex = 0;
        std::uint16_t packedCount = 0;
        std::uint16_t flags = 0;

        bool Pruned() const { return (flags & kPruned) != 0; }
    };
    struct Item {
        std::uint16_t key = 0;
        std::vector<Edge> edges;
        // The OR of its edges' features; empty when none has any.
        FeatureBits common;
    };
    struct BeamEntry {
        float score = 0.0f;
        std::uint16_t key = 0;
        std::uint16_t serial = 0;
    };
    struct Position {
        int item = -1;
        int edge = -1;
    };

    ChartCell& CellOf(std::uint16_t lengthMinusOne, std::uint16_t last) {
        return sentence_.chart.Cell(last - lengthMinusOne, last);
    }
    bool SegmentCell() const { return cell_->segmentType != 0; }
    bool SegmentAllows(int category) const;

    void ParseCell(std::uint16_t lengthMinusOne, std::uint16_t last);
    void SeedCell();
    void AddDerivation(std::uint16_t key, ChartRecord derivation, const uint16_t* features,
                       bool complete);
    void NewEdge(int item, int edge, ChartRecord derivation, const uint16_t* features,
                 bool complete);
    void MergeDerivation(int item, int edge, ChartRecord derivation, bool complete);
    void RankEdge(Edge& edge, std::uint16_t key, bool merge);
    void PruneCell();
    void ApplyBinaryRules(const ChartCell& left, const ChartCell& right);
    void ApplyBinaryRuleGroup(std::uint16_t firstRow, std::uint16_t ruleCount,
                              const ChartCell& left, std::size_t leftRecords,
                              const CellIndexEntry& leftKey, const ChartCell& right,
                              std::size_t rightRecords, const CellIndexEntry& rightKey);
    void ApplyUnaryRules();
    void ApplyUnaryRuleList(std::uint16_t firstRow, std::uint16_t ruleCount);
    bool AcceptSegment();
    void Reach(int item, int edge);
    void PackCell();
    void SuppressRivals();
    void IndexCell();
    void ReleaseWorkingRecords();

    int FindItem(std::uint16_t key) const;
    Edge* FindEdge(std::uint16_t key, std::uint16_t serial);
    int CompareEdge(std::uint8_t orderFlags, const uint16_t* features, const Edge& edge) const;
    void UnaryRules(std::uint16_t key, std::uint16_t& firstRow, std::uint16_t& count) const;
    void FreeAfterLimit();
    void FreeCellRecords();

    SentenceAnalysis& sentence_;
    const GrammarTables& grammar_;
    const ParserServices& services_;
    ParseScorer scorer_;

    bool beamActive_ = false;
    std::uint16_t lengthMinusOne_ = 0;  // the current cell's span
    std::uint16_t last_ = 0;
    ChartCell* cell_ = nullptr;
    std::uint16_t split_ = 0;
    std::vector<Item> items_;
    // The unary closure: the level being worked on (-1 when not running),
    // each level's item and edge, and the last item and edge a derivation
    // changed.
    int closureLevel_ = -1;
    std::array<Position, kClosureLevels> closureStack_{};
    Position changed_;
    std::vector<BeamEntry> beam_;
    std::uint16_t serialCounter_ = 0;
    FeatureScratch scratch_;
};

// Marks bracketed regions and the stretches between connectives of a long
// sentence as islands; sentences below kLongSentenceTokens are left alone.
inline constexpr std::uint16_t kLongSentenceTokens = 60;
void SegmentLongSentence(SentenceAnalysis& sentence);

}  // namespace pennaro
