/*
 * Recognises markup at the start or end of romaji text: brackets, literal groups in braces, and
 * internal tokens. The tests only read the text. Both group tests refuse a group whose content is
 * an internal token, and both look for the closing brace by whole characters, since 0x7D can also
 * be a trail byte.
 */
#include "engine/ej/japanese/RomajiMarkup.h"

#include <array>

#include "engine/ej/japanese/Cp932Text.h"

namespace pennaro {

namespace {

constexpr std::array<std::string_view, 6> kOpeningBrackets = {"(",        "[",        "<",
                                                              "\x81\x69", "\x81\x6F", "\x81\x75"};
constexpr std::array<std::string_view, 6> kClosingBrackets = {")",        "]",        ">",
                                                              "\x81\x6A", "\x81\x70", "\x81\x76"};

bool StartsWithAny(std::string_view text, const std::array<std::string_view, 6>& prefixes) {
    // On a text shorter than the prefix substr returns what there is, which then compares unequal.
    for (auto p : prefixes)
        if (text.substr(0, p.size()) == p) return true;
    return false;
}

// Bytes from 0x80 up fail whether char is signed or not.
bool IsAsciiGraphic(char c) {
    return c > 0x20 && c < 0x7F;
}

}  // namespace

bool IsInternalToken(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsAsciiSpace(text[pos])) ++pos;
    return text.substr(pos, 3) == "zxj";
}

bool StartsWithOpeningBracket(std::string_view text) {
    return StartsWithAny(text, kOpeningBrackets);
}

bool StartsWithClosingBracket(std::string_view text) {
    return StartsWithAny(text, kClosingBrackets);
}

bool IsLiteralGroup(std::string_view text) {
    if (text.empty() || text[0] != '{') return false;
    std::size_t close = FindCharacter(text.substr(1), "}");
    // The offset counts from after the opening brace, so 0 means an empty group; refusing it also
    // keeps group[0] valid below.
    if (close == std::string_view::npos || close == 0) return false;
    std::string_view group = text.substr(1, close);
    return !IsInternalToken(group) && IsAsciiGraphic(group[0]);
}

bool EndsWithLiteralGroup(std::string_view text) {
    if (text.size() < 3) return false;
    std::size_t last = StartOfLastCharacter(text, text.size());
    // When the final byte belongs to a two-byte character, the last character starts one byte
    // earlier and the test fails.
    if (last != text.size() - 1 || text[last] != '}') return false;
    std::size_t before = StartOfLastCharacter(text, last);
    if (before != last - 1 || !IsAsciiGraphic(text[before])) return false;
    // Read the groups as the converter does: each "{" runs to the first "}".
    for (std::size_t pos = 0; pos < text.size();) {
        if (text[pos] == '{') {
            std::size_t close = FindCharacter(text.substr(pos + 1), "}");
            if (close == std::string_view::npos) return false;
            close += pos + 1;
            // The final brace counts only if it closes a group. In "a{b}{c}" the first group
            // closes at 3 and the second at 6, the last byte, so the result is true. In "{a}b}"
            // the group closes at 2 and the walk runs out, giving false.
            if (close == last) return !IsInternalToken(text.substr(pos + 1, close - pos - 1));
            pos = close + 1;
        } else {
            pos += CharacterLengthAt(text, pos);
        }
    }
    return false;
}

}  // namespace pennaro
