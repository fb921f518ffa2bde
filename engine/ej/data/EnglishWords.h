#pragma once
// English word lists kept beside the example archives: the common English
// words, month and weekday names with their Japanese forms, and the title
// abbreviations; with the ASCII case-insensitive comparisons they use.
// Narrow texts are code page 932.
#include <cstddef>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace pennaro {

inline constexpr int kCommonEnglishWordCount = 277;
inline constexpr int kMonthRowCount = 24;
inline constexpr int kWeekdayRowCount = 14;
inline constexpr int kTitleAbbreviationCount = 8;

struct MonthRow {
    const char* upperCase;  // as it stands in a normalised key: "JANUARY", "JAN."
    const char* mixedCase;  // "January", "Jan."
    const char* fullWidth;  // Japanese month with full-width digits
    const char* ascii;      // Japanese month with ASCII digits
};

struct WeekdayRow {
    const char* upperCase;  // "MONDAY", "MON."
    const char* mixedCase;  // "Monday", "Mon."
    const char* japanese;
};

std::span<const MonthRow> MonthTable();
std::span<const WeekdayRow> WeekdayTable();

// The common words in table order.
std::span<const char* const> CommonEnglishWords();

// True when the word equals one of the common words, ignoring ASCII case.
bool IsCommonEnglishWord(std::string_view word);

// The same for a wide word, converted to code page 932 first (so that, for
// example, accented letters meet their base letters); null gives false.
bool IsCommonEnglishWordW(const char16_t* word);

// Byte comparison after upper-casing ASCII letters; true only when both end together.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// The same over at most n bytes: also true when the first n bytes are equal.
bool EqualsIgnoreCaseN(std::string_view a, std::string_view b, std::size_t n);

// Compares the low 8 bits of each character the same way.
bool EqualsIgnoreCaseW(std::u16string_view a, std::u16string_view b);

// A sorted set of the strings of a null-terminated list.
std::set<std::u16string> MakeWordSet(const char16_t* const* list);

// The title abbreviations (Mr, Mrs, Ms, Prof, Profs, P.S, vs, v.), built once.
const std::set<std::u16string>& TitleAbbreviations();

}  // namespace pennaro
