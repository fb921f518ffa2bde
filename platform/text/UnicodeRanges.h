#pragma once
// Sorted, non-overlapping ranges of UTF-16 code units that share a Unicode
// property; looked up by binary search.
#include <span>

namespace pennaro {

struct WideRange {
    char16_t first;
    char16_t last;
};

bool InWideRanges(std::span<const WideRange> ranges, char16_t c);

namespace unicode_ranges {
extern const std::span<const WideRange> letters;
extern const std::span<const WideRange> upperCase;
extern const std::span<const WideRange> lowerCase;
extern const std::span<const WideRange> digits;
// Hiragana, katakana (full- and half-width) and CJK ideographs.
extern const std::span<const WideRange> kanaAndIdeographs;
// Latin letters: ASCII, Latin-1, Latin Extended-A/B and the full-width ones.
extern const std::span<const WideRange> latinLetters;
}  // namespace unicode_ranges

// Whether the character is written in Japanese script (kana or an ideograph),
// and whether it is a Latin letter: what tells the language of a text.
bool IsKanaOrIdeograph(char16_t c);
bool IsLatinLetter(char16_t c);

}  // namespace pennaro
