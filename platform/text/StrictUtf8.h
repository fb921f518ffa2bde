#pragma once
// Strict UTF-8, for files whose form is UTF-8: encoding refuses unpaired
// surrogates, decoding refuses anything but well-formed UTF-8 (no overlong
// forms, no surrogates, nothing beyond U+10FFFF). Unlike the code page
// conversions, nothing is replaced: the caller reports the fault.
#include <string>
#include <string_view>

namespace pennaro {

bool EncodeUtf8(std::u16string_view text, std::string& out);
// Appends one code point in UTF-8's byte form, without checks: a surrogate
// code point gets its three bytes, for stored forms that keep lone surrogates.
void AppendUtf8CodePoint(std::string& out, char32_t c);
bool DecodeUtf8(std::string_view text, std::u16string& out);
bool IsValidUtf8(std::string_view text);

}  // namespace pennaro
