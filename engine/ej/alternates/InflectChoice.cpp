#include "engine/ej/alternates/InflectChoice.h"

#include <algorithm>

#include "engine/common/KanaToRomaji.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/ej/japanese/ConjugationTable.h"
#include "engine/ej/japanese/CopulaEndings.h"
#include "engine/ej/japanese/Cp932Text.h"
#include "engine/ej/japanese/EndingPosition.h"
#include "engine/ej/japanese/JapanesePOSClass.h"
#include "engine/ej/japanese/RomajiToKanaConverter.h"
#include "engine/ej/japanese/WidthMode.h"
#include "engine/ej/morphology/DictionaryIds.h"

namespace pennaro {
namespace {

constexpr std::uint16_t kNewInMemoryDictionaryId = 30001;

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The romaji run at the end of a target text (letters, spaces, hyphens) loses
// its hyphens, so that the dictionary-form ending is found at the very end.
void DropHyphensOfTrailingRun(std::string& text) {
    std::size_t start = text.size();
    while (start > 0 &&
           (IsAsciiLetter(text[start - 1]) || text[start - 1] == ' ' || text[start - 1] == '-'))
        --start;
    text.erase(std::remove(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), '-'),
               text.end());
}

std::uint16_t RomajiLengthOf(std::string_view targetText, int widthMode) {
    const std::string kana = ApplyWidthMode(RomajiToKana(targetText, true), widthMode);
    return static_cast<std::uint16_t>(
        std::min<std::size_t>(KanaToRomajiWithDigraphs(kana).romaji.size(), INT16_MAX));
}

}  // namespace

std::int16_t TargetWordAnalysisCache::Add(std::string& base, std::string_view word,
                                          const AltWordInfo& info, int posClass) {
    analyses.push_back(MakeTargetWordAnalysis(base, word, info, posClass));
    return analyses.back().formIndex;
}

void InflectChoice(std::optional<std::string>& text, AltWordInfo& outInfo, std::string_view word,
                   const AltWordInfo& info, const TargetWordAnalysisCache& cache,
                   const TranslationChoice* choice) {
    outInfo = info;
    if (choice == nullptr || !*choice) {
        outInfo.targetPOS &= 0xFF;
        outInfo.dictionaryWordLength = kUnknownDictionaryWordLength;
        outInfo.dictionaryId = kNewInMemoryDictionaryId;
        text.reset();
        return;
    }
    const Paraphrase_EX& paraphrase = choice->paraphrase;
    const std::string targetText = paraphrase.GetTargetText();
    outInfo.dictionaryWordLength = RomajiLengthOf(targetText, cache.widthMode);

    int code = JapanesePOSCodeOfIndex(paraphrase.GetTargetPOS());
    if (code >= 0 && code <= 0xFF)
        outInfo.targetPOS = static_cast<std::uint16_t>(code);
    else
        code = 0;
    outInfo.sourcePOS =
        static_cast<std::uint32_t>(CategoryIndexToPOSCode(choice->finePOS.GetPOS()));

    const std::int16_t dictionaryId = choice->finePOS.GetEntry().GetDictionary().GetDictionaryId();
    switch (DictionaryIdClass(dictionaryId)) {
        case 3:
            break;  // the per-sentence dictionary of the given word
        case 4:
            outInfo.dictionaryId = kNewInMemoryDictionaryId;
            break;
        default:
            outInfo.dictionaryId = static_cast<std::uint16_t>(dictionaryId);
            break;
    }

    const int posClass = JapanesePOSClass(JapanesePOSIndexOfCode(code));
    const ConjugationTable* table = nullptr;
    if (posClass == kJapaneseVerb || posClass == kJapaneseAdjectiveLike)
        table = &GetConjugationTable(posClass == kJapaneseAdjectiveLike);
    const TargetWordAnalysis* analysis = FindAnalysis(cache.analyses, word, info);
    const int form = analysis ? analysis->formIndex : -1;
    const std::optional<int> row =
        table && code != 0 ? FindConjugationClass(*table, code) : std::nullopt;

    std::string result;
    if (row && form >= 0 && form < table->FormCount()) {
        const ConjugationRecord& f = table->Record(ConjugationBank::A, *row, form);
        const ConjugationRecord& d0 = table->DictionaryForm(*row);
        outInfo.targetPOS |= f.flags & conjugation_flags::kFormFeatures;
        std::string x = targetText;
        if (!f.ending.empty()) {
            DropHyphensOfTrailingRun(x);
            std::int16_t skip = 0;
            const std::size_t p = FindEndingPosition(x, d0.ending, skip);
            x.resize(p);
            x += f.ending.substr(ByteLengthOfCharacters(
                f.ending, static_cast<std::size_t>(std::max<std::int16_t>(skip, 0))));
        }
        x += '-';
        x += f.suffix;
        x += analysis->trailing;
        ContractCopulaNegation(x, code, analysis->copulaRow);
        result = RomajiToKana(x, false);
    } else {
        result = paraphrase.GetListedTargetText();
    }
    text = ApplyWidthMode(result, cache.widthMode);
}

}  // namespace pennaro
