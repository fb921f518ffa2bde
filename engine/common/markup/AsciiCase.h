#pragma once
// Letter case as the markup tables see it: ASCII letters only (the C
// locale), for tag, attribute, keyword and scheme names.
#include <cstddef>
#include <string>
#include <string_view>

namespace pennaro::markup {

template <typename Char>
constexpr Char AsciiUpper(Char c) {
    return c >= Char('a') && c <= Char('z') ? Char(c - ('a' - 'A')) : c;
}

template <typename Char>
std::basic_string<Char> AsciiUpperCopy(std::basic_string_view<Char> text) {
    std::basic_string<Char> out(text);
    for (Char& c : out) c = AsciiUpper(c);
    return out;
}

template <typename Char>
bool AsciiStartsWithIgnoringCase(std::basic_string_view<Char> text,
                                 std::basic_string_view<Char> prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiUpper(text[i]) != AsciiUpper(prefix[i])) return false;
    }
    return true;
}

template <typename Char>
bool AsciiEqualsIgnoringCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    return a.size() == b.size() && AsciiStartsWithIgnoringCase(a, b);
}

}  // namespace pennaro::markup
