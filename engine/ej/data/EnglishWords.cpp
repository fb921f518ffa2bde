/*
 * Gives access to the fixed English word tables and compares words without regard to ASCII case.
 * The wide lookup converts its word and then uses the narrow one, which scans the common words
 * through EqualsIgnoreCase.
 */
#include "engine/ej/data/EnglishWords.h"

#include "engine/ej/data/TableData.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

// Independent of the locale; bytes outside a to z come back unchanged.
unsigned char UpperAscii(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

}  // namespace

std::span<const MonthRow> MonthTable() {
    return ej_tables::kMonths;
}

std::span<const WeekdayRow> WeekdayTable() {
    return ej_tables::kWeekdays;
}

std::span<const char* const> CommonEnglishWords() {
    return ej_tables::kCommonEnglishWords;
}

bool IsCommonEnglishWord(std::string_view word) {
    for (const char* common : ej_tables::kCommonEnglishWords)
        if (EqualsIgnoreCase(word, common)) return true;
    return false;
}

bool IsCommonEnglishWordW(const char16_t* word) {
    return word && IsCommonEnglishWord(ConvertWideToCp932String(word));
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    return EqualsIgnoreCaseN(a, b, a.size());
}

bool EqualsIgnoreCaseN(std::string_view a, std::string_view b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const bool aEnded = i >= a.size();
        const bool bEnded = i >= b.size();
        // When n reaches past an end, both texts must end at the same place: with n = 5, "ab"
        // equals "AB" but not "abc".
        if (aEnded || bEnded) return aEnded && bEnded;
        if (UpperAscii(static_cast<unsigned char>(a[i])) !=
            UpperAscii(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool EqualsIgnoreCaseW(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The mask drops the high byte, so characters that differ only there compare equal: U+0141
        // matches 'A'.
        if (UpperAscii(static_cast<unsigned char>(a[i] & 0xFF)) !=
            UpperAscii(static_cast<unsigned char>(b[i] & 0xFF)))
            return false;
    }
    return true;
}

std::set<std::u16string> MakeWordSet(const char16_t* const* list) {
    std::set<std::u16string> words;
    // A null list gives an empty set, and repeated strings are stored once.
    for (; list && *list; ++list) words.emplace(*list);
    return words;
}

const std::set<std::u16string>& TitleAbbreviations() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::set<std::u16string> titles = MakeWordSet(ej_tables::kTitleAbbreviations);
    return titles;
}

}  // namespace pennaro
