#pragma once
// Row types of the constant Japanese text tables. The rows are compiled from
// the sources in tables/ at build time; field order here is column order there.
#include <cstdint>
#include <span>
#include <string_view>

namespace pennaro {

// One form name of a conjugation table, in form order.
struct ConjugationFormName {
    std::string_view name;
};

// One conjugation class: its name and the Japanese part-of-speech code that
// selects it (0 for a class no code selects).
struct ConjugationClassRow {
    std::string_view name;
    std::int32_t code;
};

// One form record of a class. The ending replaces the class's dictionary-form
// ending at the end of the stem; the suffix is written after the stem and a
// hyphen. A record without ending and suffix is empty.
struct ConjugationCell {
    std::string_view className;
    std::string_view formName;
    std::string_view ending;
    std::string_view suffix;
    std::uint16_t flags;
};

extern const std::span<const ConjugationFormName> VerbFormNames;
extern const std::span<const ConjugationClassRow> VerbClasses;
extern const std::span<const ConjugationCell> VerbBankA;
extern const std::span<const ConjugationCell> VerbBankB;
extern const std::span<const ConjugationFormName> AdjectivalFormNames;
extern const std::span<const ConjugationClassRow> AdjectivalClasses;
extern const std::span<const ConjugationCell> AdjectivalBankA;
extern const std::span<const ConjugationCell> AdjectivalBankB;

// One candidate of a word-ending pattern of Japanese translations. Rows of a
// translation class that share a pattern number form one pattern.
struct EndingCandidateRow {
    std::int8_t translationClass;
    std::uint8_t pattern;
    std::string_view ending;           // romanised ending of the pattern
    bool boundary;                     // the ending must start where a kana starts
    std::string_view candidateEnding;  // kana; empty for a single candidate
    std::string_view replacement;      // kana written in its place
    std::string_view baseEnding;       // kana
    std::string_view marker;           // stem marker, romanised
    std::int16_t code;                 // Japanese class code, 1 to 63
    std::string_view codeName;         // that code's name
};

extern const std::span<const EndingCandidateRow> WordClassPatternRows;

// A copula ending of the VCr class as written and in its normalised form.
struct CopulaEndingRow {
    std::string_view surface;
    std::string_view normalised;
};

extern const std::span<const CopulaEndingRow> CopulaEndingTable;

}  // namespace pennaro
