/*
 * Maps a node's token span to byte offsets in the sentence.
 */
#include "engine/ej/parse/ScoreGraph.h"

#include "engine/ej/core/SentenceAnalysis.h"

namespace pennaro {

ScoreGraphNode::Extent ScoreGraphNode::SourceExtent(const ScoreGraphNode& node,
                                                    const SentenceAnalysis& sentence,
                                                    const NodeAnalysis*) {
    const std::vector<AnalysisToken>& tokens = sentence.tokens;
    // Wraps to a large number if the length exceeds the position: last 2 with lengthMinusOne 3
    // gives 65535, which the test below rejects.
    const std::size_t first = node.First();
    // A span outside the loaded tokens has no extent.
    if (node.last >= tokens.size() || first > node.last) return {};
    return {tokens[first].start, tokens[node.last].end};
}

}  // namespace pennaro
