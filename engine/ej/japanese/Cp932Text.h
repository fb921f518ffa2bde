#pragma once
// Character-wise operations on code page 932 text as the romaji notation uses
// it. A byte in 0x81..0x9F or 0xE0..0xFC followed by a non-zero byte starts a
// two-byte character; every other byte is a one-byte character. Every search
// steps by whole characters, so none starts inside a two-byte character. The
// end of a view plays the part of the terminating zero.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/ShiftJis.h"

namespace pennaro {

// Length (1 or 2) of the character that starts at pos; pos must be inside text.
inline std::size_t CharacterLengthAt(std::string_view text, std::size_t pos) {
    return IsDBCSLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() &&
                   text[pos + 1] != '\0'
               ? 2
               : 1;
}

// Offset of the first byte of the character that ends at byte `length`
// (the characters are counted within the first `length` bytes).
std::size_t StartOfLastCharacter(std::string_view text, std::size_t length);

// Bytes taken by the first n characters (fewer when the text ends first).
std::size_t ByteLengthOfCharacters(std::string_view text, std::size_t n);

// True when the first n bytes are whole characters without a zero byte among
// them; `count` receives the number of characters walked.
bool IsCharacterBoundary(std::string_view text, std::size_t n, std::size_t* count = nullptr);

// False at a zero byte and for a lead byte without a valid second byte.
bool IsWellFormedCharacter(std::string_view text, std::size_t pos);
// Offset of the first character that is not well formed, or text.size().
std::size_t FindMalformedCharacter(std::string_view text);

// Offset of the first occurrence of one character (one or two bytes), or npos.
std::size_t FindCharacter(std::string_view text, std::string_view character);
// Offset of the first occurrence of sub that starts on a character boundary;
// text.size() for an empty sub; npos when absent.
std::size_t FindSubstring(std::string_view text, std::string_view sub);
std::size_t FindByte(std::string_view text, char c);

// The two bytes at pos are a full-width digit (０ to ９).
bool IsFullWidthDigit(std::string_view text, std::size_t pos);

bool IsAsciiSpace(char c);
// Every character is ASCII white space or the ideographic space.
bool IsAllSpace(std::string_view text);
// The text without leading and trailing ASCII white space and ideographic spaces.
std::string TrimSpaces(std::string_view text);

// ASCII digits become full-width digits, and every hyphen becomes the literal
// group {-} so that romaji conversion copies it rather than reading a boundary.
std::string ToFullWidthDigits(std::string_view text);

}  // namespace pennaro
