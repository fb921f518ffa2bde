#include "engine/ej/entry/TransferStages.h"

#include "engine/ej/entry/CoreEntry.h"
#include "engine/ej/fixups/EntryPatterns.h"
#include "engine/ej/fixups/NumberExpressions.h"
#include "engine/ej/fixups/TreeFixups.h"
#include "engine/ej/shaping/ConversionCodes.h"
#include "engine/ej/shaping/TreeShaping.h"
#include "engine/ej/transfer/TransferInterpreter.h"
#include "engine/ej/transfer/TransferSemantics.h"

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

void ApplyTransferRules(ParseTreeNode*& root, SentenceAnalysis& analysis, const TransferData& data,
                        bool fragment) {
    if (data.rules == nullptr) return;
    TransferOptionBlock options;
    options.politenessCode = analysis.politenessCode;
    options.youTranslation = analysis.youTranslation;
    options.optionValues = analysis.optionValues;
    options.optionSwitches = analysis.optionSwitches;
    options.showGloms = analysis.showGloms;
    if (data.grammar) {
        const GrammarSemanticRelations relations(*data.grammar);
        pennaro::ApplyTransferRules(root, *data.rules, options, fragment, &relations);
    } else {
        pennaro::ApplyTransferRules(root, *data.rules, options, fragment);
    }
}

}  // namespace pennaro::stages
