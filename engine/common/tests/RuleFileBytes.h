#pragma once
// Rule file contents for the tests: UTF-16 little-endian bytes of a text,
// with or without the FF FE mark.
#include <string>
#include <string_view>

namespace pennaro::test {

inline std::string RuleFileBytes(std::u16string_view text, bool byteOrderMark = false) {
    std::string bytes;
    if (byteOrderMark) bytes += "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

}  // namespace pennaro::test
