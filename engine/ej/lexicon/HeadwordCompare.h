#pragma once
// The order of headwords in every dictionary: Shift-JIS bytes compared one by
// one, ASCII capitals as small letters, the byte after a lead byte exactly;
// the first difference decides by unsigned byte value, and a string that ends
// first is lower. Prefix comparison is PrefixCompare of the string helpers.
#include <string_view>

#include "engine/ej/strings/NarrowCompare.h"

namespace pennaro {

// Negative, 0 or positive as a is below, equal to or above b.
inline int CompareHeadwords(std::string_view a, std::string_view b) {
    return CompareRangesIgnoringAsciiCase(a.data(), a.data() + a.size(), b.data(),
                                          b.data() + b.size());
}

}  // namespace pennaro
