#pragma once
// The word tables built into the English sentence-end finder and the
// folding of typographic punctuation before idioms are compared.
#include <string_view>

namespace pennaro {

// "Co", "Inc", "Ltd", ...: exact comparison.
bool IsCompanyAbbreviation(std::u16string_view word);
// "President", "Chairman", ...: exact comparison.
bool IsTitleWord(std::u16string_view word);
// "Mr", "Mrs", "Prof", "vs", ...: exact comparison.
bool IsPersonalTitle(std::u16string_view word);
// "no", "fig", "Jan", "Sun", ...: ASCII case ignored.
bool IsNumberAbbreviation(std::u16string_view word);
// "chapter", "sec", "vol", ...: ASCII case ignored.
bool IsChapterWord(std::u16string_view word);

// The ASCII form of a typographic or full-width punctuation character (curly
// quotes, dashes, bullets, full-width marks); other characters unchanged.
char16_t FoldPunctuation(char16_t c);

// The idiom group of a folded punctuation character: . ? ! - " ' ) ] give 0
// to 7; anything else -1.
int IdiomGroupOfFolded(char16_t c);

}  // namespace pennaro
