#pragma once
// Width conversion of the Japanese locale, limited to Latin letters and
// digits: full-width A-Z, a-z and 0-9 (U+FF21-U+FF3A, U+FF41-U+FF5A,
// U+FF10-U+FF19) against their ASCII forms. Every other character, katakana
// included, keeps its width.
#include <string>
#include <string_view>

namespace pennaro {

char16_t HalfWidthOf(char16_t c);
char16_t FullWidthOf(char16_t c);

std::u16string MapToHalfWidth(std::u16string_view text);
std::u16string MapToFullWidth(std::u16string_view text);

}  // namespace pennaro
