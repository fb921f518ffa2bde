#include "engine/ej/entry/CoreEntry.h"

#include <vector>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/entry/TransferStages.h"
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro {

namespace {
constexpr const char kGroupingMark[] = "\x81\x61";  // ∥
}

void ReleaseTransferredTree(ParseTreeNode* node) {
    if (node == nullptr) return;
    while (node->back != nullptr && node->back->next == node) node = node->back;
    ParseTreeNode::ReleaseTree(node);
}

void HideGlomText(ParseTreeNode* root, std::uint8_t showGloms) {
    if (showGloms != 0 || root == nullptr) return;
    static const int glom = CategoryCodeOfName("GLOM");
    // The fallback chain can be as long as the sentence: no recursion.
    std::vector<ParseTreeNode*> pending{root};
    while (!pending.empty()) {
        ParseTreeNode* node = pending.back();
        pending.pop_back();
        if (node->label == glom) node->japanese = kGroupingMark;
        if (node->next != nullptr) pending.push_back(node->next);
        if (node->child != nullptr) pending.push_back(node->child);
    }
}

bool TransferTree(ParseTreeNode*& root, SentenceAnalysis& analysis, const TransferData& data) {
    stages::ApplyEntryPatterns(root);
    stages::ApplyTreeFixups(root, data);
    stages::ApplyTransferRules(root, analysis, data, false);
    stages::ConvertNumberExpressions(root);
    return true;
}

void TransferSentence(ParseTreeNode*& root, SentenceAnalysis& analysis, const TransferData& data) {
    if (root == nullptr) return;
    if (analysis.flags & SentenceAnalysis::kFallbackUsed) {
        HideGlomText(root, analysis.showGloms);
        stages::ApplyTransferRules(root, analysis, data, true);
        return;
    }
    stages::RemovePseudoNodes(root);
    stages::ShapeTree(root, data);
    stages::FillGaps(root, data);
    stages::ApplyConversionCodes(root, analysis, 0, data);
    stages::ApplyConversionCodes(root, analysis, 1, data);
    TransferTree(root, analysis, data);
}

}  // namespace pennaro
