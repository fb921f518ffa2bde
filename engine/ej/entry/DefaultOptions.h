#pragma once
// The translation options of the engine's default preference set, decoded as
// the engine decodes them for a translation chain. DefaultOptions.md lists
// each preference with the value it gives.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/ej/core/TranslatorOptions.h"

namespace pennaro {

class SentenceAnalysis;

// Politeness codes.
inline constexpr std::int32_t kPlainStyle = 21;
inline constexpr std::int32_t kPoliteStyle = 22;
inline constexpr std::int32_t kWrittenStyle = 23;

// The three flags the translator gives every sentence's analysis.
struct SentenceFlags {
    // Both from HonorPriority.
    std::uint8_t variant2Allowed = 1;
    std::uint8_t variant5Allowed = 1;
    // InputTextDomainType "Technical".
    std::uint8_t firstDomainActive = 1;

    void ApplyTo(SentenceAnalysis& analysis) const;
};

struct DefaultTranslation {
    TranslatorOptions options;
    SentenceFlags flags;
};

// The defaults, with the dictionary weights of the given dictionary numbers
// (in stacking order).
DefaultTranslation MakeDefaultTranslation(std::span<const std::uint16_t> dictionaryNumbers);

// The 16-bit speed of a TranslationSpeed code (0, 25, 50, 75, 100).
std::uint16_t SpeedOfTranslationSpeed(int code);

// "da", "desu" or "dearu" (any letter case) as a politeness code.
std::optional<std::int32_t> PolitenessCodeOf(std::string_view keyword);

}  // namespace pennaro
