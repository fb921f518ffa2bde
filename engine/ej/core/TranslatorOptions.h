#pragma once
// The translation options the per-sentence translator holds and copies into
// each sentence's analysis record.
#include <array>
#include <cstdint>

#include "engine/common/DictionaryWeights.h"

namespace pennaro {

class SplitPatternTable;

struct TranslatorOptions {
    // The valid flag, base priority (the weights' range) and priority table.
    DictionaryWeights dictionaryPriorities;
    std::int32_t scoreLevel = 20;
    float userWeight = 0.11f;
    std::uint16_t analysisMode = 1;
    std::uint8_t dialogScores = 0;
    std::uint8_t parenAtEndScores = 0;
    std::uint8_t reserved = 0;
    std::uint8_t fallbackAllowed = 1;
    std::uint16_t searchLevel = 10;
    std::int32_t properNounMode = 13;
    std::uint8_t showGloms = 1;
    // Paraphrases whose style selector is 1, 2 or 3 are taken only when the
    // matching switch is set; SetStyleCode sets them from a code.
    std::array<std::uint8_t, 3> styleSwitches{1, 1, 1};
    std::int32_t styleCode = 41;
    std::uint8_t showArts = 0;
    std::int32_t politenessCode = 23;
    std::int32_t youTranslation = 0;
    std::int32_t digitMode = 0;
    std::array<std::int32_t, 28> optionValues{};
    std::array<std::uint8_t, 20> optionSwitches{};
    // Long sentences are cut into islands at the connectives of this table;
    // none, or the switch off, parses them whole.
    const SplitPatternTable* splitPatterns = nullptr;
    std::uint8_t segmentLongSentences = 1;

    // 41 sets all three switches, 42 only the first, 43 only the second, 44
    // only the third; any other code leaves them as they are.
    void SetStyleCode(std::int32_t code);
};

inline void TranslatorOptions::SetStyleCode(std::int32_t code) {
    styleCode = code;
    switch (code) {
        case 41: styleSwitches = {1, 1, 1}; break;
        case 42: styleSwitches = {1, 0, 0}; break;
        case 43: styleSwitches = {0, 1, 0}; break;
        case 44: styleSwitches = {0, 0, 1}; break;
        default: break;
    }
}

}  // namespace pennaro
