#pragma once
// The mapping between the engine's entry attributes and the browsing names:
// grammatical category codes ("VT07", "ADJ04") to part-of-speech and
// sub-part-of-speech names, English inflection names to the inflection
// feature codes they select, Japanese inflection names to conjugation codes,
// and the numeric codes of user entries to their names.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro::browse {

// "Unknown": the sub-part of speech wherever nothing more is known.
inline constexpr std::u16string_view kUnknownName = u"Unknown";
// The inflection name that stands for every form.
inline constexpr std::u16string_view kMatchAnyInflection = u"Match Any Inflection";

// The sub-parts of speech a part of speech may have, besides "Unknown":
// verbs ten, adjectives three, prepositions two, the others none.
std::vector<std::u16string_view> SubPartOfSpeechNames(std::u16string_view pos);

// The part of speech of a category code into `pos`; with `subPos`, also its
// sub-part of speech ("Unknown" unless the code tells more). The sub-part of
// speech of a preposition comes from the text of its feature field 1, and
// only when `featureField1` is given. Codes are compared as they stand;
// anything unrecognised (an empty code included) is "Special".
void DescribeCategoryCode(std::string_view code, std::u16string& pos,
                          std::u16string* subPos = nullptr,
                          const std::string_view* featureField1 = nullptr);
std::u16string POSNameOfCategoryCode(std::string_view code);

// Whether the English inflection `name` selects a form whose inflection
// feature code (field 0 of its feature strings) is `featureCode`. The base
// forms of the parts of speech other than nouns and verbs, "Special POS" and
// "Match Any Inflection" select every form; an unknown name selects none.
bool InflectionNameSelects(std::u16string_view name, std::string_view featureCode);

// The conjugation code of a Japanese inflection name ("Verb Negative" ->
// "Neg"); none for the base forms and for names outside the table, whose
// answer is the stored translation itself.
std::optional<std::string_view> ConjugationCodeOfInflection(std::u16string_view name);

// Names of the numeric codes a user entry stores; empty for 0 and for a code
// outside the table.
std::u16string_view UserEntryPOSName(int code);        // 1..7
std::u16string_view VerbSubtypeName(int code);         // 1..9
std::u16string_view AdjectiveSubtypeName(int code);    // 1..2
std::u16string_view PrepositionSubtypeName(int code);  // 1..2

}  // namespace pennaro::browse
