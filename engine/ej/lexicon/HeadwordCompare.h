#pragma once
// The order of headwords in every dictionary: Shift-JIS bytes compared one by
// one, ASCII capitals as small letters, the byte after a lead byte exactly;
// the first difference decides by unsigned byte value, and a string that ends
// first is lower.
#include <cstddef>
#include <string_view>

namespace pennaro {

// Negative, 0 or positive as a is below, equal to or above b.
int CompareHeadwords(std::string_view a, std::string_view b);

// The same rule on the first n bytes only: 0 when those agree.
int PrefixCompare(std::string_view a, std::string_view b, std::size_t n);

}  // namespace pennaro
