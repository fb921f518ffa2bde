#pragma once
// The stage calls transfer makes, one function per stage, each a plain
// forward to the stage's own library. A stage whose library is not part of
// the build yet is a call that leaves the tree as it is (see
// TransferStages.cpp); the tree then reaches output as the tree builder made
// it. A stage without its tables (no grammar, no rule table) does nothing.
#include <cstdint>

namespace pennaro {

class SentenceAnalysis;
struct ParseTreeNode;
struct TransferData;

namespace stages {

void RemovePseudoNodes(ParseTreeNode* root);
void ShapeTree(ParseTreeNode* root, const TransferData& data);
void FillGaps(ParseTreeNode* root, const TransferData& data);
void ApplyConversionCodes(ParseTreeNode* root, SentenceAnalysis& analysis, int pass,
                          const TransferData& data);
void ApplyEntryPatterns(ParseTreeNode* root);
void ApplyTreeFixups(ParseTreeNode* root, const TransferData& data);
// The politeness code, the you option, the 33 option words and showGloms
// come from the analysis.
void ApplyTransferRules(ParseTreeNode*& root, SentenceAnalysis& analysis, const TransferData& data,
                        bool fragment);
void ConvertNumberExpressions(ParseTreeNode* root);

// Whether every stage above runs its library (false while one is missing).
bool AllTransferStagesBuilt();

}  // namespace stages
}  // namespace pennaro
