#pragma once
// Reading an inflected Japanese word as a client shows it (kana, perhaps with
// kanji) back into its dictionary form, its form (a column of the conjugation
// table of its class) and the text that follows the inflection, so that
// another translation of the same English word can be put into that form.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/ej/japanese/CopulaEndings.h"
#include "engine/ej/output/AlignmentRecord.h"

namespace pennaro {

// One analysed target word.
struct TargetWordAnalysis {
    std::string word;      // the word as the client gave it (code page 932)
    std::string trailing;  // romaji that followed the matched inflection
    std::int16_t formIndex = -1;
    std::uint16_t targetPOS = 0;
    std::uint16_t dictionaryWordLength = kUnknownDictionaryWordLength;
    // The copula row that this word's negation expansion matched: the
    // inflection that follows this analysis contracts with it, whatever other
    // words are analysed meanwhile.
    RememberedCopulaRow copulaRow;
};

// Analyses `word`, whose description is `info`, as a word of the Japanese
// part-of-speech class `posClass` (JapanesePOSClass). Returns the form index,
// or -1 when the word is not analysed: a class other than verb (2) or
// adjective-like (3), a target POS code that selects no conjugation class, a
// dictionary word length of 0xFFFF or longer than the word's romaji, or an
// inflection that matches no form. `base` receives the dictionary form in
// kana (the word itself when not analysed); the part of the stem that the
// word and the analysed text share keeps the word's own spelling (katakana,
// kanji, full-width letters). `trailing` receives the romaji after the
// inflection (empty when not analysed), `copulaRow` the copula row matched
// (none unless the code is 37 and an ending was expanded).
std::int16_t AnalyseTargetWord(std::string& base, std::string& trailing, std::string_view word,
                               const AltWordInfo& info, int posClass,
                               RememberedCopulaRow& copulaRow);

// The analysis record of `word` for an analysis cache; `base` as above.
TargetWordAnalysis MakeTargetWordAnalysis(std::string& base, std::string_view word,
                                          const AltWordInfo& info, int posClass);

// The analysis whose word, target POS and dictionary word length all equal
// those given; otherwise the first of the array; null for an empty array.
const TargetWordAnalysis* FindAnalysis(std::span<const TargetWordAnalysis> analyses,
                                       std::string_view word, const AltWordInfo& info);

// True when `text` has at least as many code page 932 characters as `ending`
// and its last characters equal `ending` byte for byte.
bool EndsWithCharacters(std::string_view text, std::string_view ending);

}  // namespace pennaro
