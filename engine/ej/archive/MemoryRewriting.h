#pragma once
// Serving a sentence from a stored one that differs only in numbers, times,
// month names or weekday names: the two normalised, upper-cased sentences are
// compared token by token, each differing expression yields replacement
// pairs (stored form -> new form, in the order made; the first that fits
// wins), and the stored Japanese translation is rewritten with them.
// All text is code page 932; double-byte characters are handled whole.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/ej/archive/GrowableArray.h"
#include "engine/ej/archive/MemoryLookupContext.h"
#include "engine/ej/archive/TBEMatch.h"

namespace pennaro {

// Each form of a pair fits a 255-byte field; a longer one makes no pair and
// the whole match fails.
inline constexpr size_t kMaxPairFormBytes = 255;

struct ReplacementPair {
    std::string from;
    std::string to;
    bool operator==(const ReplacementPair&) const = default;
};
using ReplacementPairs = GrowableArray<ReplacementPair, 0>;

// Compares `sentence` (split at its single spaces) with `candidate` (a
// stored source, normalised and upper-cased) and appends the pairs that turn
// the candidate's numbers, times, months and weekdays into the sentence's.
// Every other token must equal the candidate's word there. True when every
// token was used, the candidate was used to its end and a pair was made; the
// literally equal tokens' spans are then recorded in `context` with score 100.
bool MatchTokens(std::string_view sentence, std::string_view candidate, ReplacementPairs& pairs,
                 MemoryLookupContext& context);

// Rewrites the translation that `slotCode` chooses (23 the first, 22 the
// second, 21 the third) with `pairs`, where a pair's stored form stands as a
// whole number or word: not glued to a digit (for a form that begins or ends
// with one) or to a letter (for a form that begins or ends with one). The
// match then stands for no stored record: both nodes 0, only the chosen
// translation kept.
void RewriteTranslation(TBEMatch& match, const ReplacementPairs& pairs, int slotCode);

}  // namespace pennaro
