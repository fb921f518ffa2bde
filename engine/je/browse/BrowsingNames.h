#pragma once
// The vocabulary of the J-to-E dictionary service: the part-of-speech names
// clients see (English words), their conversions to and from the library's
// Japanese names, the translation inflection names by part of speech, and
// the constant word tables the entry importer uses. Every comparison is of
// whole strings, case-sensitive; the first matching row wins.
#include <string>
#include <string_view>
#include <vector>

namespace pennaro::je::browse {

using NameList = std::vector<std::u16string>;

// "Noun" ... "Special" (14) and "Noun" ... "Unknown" (8).
const NameList& SourcePOSNames();
const NameList& TranslationPOSNamesOfSchema();
// "Singular", "Plural" for nouns and so on; "Base Form" for any other text.
// The first name is the base form ("Comparitive" is spelled so).
NameList TranslationInflectionNamesFor(std::u16string_view partOfSpeech);

// "" for a name without a Japanese form ("Prefix", "Article" ...).
std::u16string EnglishPOSToJapanese(std::u16string_view english);
// "Special" for a name outside the table, the empty one included.
std::u16string JapanesePOSToEnglish(std::u16string_view japanese);

// The 20 English particle words ("about" ... "up").
const NameList& ParticleWords();
// The 19 semantic categories: English names and, at the same index, the
// Japanese one ("" where there is none).
struct SemanticCategory {
    std::u16string_view english;
    std::u16string_view japanese;
};
const std::vector<SemanticCategory>& SemanticCategories();

}  // namespace pennaro::je::browse
