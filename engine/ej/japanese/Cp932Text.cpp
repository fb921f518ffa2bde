/*
 * Measures, searches, checks and trims code page 932 text, with positions given as byte offsets.
 * Nearly everything walks from the front with CharacterLengthAt, because a trail byte can have the
 * value of an ASCII character and only the walk tells them apart. The digit conversion alone goes
 * byte by byte.
 */
#include "engine/ej/japanese/Cp932Text.h"

namespace pennaro {

namespace {

constexpr std::string_view kIdeographicSpace = "\x81\x40";

bool IsSpaceCharacter(std::string_view text, std::size_t pos, std::size_t len) {
    if (len == 1) return IsAsciiSpace(text[pos]);
    return text.substr(pos, 2) == kIdeographicSpace;
}

}  // namespace

// A byte seen from behind may be a trail byte or a character of its own, so the walk starts at the
// front. For 'a' 0x82 0xA0 and length 3 it steps to 1, sees that the next character reaches the
// end, and returns 1. Empty text gives 0.
std::size_t StartOfLastCharacter(std::string_view text, std::size_t length) {
    text = text.substr(0, length);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t len = CharacterLengthAt(text, pos);
        if (pos + len >= text.size()) break;
        pos += len;
    }
    return pos;
}

std::size_t ByteLengthOfCharacters(std::string_view text, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < text.size(); ++i) pos += CharacterLengthAt(text, pos);
    return pos;
}

// For 0x82 0xA0 and n = 1 the walk steps to 2, past n, so the result is false although the count
// is 1. When n lies beyond the text nothing is walked and the count is 0.
bool IsCharacterBoundary(std::string_view text, std::size_t n, std::size_t* count) {
    std::size_t pos = 0;
    std::size_t chars = 0;
    bool whole = n <= text.size();
    while (whole && pos < n) {
        if (text[pos] == '\0') {
            whole = false;
            break;
        }
        pos += CharacterLengthAt(text, pos);
        ++chars;
    }
    if (count) *count = chars;
    return whole && pos == n;
}

bool IsWellFormedCharacter(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || text[pos] == '\0') return false;
    if (!IsDBCSLeadByte(static_cast<unsigned char>(text[pos]))) return true;
    // CharacterLengthAt counts a lead byte at the end of the text as a one-byte character, so it
    // has to be rejected here.
    if (pos + 1 >= text.size()) return false;
    return IsShiftJisTrailByte(static_cast<unsigned char>(text[pos + 1]));
}

std::size_t FindMalformedCharacter(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size(); pos += CharacterLengthAt(text, pos))
        if (!IsWellFormedCharacter(text, pos)) return pos;
    return text.size();
}

// Whole characters are compared, so a lone lead byte does not match a two-byte character that
// begins with it, and an empty character is never found.
std::size_t FindCharacter(std::string_view text, std::string_view character) {
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t len = CharacterLengthAt(text, pos);
        if (text.substr(pos, len) == character) return pos;
        pos += len;
    }
    return std::string_view::npos;
}

std::size_t FindSubstring(std::string_view text, std::string_view sub) {
    if (sub.empty()) return text.size();
    for (std::size_t pos = 0; pos < text.size(); pos += CharacterLengthAt(text, pos))
        if (text.substr(pos, sub.size()) == sub) return pos;
    return std::string_view::npos;
}

std::size_t FindByte(std::string_view text, char c) {
    return FindSubstring(text, std::string_view(&c, 1));
}

bool IsFullWidthDigit(std::string_view text, std::size_t pos) {
    if (pos + 1 >= text.size()) return false;
    auto trail = static_cast<unsigned char>(text[pos + 1]);
    return static_cast<unsigned char>(text[pos]) == 0x82 && trail >= 0x4F && trail <= 0x58;
}

bool IsAsciiSpace(char c) {
    // The range from tab to carriage return is 0x09 to 0x0D.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Empty text counts as all space.
bool IsAllSpace(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t len = CharacterLengthAt(text, pos);
        if (!IsSpaceCharacter(text, pos, len)) return false;
        pos += len;
    }
    return true;
}

std::string TrimSpaces(std::string_view text) {
    // The value text.size() means that no non-space character has been met yet. The end moves past
    // each one found, so inner spaces stay: " a b " gives first 1 and end 4, hence "a b".
    std::size_t first = text.size();
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t len = CharacterLengthAt(text, pos);
        if (!IsSpaceCharacter(text, pos, len)) {
            if (first == text.size()) first = pos;
            end = pos + len;
        }
        pos += len;
    }
    if (first == text.size()) return {};
    return std::string(text.substr(first, end - first));
}

std::string ToFullWidthDigits(std::string_view text) {
    // Trail bytes are 0x40 and above, so neither a digit nor a hyphen is ever
    // the second byte of a character: a byte-wise pass is safe.
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            out += '\x82';
            // '0' is 0x30 and becomes trail byte 0x4F; '9' is 0x39 and becomes 0x58, the range
            // IsFullWidthDigit accepts.
            out += static_cast<char>(c + 0x1F);
        } else if (c == '-') {
            out += "{-}";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace pennaro
