#include "platform/xml/XmlCharacters.h"

namespace pennaro {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::size_t FindLoneSurrogate(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c)) {
            if (i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
                ++i;
                continue;
            }
            return i;
        }
        if (IsLowSurrogate(c)) return i;
    }
    return std::u16string_view::npos;
}

bool IsXmlText(std::u16string_view text) {
    for (char16_t c : text) {
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') return false;
        if (c == 0xFFFE || c == 0xFFFF) return false;
    }
    return FindLoneSurrogate(text) == std::u16string_view::npos;
}

}  // namespace pennaro
