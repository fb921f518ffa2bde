#include "engine/ej/output/Alignment.h"

#include <string_view>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/ej/japanese/KanaToRomaji.h"
#include "engine/ej/japanese/RomajiToKanaConverter.h"
#include "engine/ej/core/Chart.h"
#include "engine/ej/morphology/DictionaryIds.h"
#include "engine/ej/tree/ParseTreeNode.h"
#include "platform/text/TextConversions.h"
#include "platform/text/WidthConversion.h"

namespace pennaro {
namespace {

constexpr std::string_view kSurfaceFormMarker = "zxqUSE_SURFACE_FORM";

bool HasHighByte(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

// Digit mode 1 writes letters and digits at half width, 2 at full width.
std::string ApplyWidthMode(const std::string& text, int mode) {
    const std::u16string wide = ConvertCp932ToWideString(text.c_str());
    const std::u16string changed = mode == 1 ? MapToHalfWidth(wide) : MapToFullWidth(wide);
    return changed == wide ? text : ConvertWideToCp932String(changed.c_str());
}

std::uint16_t DictionaryIdOf(const FinePOS_EX& finePOS) {
    if (!finePOS) return 0;
    return static_cast<std::uint16_t>(finePOS.GetEntry().GetDictionary().GetDictionaryId());
}

Paraphrase_EX FirstParaphrase(const FinePOS_EX& finePOS) {
    auto paraphrases = finePOS.GetParaphrases();
    return paraphrases.AtEnd() ? Paraphrase_EX() : paraphrases.Current();
}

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
    const int idClass = DictionaryIdClass(DictionaryIdOf(finePOS));
    const bool choiceFlags =
        (node.labelFlags & (ParseTreeNode::kChoiceFlag20 | ParseTreeNode::kChoiceFlag80)) != 0;
    if (idClass == 3) {
        record.dictionaryId = 30002;
    } else if (idClass == 4) {
        record.dictionaryId = 30001;
    } else {
        if (choiceFlags && chart != nullptr && node.lastWord < chart->TokenCount() &&
            node.FirstWord() <= node.lastWord) {
            const ChartCell& cell = chart->Cell(node.FirstWord(), node.lastWord);
            if (cell.representative && *cell.representative) {
                finePOS = *cell.representative;
                paraphrase = FirstParaphrase(finePOS);
            }
        }
        record.dictionaryId = DictionaryIdOf(finePOS);
    }

    int japaneseCode = JapanesePOSCodeOfIndex(node.formIndexCopy);
    if (japaneseCode < 0 || japaneseCode > 0xFF) japaneseCode = 0;
    record.targetPOS = static_cast<std::uint16_t>(japaneseCode);
    if ((node.markBits & 0x3FF) == 0) record.targetPOS |= node.markBits;
    if (paraphrase)
        record.dictionaryWordLength =
            static_cast<std::uint16_t>(DictionaryWordLength(node, paraphrase, analysis));
    record.sourcePOS = static_cast<std::uint32_t>(CategoryIndexToPOSCode(node.label));
    if (node.labelFlags & ParseTreeNode::kChoiceFlag20)
        record.flags = AlignmentRecord::kChoiceStored;
    else if (node.labelFlags & ParseTreeNode::kChoiceFlag80)
        record.flags = AlignmentRecord::kChoiceKept;
    return record;
}

}  // namespace

int DictionaryWordLength(const ParseTreeNode& node, const Paraphrase_EX& paraphrase,
                         const SentenceAnalysis& analysis) {
    std::string target = paraphrase.GetTargetText();
    if (std::string_view(target).starts_with(kSurfaceFormMarker)) {
        const std::string rest = target.substr(kSurfaceFormMarker.size());
        std::string surface;
        if (node.lastWord < analysis.tokens.size()) surface = analysis.tokens[node.lastWord].text;
        target = "{" + surface;
        if (!HasHighByte(surface) && !rest.empty()) target += ' ';
        target += "}" + rest;
    }
    std::string kana = RomajiToKana(target, true);
    if (analysis.digitMode == 1 || analysis.digitMode == 2) kana = ApplyWidthMode(kana, analysis.digitMode);
    return static_cast<int>(KanaToRomajiWithDigraphs(kana).romaji.size());
}

std::vector<AlignmentRecord> CollectAlignment(const ParseTreeNode* root,
                                              const SentenceAnalysis& analysis,
                                              const Chart* chart) {
    std::vector<AlignmentRecord> records;
    std::vector<const ParseTreeNode*> pending;
    if (root != nullptr) pending.push_back(root);
    while (!pending.empty()) {
        const ParseTreeNode* node = pending.back();
        pending.pop_back();
        if (node->next != nullptr) pending.push_back(node->next);
        if (node->child != nullptr) pending.push_back(node->child);
        if (node->IsLexical() && node->outputStart < node->outputEnd &&
            node->sourceStart < node->sourceEnd)
            records.push_back(MakeRecord(*node, analysis, chart));
    }
    return records;
}

}  // namespace pennaro
