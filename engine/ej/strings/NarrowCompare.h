#pragma once
// Comparisons of narrow code page 932 text that ignore the case of ASCII
// letters but never split a double-byte character: a byte of 0x81-0x9F or
// 0xE0-0xFC followed by a non-zero byte is a lead byte, and the byte after
// it is compared exactly. Differences are of bytes taken as unsigned.
#include <cstddef>
#include <string>

namespace pennaro {

// Negative, zero or positive as range A sorts before, with or after range B;
// a range that is a proper prefix of the other sorts first.
int CompareRangesIgnoringAsciiCase(const char* aBegin, const char* aEnd, const char* bBegin,
                                   const char* bEnd);

// The same over at most n bytes of two zero-terminated texts; 0 when n bytes
// were equal. When A ends first the answer is minus B's byte.
int CompareIgnoringAsciiCaseN(const char* a, const char* b, std::size_t n);

// Same length, and every character equal or the same ASCII letter in
// another case.
bool EqualsIgnoringAsciiCase(const char* a, const char* b);

// Same byte length, and every character of A equal to B's, except that a
// capital A-Z in A also matches its small letter in B (not the reverse).
bool EqualsFoldingCapitals(const char* a, const char* b);
bool EqualsFoldingCapitalsString(const char* a, const std::string& b);

// Compares the first words (up to the end or ASCII white space) of A and B,
// A's ASCII capitals folded to small letters; true when both words end
// together.
bool FirstWordEqualsFoldingCapitals(const char* a, const char* b);

// The names the lexicon code knows these rules by.
inline int PrefixCompare(const char* a, const char* b, std::size_t n) {
    return CompareIgnoringAsciiCaseN(a, b, n);
}
inline bool CaseMatches(const char* key, const char* headword) {
    return EqualsFoldingCapitals(key, headword);
}
inline bool CaseMatches(const char* key, const std::string& headword) {
    return EqualsFoldingCapitalsString(key, headword);
}
inline bool EqualsLowerCased(const char* text, const char* lowerCasePattern) {
    return FirstWordEqualsFoldingCapitals(text, lowerCasePattern);
}

}  // namespace pennaro
