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
}  // namespace unicode_ranges

}  // namespace pennaro
