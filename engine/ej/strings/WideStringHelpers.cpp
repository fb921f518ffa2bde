/*
 * Compares, trims, cuts and changes the case of UTF-16 strings, one code unit at a time, with the
 * white space and case tables of the platform layer. The functions share no state; the case
 * functions change their argument in place and the other string functions return new strings.
 */
#include "engine/ej/strings/WideStringHelpers.h"

#include <algorithm>
#include <string_view>

#include "platform/text/WideCharClass.h"

namespace pennaro {

bool WideEqualsIgnoringCase(const char16_t* a, std::ptrdiff_t aLength, const char16_t* b,
                            std::ptrdiff_t bLength) {
    // Only B's length may be left open. A negative aLength can never equal the resolved length, so
    // it gives false.
    if (bLength < 0) bLength = static_cast<std::ptrdiff_t>(std::u16string_view(b).size());
    if (aLength != bLength) return false;
    for (std::ptrdiff_t i = 0; i < aLength; ++i)
        if (a[i] != b[i] && ToWideLower(a[i]) != ToWideLower(b[i])) return false;
    return true;
}

std::u16string TrimLeftWide(const std::u16string& text) {
    auto first = std::find_if_not(text.begin(), text.end(), IsWideSpace);
    return std::u16string(first, text.end());
}

std::u16string TrimWideString(const std::u16string& text) {
    auto last = std::find_if_not(text.rbegin(), text.rend(), IsWideSpace);
    // Only the end is trimmed here; leading white space stays.
    return std::u16string(text.begin(), last.base());
}

std::u16string CollapseWideWhiteSpace(const std::u16string& text) {
    std::u16string result;
    result.reserve(text.size());
    bool inRun = false;
    for (char16_t c : text) {
        if (IsWideSpace(c)) {
            if (!inRun) result += u' ';
            inRun = true;
        } else {
            result += c;
            inRun = false;
        }
    }
    return result;
}

// Starting at 0 is valid even for an empty string, so substr cannot throw for a bad position.
std::u16string WStringLeft(const std::u16string& text, std::size_t n) { return text.substr(0, n); }

std::u16string WideTailFrom(const std::u16string& text, std::size_t position) {
    // Without this test a position beyond the length would make substr throw.
    if (position >= text.size()) return std::u16string();
    std::u16string_view tail = std::u16string_view(text).substr(position);
    // When there is no zero, find gives npos and the whole tail is kept. With the characters a, b,
    // zero, c and position 1 the result is "b".
    return std::u16string(tail.substr(0, tail.find(u'\0')));
}

void UpperCaseWideStringFrom(std::u16string& text, std::size_t position) {
    for (std::size_t i = position; i < text.size(); ++i) text[i] = ToWideUpper(text[i]);
}

void LowerCaseWideStringFrom(std::u16string& text, std::size_t position) {
    for (std::size_t i = position; i < text.size(); ++i) text[i] = ToWideLower(text[i]);
}

}  // namespace pennaro
