#pragma once
// The scored analysis graph of one sentence: shared nodes, one per distinct
// category, span, dictionary choice, balance and semantic heads, each with
// its alternative analyses. Nodes and analyses live in the sentence's node
// pool and are dropped with it, so both are trivially destructible.
#include <array>
#include <cstdint>
#include <type_traits>

#include "engine/ej/tree/DictionaryChoice.h"
#include "engine/ej/tree/HeadRecord.h"

namespace pennaro {

struct ScoreGraphNode;
class SentenceAnalysis;

// Flags of a node key and of a node's flag word.
inline constexpr std::uint16_t kNodePrimed = 0x0001;
inline constexpr std::uint16_t kNodeLexical = 0x0004;
inline constexpr std::uint16_t kNodeContent = 0x0008;
inline constexpr std::uint16_t kNodePseudo = 0x0010;
inline constexpr std::uint16_t kNodeRestrictedCell = 0x0020;
inline constexpr std::uint16_t kNodeNoUsableItem = 0x0040;
inline constexpr std::uint16_t kNodePenalised = 0x0080;
inline constexpr std::uint16_t kNodeLearned = 0x0100;
inline constexpr std::uint16_t kNodePenalisedCell = 0x0200;

// Categories from here on are the fallback chain's pseudo categories.
inline constexpr std::int32_t kFirstPseudoCategory = 15000;
inline constexpr int kHeadCount = 4;
using HeadRecords = std::array<HeadRecord, kHeadCount>;

// What identifies a node; the scorer fills in the balance fields and heads.
struct ScoreKey {
    std::int32_t category = 0;
    std::uint16_t featureOffset = 0;  // in the cell's feature pool
    const std::uint16_t* features = nullptr;  // the vector at that offset, while the cell has it
    std::uint16_t flags = 0;
    std::int16_t ruleRow = -1;  // -1 for lexical nodes
    bool hasChoice = false;
    DictionaryChoice choice;  // lexical nodes only
    std::uint16_t lengthMinusOne = 0;
    std::uint16_t last = 0;
    std::uint8_t wordsCounted = 0;
    std::uint8_t shortestPart = 0;
    float balance = 0.0f;
    HeadRecords heads{};

    bool IsLexical() const { return (flags & kNodeLexical) != 0; }
};

struct NodeAnalysis {
    NodeAnalysis* next = nullptr;
    ScoreGraphNode* left = nullptr;
    ScoreGraphNode* right = nullptr;  // none for unary and lexical analyses
    std::int16_t ruleRow = -1;
    // In single-best mode the score includes the children's best scores.
    float score = 0.0f;
    std::int32_t id = 0;
};

struct ScoreGraphNode {
    // flags
    static constexpr std::uint16_t kVisited = 0x0001;

    std::uint16_t flags = 0;
    std::int32_t category = 0;
    std::uint16_t keyFlags = 0;
    std::int16_t ruleRow = -1;
    const DictionaryChoice* choice = nullptr;  // lexical nodes only
    std::uint16_t lengthMinusOne = 0;
    std::uint16_t last = 0;
    std::uint8_t wordsCounted = 0;
    std::uint8_t shortestPart = 0;
    float balance = 0.0f;
    HeadRecords heads{};
    // A copy of the node's feature vector in the node pool (none without
    // features), kept for the tree once the cells are freed.
    const std::uint16_t* features = nullptr;
    // The next node of the same hash chain or node list.
    ScoreGraphNode* next = nullptr;
    NodeAnalysis* analyses = nullptr;
    // Derivations under the node: 1 for a leaf; per analysis the product of
    // its children's numbers, summed over the analyses.
    float derivations = 0.0f;
    std::int32_t id = 0;

    std::uint16_t First() const { return std::uint16_t(last - lengthMinusOne); }

    // The byte offsets in the sentence of the start of the span's first token
    // and the end of its last token. The analysis does not change them.
    struct Extent {
        std::uint16_t start = 0;
        std::uint16_t end = 0;
        friend bool operator==(const Extent&, const Extent&) = default;
    };
    static Extent SourceExtent(const ScoreGraphNode& node, const SentenceAnalysis& sentence,
                               const NodeAnalysis* analysis = nullptr);
};

static_assert(std::is_trivially_destructible_v<ScoreGraphNode>);
static_assert(std::is_trivially_destructible_v<NodeAnalysis>);

}  // namespace pennaro
