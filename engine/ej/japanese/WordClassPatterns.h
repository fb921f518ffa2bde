#pragma once
// Word-ending patterns of Japanese translations: for each translation class
// the ordered patterns that read how a typed word ends, each with one to four
// candidate conjugation classes.
#include <span>
#include <string_view>

#include "engine/ej/japanese/JapaneseTableRows.h"

namespace pennaro {

using EndingCandidate = EndingCandidateRow;

struct EndingPattern {
    std::string_view ending;  // romanised; may begin with a kanji
    bool boundary;
    std::span<const EndingCandidate> candidates;
};

inline constexpr int kTranslationClassCount = 7;

// The patterns of a translation class (0 to 6) in order; none for any other.
std::span<const EndingPattern> WordClassPatterns(int translationClass);

}  // namespace pennaro
