#pragma once
// The stage calls transfer makes, one function per stage, each a plain
// forward to the stage's own library. A stage without its tables (no
// grammar, no rule table) leaves the tree as it is.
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

}  // namespace stages
}  // namespace pennaro
