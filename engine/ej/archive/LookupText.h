#pragma once
// Text rules of the archive lookups: the punctuation set that separates
// words and is stripped around a sentence, and the stripping itself. Texts
// are code page 932; a double-byte character is one character and never
// punctuation or white space unless it is the ideographic space.
#include <cstddef>
#include <string>
#include <string_view>

namespace pennaro {

// The 30 single-byte punctuation characters (full stop, comma, question
// mark, double quote, apostrophe, angle brackets, braces, parentheses,
// asterisk, ampersand, number sign, grave accent, vertical bar, square
// brackets, backslash, slash, dollar, at sign, tilde, hyphen, underscore,
// equals, plus, circumflex, percent).
bool IsLookupPunctuation(unsigned char byte);

// The byte length of the character at `at` (2 for a whole double-byte one).
size_t LookupCharacterLength(std::string_view text, size_t at);

// Prepares a sentence for the quote-and-punctuation-insensitive lookup, in
// place. When the sentence opens with punctuation, the punctuation at both
// ends is blanked (with the white space after the leading run), `lead` and
// `trail` receive the byte counts blanked at each end, and the text is
// normalised into a key. Otherwise the trailing punctuation is stripped and
// the rest is wrapped in double quotes (two bytes longer, not normalised).
// A final period after a character that is not punctuation is kept. An
// empty text is left alone.
void StripForLookup(std::string& text, int& lead, int& trail);

}  // namespace pennaro
