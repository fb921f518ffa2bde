#pragma once
// Japanese translations in their stored forms and in the forms shown to users.
//
// A stored translation is written in the romaji notation, kanji kept as they are:
// either a dictionary target text (書k for 書く) or a stem notation, the
// unchanging part of the word in braces followed by a marker that says how it
// ends ({書}k-). Both become kana through the conjugation tables.
#include <optional>
#include <string>
#include <string_view>

namespace pennaro {

inline constexpr int kTranslationFormOk = 0;
inline constexpr int kNoCandidateFitsNotation = 202;

// Translation class of an English category: a name beginning with "N" gives
// 2, with "V" 3, with "ADJ" 0, with "ADV" 1; -1 otherwise and for indexes
// without a name (15000 and above included).
int ClassOfEnglishCategoryName(int englishCategoryIndex);

// The text without its first "-MO2" and then its first "-MO"; empty when what
// is left is not Japanese romaji (it begins with "xx", or before its first
// "{" an ASCII capital that is not a small vowel, N or Q, or that begins the
// text or follows a hyphen, stands outside a "Qta").
std::string StripTargetMarkers(std::string_view text);

// The dictionary form in kana of a stem notation: the first candidate of the
// class's ending patterns whose conjugation class is the Japanese category and
// whose marker ends the notation right after its "}" gives the base ending.
// Returns kTranslationFormOk, or kNoCandidateFitsNotation with `baseForm` empty.
int BaseFormOfStemNotation(std::string& baseForm, int translationClass, int japaneseCategoryIndex,
                           std::string_view notation);

// The kana form of a stored translation in the named form (a column of the
// conjugation table of the Japanese category); without a form name, or with
// one no column has, the dictionary form (column 0). Words of categories that
// do not conjugate come back as their base form or plain kana.
std::string ConjugateJapanese(std::string_view notation, int japaneseCategoryIndex,
                              int translationClass, std::optional<std::string_view> formName);

// The translation as listed to users: markers stripped, then the dictionary
// form in kana for the Japanese category and the class of the English one.
std::string TranslationFormForCategories(std::string_view text, int japaneseCategoryIndex,
                                         int englishCategoryIndex);

// The names the dictionary model uses for the same operations: the stored
// target text with the paraphrase's target part of speech (a position of the
// Japanese part-of-speech list) and the category of its fine part of speech.
inline std::string BuildListedTargetText(std::string_view targetText, int targetPOS,
                                         int finePOSCategory) {
    return TranslationFormForCategories(targetText, targetPOS, finePOSCategory);
}
inline std::string CleanTargetText(std::string_view targetText) {
    return StripTargetMarkers(targetText);
}

}  // namespace pennaro
