#include "engine/common/DbcsSuffix.h"

#include <cstddef>
#include <cstring>

#include "platform/text/ShiftJis.h"

namespace pennaro {

namespace {

// Walks the text character by character from its start; true when a
// character starts at `offset`.
bool IsCharacterBoundary(const char* text, std::size_t offset) {
    std::size_t i = 0;
    while (i < offset) {
        bool pair = IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && text[i + 1] != 0;
        i += pair ? 2 : 1;
    }
    return i == offset;
}

// ASCII letters without case; a trail byte in the range of the letters is
// not a letter.
bool EqualsIgnoringAsciiCase(const char* a, const char* b) {
    const std::size_t length = std::strlen(a);
    if (length != std::strlen(b)) return false;
    auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    bool trail = false;
    for (std::size_t i = 0; i < length; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x == y) {
            trail = !trail && IsDBCSLeadByte(x) && i + 1 < length;
            continue;
        }
        if (trail || upper(x) != upper(y)) return false;
    }
    return true;
}

}  // namespace

const char* FindSuffixDbcs(const char* text, const char* suffix) {
    std::size_t textLength = std::strlen(text);
    std::size_t suffixLength = std::strlen(suffix);
    if (suffixLength == 0) return text + textLength;
    if (suffixLength > textLength) return nullptr;
    std::size_t start = textLength - suffixLength;
    if (!IsCharacterBoundary(text, start)) return nullptr;
    return std::memcmp(text + start, suffix, suffixLength) == 0 ? text + start : nullptr;
}

const char* FindSuffixStartDbcs(const char* text, const char* suffix) {
    std::size_t textLength = std::strlen(text);
    std::size_t suffixLength = std::strlen(suffix);
    if (suffixLength > textLength) return nullptr;
    std::size_t start = textLength - suffixLength;
    if (suffixLength == 1 && !IsCharacterBoundary(text, start)) return nullptr;
    return text + start;
}

bool EndsWithDbcs(const char* text, const char* suffix) {
    const char* start = FindSuffixStartDbcs(text, suffix);
    return start != nullptr && std::strcmp(start, suffix) == 0;
}

bool EndsWithIgnoringAsciiCase(const char* text, const char* suffix) {
    const char* start = FindSuffixStartDbcs(text, suffix);
    return start != nullptr && EqualsIgnoringAsciiCase(start, suffix);
}

}  // namespace pennaro
