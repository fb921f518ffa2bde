#pragma once
// The core's tokens of one sentence and the records that lie over them.
#include <cstdint>
#include <string>

#include "engine/common/TokenId.h"

namespace pennaro {

struct AnalysisToken {
    // flags
    static constexpr std::uint8_t kMatchedCapital = 0x01;
    static constexpr std::uint8_t kMatchedSmall = 0x02;
    static constexpr std::uint8_t kMidSentenceCapital = 0x04;
    static constexpr std::uint8_t kAllCapitals = 0x08;
    static constexpr std::uint8_t kAllCapitalsEntry = 0x10;
    // kind
    static constexpr std::uint8_t kMovedPunctuation = 0x22;
    static constexpr std::uint8_t kTimeNumber = 0x40;
    static constexpr std::uint8_t kHourNumber = 0x80;

    std::uint8_t flags = 0;
    // The pipeline token; type 0 marks a token to be removed.
    TokenId id = kNoTokenId;
    std::string text;  // code page 932
    // Byte offsets in the code page 932 form of the sentence.
    std::uint16_t start = 0;
    std::uint16_t end = 0;
    std::int16_t hyphenChainStart = 0;
    std::int16_t hyphenChainEnd = 0;
    std::uint8_t kind = 0;
    bool spaceAfter = false;

    bool Has(std::uint8_t flag) const { return (flags & flag) != 0; }
    bool IsKind(std::uint8_t bits) const { return (kind & bits) == bits; }
};

struct TokenSpan {
    static constexpr std::int32_t kHyphenChain = 1;
    static constexpr std::int32_t kDigitHyphenChain = 2;
    static constexpr std::int32_t kCapitalSequence = 3;

    std::int32_t kind = 0;
    std::string text;
    std::int16_t first = 0;
    std::int16_t last = 0;

    friend bool operator==(const TokenSpan&, const TokenSpan&) = default;
};

// A part-of-speech setting over tokens, named by a dictionary headword.
struct TokenPosSetting {
    std::string text;
    std::int16_t first = 0;
    std::int16_t last = 0;

    friend bool operator==(const TokenPosSetting&, const TokenPosSetting&) = default;
};

// The user's part-of-speech setting over a byte span of the sentence.
struct PosSpan {
    // kinds: 1 to 6 set a word's part of speech, 65 to 69 a phrase's.
    static constexpr std::uint8_t kNoun = 1;
    static constexpr std::uint8_t kConjunction = 6;
    static constexpr std::uint8_t kAnyPhrase = 129;
    // Asks to delete the stored span of the same start and end.
    static constexpr std::uint8_t kDelete = 130;
    // flags
    static constexpr std::uint8_t kUserBit = 0x80;

    std::uint8_t kind = 0;
    std::uint8_t flags = 0;
    std::uint16_t start = 0;
    std::uint16_t end = 0;

    std::uint16_t Type() const { return static_cast<std::uint16_t>(kind | flags << 8); }
    bool IsWordSetting() const { return kind >= kNoun && kind <= kConjunction; }
    friend bool operator==(const PosSpan&, const PosSpan&) = default;
};

}  // namespace pennaro
