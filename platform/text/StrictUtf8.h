#pragma once
// Strict UTF-8, for files whose form is UTF-8: encoding refuses unpaired
// surrogates, decoding refuses anything but well-formed UTF-8 (no overlong
// forms, no surrogates, nothing beyond U+10FFFF). Unlike the code page
// conversions, nothing is replaced: the caller reports the fault.
#include <string>
#include <string_view>

namespace pennaro {

bool EncodeUtf8(std::u16string_view text, std::string& out);
bool DecodeUtf8(std::string_view text, std::u16string& out);
bool IsValidUtf8(std::string_view text);

}  // namespace pennaro
