#pragma once
// Turns the packed derivations of the whole-sentence cell into the scored
// analysis graph: nodes hash-consed per packed edge, so equal sub-analyses
// are shared and the parses are counted rather than listed; the roots are
// the sentence-category records of that cell.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/grammar/GrammarTables.h"
#include "engine/ej/parse/ParseScorer.h"
#include "engine/ej/parse/ScoreGraph.h"

namespace pennaro {

class GraphBuilder {
public:
    static constexpr std::size_t kBuckets = 4001;

    GraphBuilder(SentenceAnalysis& sentence, const GrammarTables& grammar);

    // Builds the roots into the sentence: its roots list, fallbackRoots and
    // parseCount.
    void BuildRoots(ParseScorer& scorer);
    // The fallback chain of fragments over the cheapest segmentation of the
    // sentence, when no sentence-level analysis exists.
    void BuildFallback(ParseScorer& scorer);

    // The node list of a packed edge (its first record), built once and
    // cached in the cell.
    ScoreGraphNode* BuildNodes(ChartCell& cell, std::uint16_t record, ParseScorer& scorer);

    // The node of that key in the current table, made when there is none.
    ScoreGraphNode* FindOrAddNode(const ScoreKey& key);
    // Adds an analysis to the node (single-best mode keeps only the best one)
    // and counts its derivations.
    void AddAnalysis(ScoreGraphNode* node, float score, ScoreGraphNode* left,
                     ScoreGraphNode* right, std::int16_t ruleRow);
    // Single-best mode: drops the analyses that score too far below the
    // best of the list, and the nodes left without any; returns the list.
    ScoreGraphNode* PruneAnalyses(ScoreGraphNode* list);
    // Whether the binary derivation in the cell earns the comma penalty.
    bool CommaPenaltyApplies(const ChartCell& cell, const ChartRecord& derivation);

    // The translation choices of a lexical item that the graph takes, in
    // their order.
    std::vector<Paraphrase_EX> ChooseTranslations(const FinePOS_EX& finePOS) const;

    static std::size_t Hash(const ScoreKey& key);
    static bool SameNode(const ScoreGraphNode& node, const ScoreKey& key);

private:
    using Table = std::array<ScoreGraphNode*, kBuckets>;

    void BuildDerivation(ChartCell& cell, std::size_t record, ParseScorer& scorer);
    ScoreKey KeyOf(const ChartCell& cell, const ChartRecord& record) const;
    ScoreGraphNode* CachedNodes(const ChartCell& cell, std::uint16_t record) const;
    // The flags a node of a category gets from its category alone.
    std::uint16_t KeyFlagsOf(std::int32_t category) const;
    // The fallback node of one fragment: GLOM over the graph nodes of the
    // span's usable records, or RAWWORDS when it has none.
    ScoreGraphNode* FragmentNode(Table& table, std::uint16_t first, std::uint16_t last, ParseScorer& scorer);
    NodeAnalysis* NewAnalysis();
    void FreeAnalysis(NodeAnalysis* analysis);

    SentenceAnalysis& sentence_;
    const GrammarTables& grammar_;
    // The table of the edge being built; outside any edge, one of the builder's own.
    std::unique_ptr<Table> ownTable_ = std::make_unique<Table>();
    Table* table_ = ownTable_.get();
    NodeAnalysis* freeAnalyses_ = nullptr;
};

// The score of the node's first analysis; 0 without one.
float BestAnalysisScore(const ScoreGraphNode& node);
// Moves the root whose first analysis scores highest to the front; of equal
// roots the earliest wins. The others keep their order.
void MoveBestRootToFront(std::vector<ScoreGraphNode*>& roots);

}  // namespace pennaro
