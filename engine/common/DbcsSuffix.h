#pragma once
// Suffix tests on zero-terminated code page 932 text.

namespace pennaro {

// Where the suffix starts when the text ends with it on a character
// boundary; the end of the text for an empty suffix. nullptr when the text
// does not end with the suffix, or the suffix would start inside a
// double-byte character.
const char* FindSuffixDbcs(const char* text, const char* suffix);

// Where a suffix of this length would start at the end of the text, without
// comparing. Only a one-byte suffix is checked to start on a character
// boundary (so a trail byte never passes for an ASCII character); longer
// suffixes are not. nullptr when the suffix is longer than the text or a
// one-byte suffix falls inside a double-byte character.
const char* FindSuffixStartDbcs(const char* text, const char* suffix);

// FindSuffixStartDbcs, then the rest equal to the suffix byte for byte.
bool EndsWithDbcs(const char* text, const char* suffix);

// FindSuffixStartDbcs, then the rest equal to the suffix but for the case of
// ASCII letters.
bool EndsWithIgnoringAsciiCase(const char* text, const char* suffix);

// The name the lexicon and core code know EndsWithDbcs by.
inline bool EndsWith(const char* text, const char* suffix) { return EndsWithDbcs(text, suffix); }

}  // namespace pennaro
