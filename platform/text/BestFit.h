#pragma once
// The best-fit replacements tried, in order, for a character that a narrow
// code page cannot represent: accented Latin letters become their base
// letters, typographic punctuation its ASCII (or CP932) look-alike, and so
// on. Only when none of them is representable does the default character
// ('?') stand in. Replacements are always a single character, as on Windows:
// nothing expands into several characters (U+00BD stays unmappable).
#include <span>

namespace pennaro {

// The candidates for `c`, best first; empty when the table has none.
std::span<const char16_t> BestFitCandidates(char32_t c);

}  // namespace pennaro
