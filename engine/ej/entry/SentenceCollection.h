#pragma once
// Which of a sentence's pipeline tokens reach the core, and whether the
// sentence may be translated at all.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/common/TokenId.h"

namespace pennaro {

class TokenTextTable;

enum class Refusal {
    None,
    TooManyWords,   // more word-like tokens than the maximum
    TooManyTokens,  // more tokens for the parser (punctuation and quotes too) than the maximum
    OverlongToken,  // a text token longer than 80 characters
    Separator,
    TooFewTokens,   // nothing but the sentence's end
    NoEnglish,      // nothing but text kept from the engine (Japanese, other scripts)
};

struct CollectedSentence {
    std::vector<TokenId> ids;
    Refusal refusal = Refusal::None;
    bool isLong = false;

    bool ok() const { return refusal == Refusal::None; }
};

inline constexpr std::size_t kMaxWords = 120;
inline constexpr std::size_t kLongSentenceThreshold = 120;
inline constexpr std::size_t kMaxTokenCharacters = 80;
// Every token but blanks reaches the parser, whose chart grows with the
// square of their count and its work with the cube.
inline constexpr std::size_t kMaxParserTokens = 400;

// The word limits a translator may set (both 16-bit numbers).
struct SentenceLimits {
    std::size_t maxWords = kMaxWords;
    std::size_t longSentenceThreshold = kLongSentenceThreshold;
};

// The sentence's ids as they leave the sentence retriever, its end last.
CollectedSentence CollectSentence(const std::vector<TokenId>& ids, const TokenTextTable& texts,
                                  const SentenceLimits& limits = {});

}  // namespace pennaro
