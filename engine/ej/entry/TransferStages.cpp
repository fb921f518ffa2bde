#include "engine/ej/entry/TransferStages.h"

#include "engine/ej/entry/CoreEntry.h"
#include "engine/ej/fixups/EntryPatterns.h"
#include "engine/ej/fixups/NumberExpressions.h"
#include "engine/ej/fixups/TreeFixups.h"
#include "engine/ej/shaping/ConversionCodes.h"
#include "engine/ej/shaping/TreeShaping.h"

namespace pennaro::stages {

void RemovePseudoNodes(ParseTreeNode* root) { pennaro::RemovePseudoNodes(root); }
// Shaping follows the grammar's rules: without a grammar there is nothing to do.
void ShapeTree(ParseTreeNode* root, const TransferData& data) {
    if (data.grammar) pennaro::ShapeTree(root, *data.grammar);
}
void FillGaps(ParseTreeNode* root, const TransferData& data) {
    if (data.grammar) pennaro::FillGaps(root, *data.grammar);
}
void ApplyConversionCodes(ParseTreeNode* root, SentenceAnalysis& analysis, int pass,
                          const TransferData& data) {
    if (data.grammar) pennaro::ApplyConversionCodes(root, analysis, pass, *data.grammar);
}

void ApplyEntryPatterns(ParseTreeNode* root) { pennaro::ApplyEntryPatterns(root); }
void ApplyTreeFixups(ParseTreeNode* root, const TransferData& data) {
    if (data.grammar) pennaro::ApplyTreeFixups(root, *data.grammar);
}
void ConvertNumberExpressions(ParseTreeNode* root) { pennaro::ConvertNumberExpressions(root); }

// Not part of the build yet: leaves the tree unchanged.
void ApplyTransferRules(ParseTreeNode*&, SentenceAnalysis&, const TransferData&, bool) {}

bool AllTransferStagesBuilt() { return false; }

}  // namespace pennaro::stages
