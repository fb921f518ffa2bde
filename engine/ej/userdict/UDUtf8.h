#pragma once
// The UTF-8 coding of the strings of stored user dictionary entries.
//
// Writing: a high surrogate directly followed by a low one is one code point
// and takes the 4-byte form; every other UTF-16 unit, a lone surrogate
// included, takes its own 1- to 3-byte form, so any UTF-16 text round-trips.
//
// Reading never rejects a text. A lead byte's count of following bytes comes
// from the UTF-8 table (0 for 0x00-0xBF, 1 for 0xC0-0xDF, 2 for 0xE0-0xEF,
// 3 for 0xF0-0xF7, 4 for 0xF8-0xFB, 5 for 0xFC-0xFF); forms of up to three
// bytes are combined six bits at a time without checking the following bytes
// (that is how lone surrogates come back), and a result above U+FFFF becomes
// U+FFFD. A 4-byte form that is real UTF-8 (lead 0xF0-0xF4, three following
// bytes 0x80-0xBF, a code point from U+10000 to U+10FFFF) comes back as its
// surrogate pair; any other form of four or more bytes is U+FFFD. A form cut
// short by the end of the text ends the decoding there.
#include <string>
#include <string_view>

namespace pennaro {

std::string WideToUtf8(std::u16string_view text);
std::u16string Utf8ToWide(std::string_view bytes);

}  // namespace pennaro
