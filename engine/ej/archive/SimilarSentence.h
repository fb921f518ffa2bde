#pragma once
// How alike two sentences are, word for word: the measure of the similar
// search of translation-memory archives.
//
// Words are the maximal runs of characters other than the space and the
// lookup punctuation (LookupText.h); a double-byte character is one
// character and never a separator. With u and v words on the two sides, the
// sentences are similar at threshold t (percent) when u*100/v >= t,
// v*100/u >= t (integer division) and the score, the integer part of
// m*m/(u*v)*100 with m the length of the longest common word subsequence,
// is at least t.
//
// Bounds. A side of more than kMaxSimilarWords words is never compared: the
// alignment table has (u+1)*(v+1) 16-bit cells, so one comparison needs at
// most about 8 MB, and the refusal comes before the table is allocated.
// Spans are reported as byte offsets that must fit 16 bits: a sentence
// whose matched words reach past 65,535 bytes is not similar.
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <string_view>

#include "engine/ej/archive/MemoryLookupContext.h"

namespace pennaro {

inline constexpr uint32_t kMaxSimilarWords = 2000;
inline constexpr uint32_t kMaxSpanOffset = 0xFFFF;

struct Similarity {
    int32_t score = 0;
    // The matched words of the sentence, in ascending order.
    MatchSpans spans;
};

// Compares `sentence` and `source` (both normalised and upper-cased) at
// `threshold` (its low 16 bits are the percentage). The alignment table is
// allocated from `tableMemory`. No value when they are not similar.
std::optional<Similarity> CompareSentences(std::string_view sentence, std::string_view source,
                                           uint32_t threshold,
                                           std::pmr::memory_resource* tableMemory =
                                               std::pmr::get_default_resource());

// CompareSentences, reporting the matched spans and the score to `context`
// when the sentences are similar.
bool IsSimilar(std::string_view sentence, std::string_view source, uint32_t threshold,
               MemoryLookupContext& context,
               std::pmr::memory_resource* tableMemory = std::pmr::get_default_resource());

}  // namespace pennaro
