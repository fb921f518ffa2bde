/*
 * Turns the tree left by output into a flat list of alignment records, which tie byte ranges of
 * the Japanese to byte ranges of the English. CollectAlignment walks the tree and picks the
 * lexical nodes with text on both sides, and MakeRecord fills one record for each. The dictionary
 * attributes come from the node's own sense or, for nodes with a choice flag, from the
 * representative in their chart cell. The output ranges must already be written into the nodes
 * when this runs.
 */
#include "engine/ej/output/Alignment.h"

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/ej/japanese/DictionaryWordLength.h"
#include "engine/ej/core/Chart.h"
#include "engine/ej/morphology/DictionaryIds.h"
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro {
namespace {

// Gives 0 for a null fine POS, so nodes without a sense need no special case.
std::uint16_t DictionaryIdOf(const FinePOS_EX& finePOS) {
    if (!finePOS) return 0;
    return static_cast<std::uint16_t>(finePOS.GetEntry().GetDictionary().GetDictionaryId());
}

Paraphrase_EX FirstParaphrase(const FinePOS_EX& finePOS) {
    auto paraphrases = finePOS.GetParaphrases();
    return paraphrases.AtEnd() ? Paraphrase_EX() : paraphrases.Current();
}

// Relies on the caller having checked that both ranges are non-empty, so the lengths are positive
// before the casts to unsigned 16 bits.
AlignmentRecord MakeRecord(const ParseTreeNode& node, const SentenceAnalysis& analysis,
                           const Chart* chart) {
    AlignmentRecord record;
    record.targetStart = static_cast<std::uint16_t>(node.outputStart);
    record.targetLength = static_cast<std::uint16_t>(node.outputEnd - node.outputStart);
    record.sourceStart = node.sourceStart;
    record.sourceLength = static_cast<std::uint16_t>(node.sourceEnd - node.sourceStart);

    Paraphrase_EX paraphrase;
    FinePOS_EX finePOS;
    if (node.sense) {
        paraphrase = node.sense->paraphrase;
        finePOS = node.sense->finePOS;
    }
    // The class is taken from the node's own sense, before a chart choice can replace it. Classes
    // 3 and 4 report a fixed id and don't consult the chart.
    const int idClass = DictionaryIdClass(DictionaryIdOf(finePOS));
    const bool choiceFlags =
        (node.labelFlags & (ParseTreeNode::kChoiceFlag20 | ParseTreeNode::kChoiceFlag80)) != 0;
    if (idClass == 3) {
        record.dictionaryId = 30002;
    } else if (idClass == 4) {
        record.dictionaryId = 30001;
    } else {
        // The word range is checked before the cell is read, because the node's span must lie
        // inside this chart.
        if (choiceFlags && chart != nullptr && node.lastWord < chart->TokenCount() &&
            node.FirstWord() <= node.lastWord) {
            const ChartCell& cell = chart->Cell(node.FirstWord(), node.lastWord);
            // The first test is for a representative being there, the second for its handle being
            // non-null. Fine POS and paraphrase are then replaced together, so that the id and the
            // word length describe the same choice.
            if (cell.representative && *cell.representative) {
                finePOS = *cell.representative;
                paraphrase = FirstParaphrase(finePOS);
            }
        }
        record.dictionaryId = DictionaryIdOf(finePOS);
    }

    int japaneseCode = JapanesePOSCodeOfIndex(node.formIndexCopy);
    // A code that doesn't fit in one byte becomes 0, since a larger one would run into the bits
    // above the low byte.
    if (japaneseCode < 0 || japaneseCode > 0xFF) japaneseCode = 0;
    record.targetPOS = static_cast<std::uint16_t>(japaneseCode);
    // The mark bits are added just when their low ten bits are clear: 0x0400 is merged, while
    // 0x0401 is ignored as a whole.
    if ((node.markBits & 0x3FF) == 0) record.targetPOS |= node.markBits;
    if (paraphrase)
        record.dictionaryWordLength =
            static_cast<std::uint16_t>(DictionaryWordLength(node, paraphrase, analysis));
    record.sourcePOS = static_cast<std::uint32_t>(CategoryIndexToPOSCode(node.label));
    // When both flags are set, the stored choice wins.
    if (node.labelFlags & ParseTreeNode::kChoiceFlag20)
        record.flags = AlignmentRecord::kChoiceStored;
    else if (node.labelFlags & ParseTreeNode::kChoiceFlag80)
        record.flags = AlignmentRecord::kChoiceKept;
    return record;
}

}  // namespace

int DictionaryWordLength(const ParseTreeNode& node, const Paraphrase_EX& paraphrase,
                         const SentenceAnalysis& analysis) {
    // A node whose last word lies beyond the tokens gets an empty surface instead of an
    // out-of-range read.
    const std::string surface =
        node.lastWord < analysis.tokens.size() ? analysis.tokens[node.lastWord].text : std::string();
    return pennaro::DictionaryWordLength(paraphrase.GetTargetText(), surface, analysis.digitMode);
}

std::vector<AlignmentRecord> CollectAlignment(const ParseTreeNode* root,
                                              const SentenceAnalysis& analysis,
                                              const Chart* chart) {
    std::vector<AlignmentRecord> records;
    std::vector<const ParseTreeNode*> pending;
    if (root != nullptr) pending.push_back(root);
    // An explicit stack replaces recursion. The sibling is pushed before the child, so the child
    // is popped first and a node's subtree is finished before its siblings: A with child B and
    // sibling C gives A, B, C.
    while (!pending.empty()) {
        const ParseTreeNode* node = pending.back();
        pending.pop_back();
        if (node->next != nullptr) pending.push_back(node->next);
        if (node->child != nullptr) pending.push_back(node->child);
        // A node that fails this test adds no record, but its children are already on the stack
        // and are still visited.
        if (node->IsLexical() && node->outputStart < node->outputEnd &&
            node->sourceStart < node->sourceEnd)
            records.push_back(MakeRecord(*node, analysis, chart));
    }
    return records;
}

}  // namespace pennaro
