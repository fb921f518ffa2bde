#pragma once
// Width conversion of the Japanese locale, limited to Latin letters and
// digits: full-width A-Z, a-z and 0-9 (U+FF21-U+FF3A, U+FF41-U+FF5A,
// U+FF10-U+FF19) against their ASCII forms. Every other character, katakana
// included, keeps its width.
//
// FullWidthFormCp932 is the wider form the Japanese analysis compares text
// in: it works on code page 932 bytes and changes every printable ASCII
// character and every half-width katakana.
#include <string>
#include <string_view>

namespace pennaro {

char16_t HalfWidthOf(char16_t c);
char16_t FullWidthOf(char16_t c);

std::u16string MapToHalfWidth(std::u16string_view text);
std::u16string MapToFullWidth(std::u16string_view text);

// Code page 932 text with each single-byte character that has a double-byte
// form (ASCII 0x20-0x7E, space becoming U+3000, and the half-width katakana
// 0xA1-0xDF) replaced by that form. The voiced marks ﾞ and ﾟ become
// the separate marks ゛ and ゜ (ｶﾞ gives two characters,
// not ガ). Double-byte characters, whatever their code (the unassigned
// marker codes 0x81B2/0x81B3 included), and every other byte are copied.
std::string FullWidthFormCp932(std::string_view narrow);

}  // namespace pennaro
