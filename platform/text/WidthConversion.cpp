#include "platform/text/WidthConversion.h"

namespace pennaro {

namespace {
// Full-width forms of U+0021-U+007E start at U+FF01.
constexpr char16_t kFullWidthOffset = 0xFF01 - 0x21;

bool IsAsciiLetterOrDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
}  // namespace

char16_t HalfWidthOf(char16_t c) {
    char16_t narrow = static_cast<char16_t>(c - kFullWidthOffset);
    return c >= 0xFF01 && IsAsciiLetterOrDigit(narrow) ? narrow : c;
}

char16_t FullWidthOf(char16_t c) {
    return IsAsciiLetterOrDigit(c) ? static_cast<char16_t>(c + kFullWidthOffset) : c;
}

std::u16string MapToHalfWidth(std::u16string_view text) {
    std::u16string result(text);
    for (char16_t& c : result) c = HalfWidthOf(c);
    return result;
}

std::u16string MapToFullWidth(std::u16string_view text) {
    std::u16string result(text);
    for (char16_t& c : result) c = FullWidthOf(c);
    return result;
}

}  // namespace pennaro
