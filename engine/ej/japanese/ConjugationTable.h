#pragma once
// The two conjugation tables (verbs; adjectives and adjective-like words),
// written in the romaji notation and keyed by Japanese part-of-speech code.
// Within a class every non-empty record's ending has the byte length of the
// class's dictionary-form ending (form 0), so a form's ending can be written
// over the dictionary-form ending in place.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/ej/japanese/JapaneseTableRows.h"

namespace pennaro {

using ConjugationRecord = ConjugationCell;

// Flags of a form record.
namespace conjugation_flags {
// More text may follow the suffix when a word is analysed; without it the
// inflection text must equal the suffix.
inline constexpr std::uint16_t kMayContinue = 0x0001;
// A bank-B spelling that counts only when the word's stem ends with the ending.
inline constexpr std::uint16_t kNeedsStemEnding = 0x0002;
// Form features, copied into the high bits of a word's part-of-speech value.
inline constexpr std::uint16_t kFormFeatures = 0xFC00;
inline constexpr std::uint16_t kPlain = 0x8000;
inline constexpr std::uint16_t kAttributive = 0x4000;
inline constexpr std::uint16_t kLookGerund = 0x2000;
inline constexpr std::uint16_t kDForm = 0x1000;
inline constexpr std::uint16_t kPerfect = 0x0800;
inline constexpr std::uint16_t kGerundOfCoordination = 0x0400;
}  // namespace conjugation_flags

// Bank A: the forms used to generate and analyse. Bank B: extra spellings of
// some forms, used to analyse only.
enum class ConjugationBank { A, B };

class ConjugationTable {
  public:
    ConjugationTable(std::span<const ConjugationFormName> forms,
                     std::span<const ConjugationClassRow> classes,
                     std::span<const ConjugationCell> bankA,
                     std::span<const ConjugationCell> bankB);

    std::uint16_t FormCount() const { return static_cast<std::uint16_t>(forms_.size()); }
    std::uint16_t ClassCount() const { return static_cast<std::uint16_t>(classes_.size()); }
    std::string_view FormName(int form) const { return forms_[form].name; }
    std::string_view ClassName(int cls) const { return classes_[cls].name; }
    std::int32_t ClassCode(int cls) const { return classes_[cls].code; }

    const ConjugationRecord& Record(ConjugationBank bank, int cls, int form) const;
    // Form 0 of bank A: it gives the class's dictionary-form ending.
    const ConjugationRecord& DictionaryForm(int cls) const {
        return Record(ConjugationBank::A, cls, 0);
    }

    // The first form whose name equals `name`.
    std::optional<int> FindForm(std::string_view name) const;

  private:
    std::span<const ConjugationFormName> forms_;
    std::span<const ConjugationClassRow> classes_;
    std::span<const ConjugationCell> bankA_;
    std::span<const ConjugationCell> bankB_;
};

// The verb table for false, the adjective-like table for true.
const ConjugationTable& GetConjugationTable(bool isAdjectiveLike);
// 0 the verb table, 1 the adjective-like table, anything else none.
const ConjugationTable* ConjugationTableAt(int kind);

// The first class whose code equals `code`. Code 0 marks classes that no part
// of speech selects, so it finds none: a word without a code is not conjugated.
std::optional<int> FindConjugationClass(const ConjugationTable& table, std::int32_t code);

}  // namespace pennaro
