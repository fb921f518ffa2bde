#pragma once
// The alternative analyses of one sentence, for the alternate translator:
// the sentence is parsed keeping several analyses (analysis mode 20) and
// its k-best score store built; Restrict picks the phrase to vary, Count
// ranks the alternatives that differ inside it, and Select makes one of
// them the current alternative, so that the next tree built is its tree.
//
// Selections are given as source positions only (byte offsets of the code
// page 932 text the core analyses): nothing here selects by output
// positions, so the parse state's extent pairs stay empty and the selector
// takes a selection as given.
#include <cstdint>
#include <optional>

#include "engine/ej/parse/AlternativeSelector.h"
#include "engine/ej/parse/ScoreGraph.h"

namespace pennaro {

class SentenceAnalysis;
struct ParseTreeNode;

class AlternativesEnumerator {
public:
    // The analysis must have its score store built and outlive the
    // enumerator.
    explicit AlternativesEnumerator(SentenceAnalysis& analysis);

    // Selects the phrase around start..end: true when the sentence has only
    // one translation there (nothing to vary).
    bool Restrict(std::uint16_t start, std::uint16_t end, unsigned flags = 0);
    // The number of alternatives of the selected phrase (0 when none was
    // selected).
    std::uint16_t Count();
    // Releases the current tree; the next one built is alternative i's.
    void Select(int index);

private:
    AlternativeSelector selector_;
};

// Where the first node of the tree (a node before its children, children
// before later siblings) whose graph node spans `source` came out: its
// output start and end (bytes of the code page 932 output), or none.
std::optional<ScoreGraphNode::Extent> FindOutputExtent(ScoreGraphNode::Extent source, const ParseTreeNode* tree,
                                                       const SentenceAnalysis& analysis);

// When a phrase was selected and its output is not yet known, looks it up in
// the tree just generated: the parse state's selected output extent is set
// and its tree state becomes 1 when found, 0 otherwise.
void UpdateSelectedExtent(const ParseTreeNode* tree, SentenceAnalysis& analysis);

}  // namespace pennaro
