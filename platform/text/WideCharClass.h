#pragma once
// Character classes and case mapping of UTF-16 text, with the results the
// engine expects from the C runtime's wide classification (iswspace,
// iswalpha, iswdigit, towupper, towlower) on a Japanese system. Characters
// outside the Basic Multilingual Plane (surrogates) belong to no class.

#include <cstddef>
#include <string>
#include <string_view>

namespace pennaro {

// White space: tab, line feed, vertical tab, form feed, carriage return,
// space, U+0085, no-break space, U+1680, U+2000-U+200A, U+2028, U+2029,
// U+202F, U+205F and the ideographic space U+3000.
bool IsWideSpace(char16_t c);

// Letters of every script (Unicode general category L): Latin with its
// accented forms, Greek, Cyrillic, kana, kanji, Hangul, full-width Latin...
bool IsWideAlpha(char16_t c);

// Decimal digits of every script, including the full-width digits.
bool IsWideDigit(char16_t c);

// Characters of Japanese text, between any two of which a line may break:
// CJK symbols and punctuation, kana (U+3000-U+30FF), ideographs (U+3400-
// U+4DBF, U+4E00-U+9FFF, U+F900-U+FAFF), full-width forms (U+FF01-U+FF60,
// U+FFE0-U+FFE6) and half-width katakana (U+FF61-U+FF9F).
bool IsJapaneseCharacter(char16_t c);

// Word classes for moving and selecting by words: a word ends where the
// class changes, so that Japanese text (kana and kanji runs) moves in
// sensible steps. Surrogates count as kanji (the supplementary ideographs).
enum class WordClass { Space, Break, Letter, Hiragana, Katakana, Kanji, Punctuation };
WordClass WordClassOf(char16_t c);

// Upper-case and lower-case letters (Unicode categories Lu and Ll).
bool IsWideUpper(char16_t c);
bool IsWideLower(char16_t c);

// Case mapping covers the ASCII letters and the full-width Latin letters
// (U+FF21-U+FF3A and U+FF41-U+FF5A); every other character is its own case.
char16_t ToWideUpper(char16_t c);
char16_t ToWideLower(char16_t c);

// The same mapping on code page 932 text, byte for byte: a-z become A-Z and
// the full-width small letters (0x8281-0x829A) their capitals (0x8260-
// 0x8279). A double-byte character (a lead byte and a trail byte) is never
// split, so a trail byte that looks like a letter stays as it is.
std::string UpperCaseLettersCp932(std::string_view narrow);

// The C-locale white space of narrow text: blank, tab, line feed, vertical
// tab, form feed, carriage return. Bytes of 0x80 and above never are.
constexpr bool IsAsciiSpace(unsigned char byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

constexpr unsigned char ToAsciiLower(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

constexpr unsigned char ToAsciiUpper(unsigned char byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}

// Equal texts when only the case of ASCII letters may differ (the comparison
// of keywords, extensions and file names the system makes without case).
template <typename Char>
constexpr bool EqualsIgnoringAsciiCase(std::basic_string_view<Char> a,
                                       std::basic_string_view<Char> b) {
    if (a.size() != b.size()) return false;
    const auto lower = [](Char c) {
        return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c + ('a' - 'A')) : c;
    };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return EqualsIgnoringAsciiCase<char>(a, b);
}
constexpr bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    return EqualsIgnoringAsciiCase<char16_t>(a, b);
}

}  // namespace pennaro
