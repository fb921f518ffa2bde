#pragma once
// Copula endings of the VCr class (code 37). Before a word is analysed its
// colloquial copula ending is expanded to a normalised form (desu to
// dear-imasu, zyanai to dear-anai); after it is inflected the normalised form
// is contracted again. The row a normalisation matched is remembered by the
// caller, which passes it to the denormalisation of the same word.
#include <cstdint>
#include <optional>
#include <string>

namespace pennaro {

inline constexpr std::int32_t kCopulaClassCode = 37;

// The copula row matched by the latest normalisation of one word.
using RememberedCopulaRow = std::optional<int>;

// Code 37 only: replaces the first surface ending that ends the text by its
// normalised form and remembers that row (the memory is cleared first).
// Other codes, or no matching row: false and the text unchanged.
bool NormaliseCopulaEnding(std::string& romaji, std::int32_t code, RememberedCopulaRow& remembered);

// Code 37 only: replaces a normalised ending that ends the text by its
// surface ending. The remembered row is used when the text holds "dear" or
// "deaQ" and ends with that row's normalised ending; otherwise the first row
// whose normalised ending ends the text. False when nothing was replaced.
bool DenormaliseCopulaEnding(std::string& romaji, std::int32_t code,
                             const RememberedCopulaRow& remembered = std::nullopt);

// The names synthesis uses for the same pair.
inline bool ExpandCopulaNegation(std::string& romaji, std::int32_t code,
                                 RememberedCopulaRow& remembered) {
    return NormaliseCopulaEnding(romaji, code, remembered);
}
inline bool ContractCopulaNegation(std::string& romaji, std::int32_t code,
                                   const RememberedCopulaRow& remembered) {
    return DenormaliseCopulaEnding(romaji, code, remembered);
}

}  // namespace pennaro
