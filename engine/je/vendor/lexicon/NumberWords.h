#pragma once
// Numbers of Japanese text in English: full-width and ASCII digits (with
// thousands separators and a decimal point) and kanji numerals (五, 二十五,
// 三千, 一万二千) read as values; small counts spelt as words.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pennaro::je {

struct JapaneseNumber {
    std::string digits;       // ASCII: "25", "3.5", "12000"
    std::optional<std::uint64_t> whole;  // the value when it is a whole number
};

// The number a code page 932 text writes, or nothing when it is not one.
std::optional<JapaneseNumber> ReadJapaneseNumber(std::string_view cp932);

// "one" .. "ten" for 1..10; otherwise the digits.
std::string CountInEnglish(const JapaneseNumber& number);

// "January" .. "December" for 1..12; empty otherwise.
std::string_view MonthName(std::uint64_t month);

}  // namespace pennaro::je
