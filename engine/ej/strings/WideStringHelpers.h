#pragma once
// Helpers on UTF-16 strings. White space and case are those of
// platform/text/WideCharClass.h.
#include <cstddef>
#include <string>

namespace pennaro {

// Equal lengths, and each pair of characters equal or equal once lower-cased.
// A negative bLength means up to B's terminating zero.
bool WideEqualsIgnoringCase(const char16_t* a, std::ptrdiff_t aLength, const char16_t* b,
                            std::ptrdiff_t bLength);

// Without leading, respectively trailing, white space.
std::u16string TrimLeftWide(const std::u16string& text);
std::u16string TrimWideString(const std::u16string& text);

// Every run of white space becomes one blank, at the ends too.
std::u16string CollapseWideWhiteSpace(const std::u16string& text);

// The first n characters (the whole string when n is not less than its
// length).
std::u16string WStringLeft(const std::u16string& text, std::size_t n);

// From the position up to the first zero character; empty when the position
// is not less than the length.
std::u16string WideTailFrom(const std::u16string& text, std::size_t position);

// Upper-cases, respectively lower-cases, every character from the position.
void UpperCaseWideStringFrom(std::u16string& text, std::size_t position);
void LowerCaseWideStringFrom(std::u16string& text, std::size_t position);

}  // namespace pennaro
