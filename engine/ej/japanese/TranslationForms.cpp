/*
 * Turns a stored stem notation such as {書}k- into a Japanese word form.
 * TranslationFormForCategories strips the markers, derives the translation class from the English
 * category and passes both on to ConjugateJapanese. That function prefers the conjugation table,
 * then the ending patterns through BaseFormOfStemNotation, and at last converts the notation as it
 * stands. Nothing is kept between calls.
 */
#include "engine/ej/japanese/TranslationForms.h"

#include <algorithm>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/ej/japanese/ConjugationSteps.h"
#include "engine/ej/japanese/ConjugationTable.h"
#include "engine/ej/japanese/CopulaEndings.h"
#include "engine/ej/japanese/Cp932Text.h"
#include "engine/ej/japanese/JapanesePOSClass.h"
#include "engine/ej/japanese/RomajiToKanaConverter.h"
#include "engine/ej/japanese/WordClassPatterns.h"

namespace pennaro {

namespace {

void EraseFirst(std::string& text, std::string_view marker) {
    auto pos = text.find(marker);
    if (pos != std::string::npos) text.erase(pos, marker.size());
}

bool ContainsEnglishLetters(std::string_view text) {
    if (text.starts_with("xx")) return true;
    for (std::size_t pos = 0; pos < text.size() && text[pos] != '{';) {
        // Stepping by whole characters matters because the second byte of a code page 932
        // character can have the value of a capital letter.
        std::size_t len = CharacterLengthAt(text, pos);
        char c = text[pos];
        // A capital at the start or after a hyphen means English, and so does any capital other
        // than A, I, E, O, N and Q elsewhere: kaNzi passes, kaTzi does not. Qta is exempt because
        // there the Q is っ even after a hyphen.
        if (len == 1 && c >= 'A' && c <= 'Z' && text.substr(pos, 3) != "Qta") {
            if (pos == 0 || text[pos - 1] == '-') return true;
            if (std::string_view("AIEONQ").find(c) == std::string_view::npos) return true;
        }
        pos += len;
    }
    return false;
}

}  // namespace

int ClassOfEnglishCategoryName(int englishCategoryIndex) {
    // With -1 BaseFormOfStemNotation fits nothing, but ConjugateJapanese can still use the
    // conjugation table, which does not depend on this class.
    if (englishCategoryIndex >= kFirstUnlistedCategory) return -1;
    const char* name = GetCategoryName(englishCategoryIndex);
    if (!name) return -1;
    std::string_view n(name);
    if (n.starts_with("N")) return 2;
    if (n.starts_with("V")) return 3;
    if (n.starts_with("ADJ")) return 0;
    if (n.starts_with("ADV")) return 1;
    return -1;
}

std::string StripTargetMarkers(std::string_view text) {
    std::string out(text);
    // The longer marker goes first: erasing -MO from -MO2 would leave a stray 2. Both must go
    // before the letter test, which would take the M after the hyphen for English.
    EraseFirst(out, "-MO2");
    EraseFirst(out, "-MO");
    if (ContainsEnglishLetters(out)) return {};
    return out;
}

int BaseFormOfStemNotation(std::string& baseForm, int translationClass, int japaneseCategoryIndex,
                           std::string_view notation) {
    baseForm.clear();
    const char* name = GetJapaneseCategoryName(japaneseCategoryIndex);
    if (translationClass == -1 || !name) return kNoCandidateFitsNotation;
    for (const auto& pattern : WordClassPatterns(translationClass)) {
        for (const auto& candidate : pattern.candidates) {
            if (std::string_view(JapaneseClassCodeName(candidate.code)) != name) continue;
            std::string_view marker = candidate.marker;
            // The size test comes first so that the index of the brace cannot wrap below zero. The
            // brace must stand right before the marker, so a shorter marker does not match the
            // tail of a longer one.
            if (notation.size() <= marker.size() || !notation.ends_with(marker) ||
                notation[notation.size() - marker.size() - 1] != '}')
                continue;
            // {書}k- with marker k- and base ending く becomes {書}く, and the conversion removes the
            // braces: 書く.
            std::string text(notation.substr(0, notation.size() - marker.size()));
            text += candidate.baseEnding;
            baseForm = RomajiToKanaString(text, false);
            return kTranslationFormOk;
        }
    }
    return kNoCandidateFitsNotation;
}

std::string ConjugateJapanese(std::string_view notation, int japaneseCategoryIndex,
                              int translationClass, std::optional<std::string_view> formName) {
    int code = JapanesePOSCodeOfIndex(japaneseCategoryIndex);
    int kind = JapaneseCategoryTableKind(japaneseCategoryIndex);
    const ConjugationTable* table = kind == kJapaneseVerb            ? &GetConjugationTable(false)
                                    : kind == kJapaneseAdjectiveLike ? &GetConjugationTable(true)
                                                                     : nullptr;
    if (table && code != 0) {
        if (auto cls = FindConjugationClass(*table, code)) {
            // Column 0 serves both when no form is named and when the table does not know the
            // name.
            int column = 0;
            if (formName)
                if (auto f = table->FindForm(*formName)) column = *f;
            const ConjugationRecord& cell = table->Record(ConjugationBank::A, *cls, column);
            std::string text(notation);
            DenormaliseCopulaEnding(text, code);
            if (!cell.ending.empty()) WriteEndingBeforeHyphen(text, cell.ending);
            // The suffix goes on last, right after the hyphen, so the converter can join the two:
            // {書}k- with suffix u gives 書く, and {買}w- with ou gives 買おう.
            text += cell.suffix;
            return RomajiToKanaString(text, false);
        }
    }
    std::string base;
    if (BaseFormOfStemNotation(base, translationClass, japaneseCategoryIndex, notation) ==
            kTranslationFormOk &&
        !base.empty())
        return base;
    // An unfinished consonant is dropped here, so {書}k- gives just 書.
    return RomajiToKanaString(notation, false);
}

std::string TranslationFormForCategories(std::string_view text, int japaneseCategoryIndex,
                                         int englishCategoryIndex) {
    std::string cleaned = StripTargetMarkers(text);
    // Empty also when StripTargetMarkers found English letters; such a text gets no Japanese form.
    if (cleaned.empty()) return cleaned;
    return ConjugateJapanese(cleaned, japaneseCategoryIndex,
                             ClassOfEnglishCategoryName(englishCategoryIndex), std::nullopt);
}

}  // namespace pennaro
