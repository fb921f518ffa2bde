#include "engine/ej/entry/AlternativesEnumerator.h"

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro {

AlternativesEnumerator::AlternativesEnumerator(SentenceAnalysis& analysis) : selector_(analysis) {}

bool AlternativesEnumerator::Restrict(std::uint16_t start, std::uint16_t end, unsigned flags) {
    return selector_.SelectExtent(start, end, flags) == AlternativeSelector::kNoAlternatives;
}

std::uint16_t AlternativesEnumerator::Count() {
    int count = 0;
    if (selector_.ComputeAlternatives(count) != AlternativeSelector::kSelected) return 0;
    return static_cast<std::uint16_t>(count);
}

void AlternativesEnumerator::Select(int index) { selector_.SelectAlternative(index); }

std::optional<ScoreGraphNode::Extent> FindOutputExtent(ScoreGraphNode::Extent source, const ParseTreeNode* tree,
                                                       const SentenceAnalysis& analysis) {
    for (const ParseTreeNode* node = tree; node; node = node->next) {
        if (node->graphNode && ScoreGraphNode::SourceExtent(*node->graphNode, analysis) == source &&
            node->outputStart >= 0 && node->outputEnd >= node->outputStart)
            return ScoreGraphNode::Extent{std::uint16_t(node->outputStart), std::uint16_t(node->outputEnd)};
        if (auto found = FindOutputExtent(source, node->child, analysis)) return found;
    }
    return std::nullopt;
}

void UpdateSelectedExtent(const ParseTreeNode* tree, SentenceAnalysis& analysis) {
    ParseState& parse = analysis.parse;
    if (!parse.extentSelected || parse.treeState != 0) return;
    const ScoreGraphNode::Extent selected{std::uint16_t(parse.selectedStart), std::uint16_t(parse.selectedEnd)};
    const auto found = FindOutputExtent(selected, tree, analysis);
    parse.treeState = found ? 1 : 0;
    parse.selectedOutputStart = found ? std::int16_t(found->start) : std::int16_t(-1);
    parse.selectedOutputEnd = found ? std::int16_t(found->end) : std::int16_t(-1);
}

}  // namespace pennaro
