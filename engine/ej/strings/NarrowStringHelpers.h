#pragma once
// Helpers on narrow code page 932 strings. White space is ASCII white space
// (blank, tab, line feed, vertical tab, form feed, carriage return); bytes
// of 0x80 and above never are, so the double-byte blank 0x81 0x40 is kept.
#include <cstddef>
#include <string>

namespace pennaro {

std::string TrimLeft(const std::string& text);
std::string TrimRight(const std::string& text);

// Every run of white space becomes one blank.
std::string CollapseWhiteSpace(const std::string& text);

// Upper-cases, respectively lower-cases, the characters from the position
// with the case mapping of wide text (ASCII and full-width Latin letters).
// The length never changes, and other bytes, invalid ones included, are left
// as they are.
void UpperCaseStringFrom(std::string& text, std::size_t position);
void LowerCaseStringFrom(std::string& text, std::size_t position);

// Skips white space, returns the following run of other bytes and leaves the
// cursor after it; an empty result means no more words. Two blanks in a row
// never make an empty word.
std::string NextSpaceDelimitedToken(const char*& cursor);

// The last word (trailing white space ignored); `rest` receives the text
// before it, the white space that separated it included.
std::string SplitLastWord(const char* text, std::string& rest);

// The word n places from the end (0: the last word); empty when there are
// not that many words.
std::string NthWordFromEnd(const char* text, std::size_t n);

// The names the lexicon and core code know these by.
inline std::string CollapseSpaces(const std::string& text) { return CollapseWhiteSpace(text); }
inline void LowerCaseFrom(std::string& text, std::size_t position) {
    LowerCaseStringFrom(text, position);
}

}  // namespace pennaro
