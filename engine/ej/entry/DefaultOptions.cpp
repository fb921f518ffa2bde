#include "engine/ej/entry/DefaultOptions.h"

#include <cctype>
#include <string>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/data/SplitPatterns.h"

namespace pennaro {

void SentenceFlags::ApplyTo(SentenceAnalysis& analysis) const {
    analysis.variant2Allowed = variant2Allowed;
    analysis.variant5Allowed = variant5Allowed;
    analysis.firstDomainActive = firstDomainActive;
}

std::uint16_t SpeedOfTranslationSpeed(int code) {
    // The single-precision 0.01 falls just short of 0.01, so the product
    // truncates to one less than the code.
    return static_cast<std::uint16_t>(code * static_cast<double>(0.01f) * 100.0);
}

DefaultTranslation MakeDefaultTranslation(std::span<const std::uint16_t> dictionaryNumbers) {
    DefaultTranslation d;
    TranslatorOptions& o = d.options;
    o.dictionaryPriorities = MakeDictionaryWeights(dictionaryNumbers);
    o.splitPatterns = &ShippedSplitPatterns();
    // The search limit 20 and its learning weight, 20 x 0.11 x 0.01.
    o.scoreLevel = 20;
    o.userWeight = static_cast<float>(20 * 0.11 * 0.01);
    // TransDialog, TransParenAtEnd, ShortenRepeatedLetters.
    o.dialogScores = 0;
    o.parenAtEndScores = 0;
    o.reserved = 0;
    o.searchLevel = SpeedOfTranslationSpeed(50);
    o.properNounMode = 12;
    o.showGloms = 0;
    o.SetStyleCode(41);
    o.showArts = 0;
    o.politenessCode = kPoliteStyle;
    o.youTranslation = 0;
    o.digitMode = 0;
    o.optionValues.fill(0);
    o.optionSwitches.fill(0);
    for (int k = 0; k <= 9; ++k) o.optionSwitches[k] = 1;
    return d;
}

std::optional<std::int32_t> PolitenessCodeOf(std::string_view keyword) {
    std::string lower;
    for (char c : keyword) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "da") return kPlainStyle;
    if (lower == "desu") return kPoliteStyle;
    if (lower == "dearu") return kWrittenStyle;
    return std::nullopt;
}

}  // namespace pennaro
