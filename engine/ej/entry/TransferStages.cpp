#include "engine/ej/entry/TransferStages.h"

#include "engine/ej/entry/CoreEntry.h"

namespace pennaro::stages {

// Not part of the build yet: each leaves the tree unchanged.
void RemovePseudoNodes(ParseTreeNode*) {}
void ShapeTree(ParseTreeNode*) {}
void FillGaps(ParseTreeNode*) {}
void ApplyConversionCodes(ParseTreeNode*, SentenceAnalysis&, int) {}
void ApplyEntryPatterns(ParseTreeNode*) {}
void ApplyTreeFixups(ParseTreeNode*) {}
void ApplyTransferRules(ParseTreeNode*, SentenceAnalysis&, const TransferData&, bool) {}
void ConvertNumberExpressions(ParseTreeNode*) {}

bool AllTransferStagesBuilt() { return false; }

}  // namespace pennaro::stages
