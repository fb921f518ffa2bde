#pragma once
// The options a translator runs with: the core's option block and the three
// flags it gives every sentence. The engine service fills them from a decoded
// preference set (engine/ej/service/TranslationOptions.h); DefaultOptions.md
// lists what the engine's default set gives.
#include <cstdint>
#include <optional>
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

// "da", "desu" or "dearu" (any letter case) as a politeness code.
std::optional<std::int32_t> PolitenessCodeOf(std::string_view keyword);

}  // namespace pennaro
