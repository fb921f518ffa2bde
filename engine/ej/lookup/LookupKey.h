#pragma once
// The dictionary key of a span of tokens, and the case marks a matching
// headword leaves on the span's tokens.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/core/AnalysisToken.h"

namespace pennaro {

// No dictionary holds a headword longer than this; a span whose key would
// pass it is not looked up, and neither is any longer span from its start.
inline constexpr std::size_t kMaxLookupKeyBytes = 255;

// The text of the sentence-final period that the tokenizer may also read as
// a zero; inside a key it stands for ".".
inline constexpr std::string_view kPeriodOrZeroText = "zxjPRDor0";

struct LookupKey {
    std::string text;
    // A comma without a following space was given one.
    bool commaSpaced = false;
};

// The key of tokens first .. last. With spaceCommas, a comma directly
// followed by the next token gets a space after it. Empty when the key would
// pass kMaxLookupKeyBytes.
std::optional<LookupKey> BuildLookupKey(const std::vector<AnalysisToken>& tokens, std::size_t first,
                                        std::size_t last, bool spaceCommas);

// Marks on tokens first .. last which of their letters a headword found
// under key matched with a capital (flag 0x01) or a small letter (0x02).
void MarkHeadwordCase(std::vector<AnalysisToken>& tokens, std::size_t first, std::size_t last,
                      std::string_view headword, std::string_view key);

}  // namespace pennaro
