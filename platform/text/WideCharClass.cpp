#include "platform/text/WideCharClass.h"

#include <algorithm>

#include "platform/text/ShiftJis.h"
#include "platform/text/UnicodeRanges.h"

namespace pennaro {

bool InWideRanges(std::span<const WideRange> ranges, char16_t c) {
    auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                               [](char16_t value, const WideRange& r) { return value < r.first; });
    return it != ranges.begin() && c <= std::prev(it)->last;
}

bool IsJapaneseCharacter(char16_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF01 && c <= 0xFF9F) || (c >= 0xFFE0 && c <= 0xFFE6);
}

bool IsWideSpace(char16_t c) {
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    switch (c) {
        case 0x0085:
        case 0x00A0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

bool IsWideAlpha(char16_t c) { return InWideRanges(unicode_ranges::letters, c); }
bool IsWideDigit(char16_t c) { return InWideRanges(unicode_ranges::digits, c); }
bool IsWideUpper(char16_t c) { return InWideRanges(unicode_ranges::upperCase, c); }
bool IsWideLower(char16_t c) { return InWideRanges(unicode_ranges::lowerCase, c); }

namespace {
constexpr char16_t kFullWidthCapitalA = 0xFF21;
constexpr char16_t kFullWidthCapitalZ = 0xFF3A;
constexpr char16_t kFullWidthSmallA = 0xFF41;
constexpr char16_t kFullWidthSmallZ = 0xFF5A;
}  // namespace

char16_t ToWideUpper(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - (u'a' - u'A'));
    if (c >= kFullWidthSmallA && c <= kFullWidthSmallZ)
        return static_cast<char16_t>(c - (kFullWidthSmallA - kFullWidthCapitalA));
    return c;
}

std::string UpperCaseLettersCp932(std::string_view narrow) {
    // Full-width a-z and A-Z share the lead byte 0x82; the trail bytes of the
    // small letters lie 0x21 above those of the capitals.
    constexpr unsigned char kLatinLead = 0x82, kSmallFirst = 0x81, kSmallLast = 0x9A, kCaseDistance = 0x21;
    std::string out(narrow);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (IsDBCSLeadByte(byte) && i + 1 < out.size() && IsShiftJisTrailByte(static_cast<unsigned char>(out[i + 1]))) {
            const auto trail = static_cast<unsigned char>(out[i + 1]);
            if (byte == kLatinLead && trail >= kSmallFirst && trail <= kSmallLast)
                out[i + 1] = static_cast<char>(trail - kCaseDistance);
            ++i;
        } else {
            out[i] = static_cast<char>(ToAsciiUpper(byte));
        }
    }
    return out;
}

char16_t ToWideLower(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + (u'a' - u'A'));
    if (c >= kFullWidthCapitalA && c <= kFullWidthCapitalZ)
        return static_cast<char16_t>(c + (kFullWidthSmallA - kFullWidthCapitalA));
    return c;
}

WordClass WordClassOf(char16_t c) {
    if (c == u'\r' || c == u'\n') return WordClass::Break;
    if (IsWideSpace(c)) return WordClass::Space;
    if (c >= 0x3040 && c <= 0x309F) return WordClass::Hiragana;
    if ((c >= 0x30A0 && c <= 0x30FF) || (c >= 0xFF66 && c <= 0xFF9F)) return WordClass::Katakana;
    if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xD800 && c <= 0xDFFF) ||
        c == 0x3005)
        return WordClass::Kanji;
    if (IsWideAlpha(c) || IsWideDigit(c) || c == u'_') return WordClass::Letter;
    return WordClass::Punctuation;
}

}  // namespace pennaro
