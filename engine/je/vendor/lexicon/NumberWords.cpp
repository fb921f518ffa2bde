/*
 * Reads a number written in Japanese text and gives English words for small counts and months.
 * ReadJapaneseNumber tries the whole text as digits first and as kanji numerals second; a text
 * that mixes the two is no number. The result carries ASCII digits for printing and, when it is
 * known, the whole value, which CountInEnglish and callers of MonthName test.
 */
#include "engine/je/vendor/lexicon/NumberWords.h"

#include <array>

namespace pennaro::je {

namespace {

constexpr std::uint64_t kLimit = 1'000'000'000'000'000ull;

// The ASCII form of a digit, separator or point (full-width or ASCII).
char AsciiOf(std::string_view t, std::size_t& i) {
    // Moves i past the character it read. For a lead byte without its trail it returns 0 and
    // leaves i in place; ReadDigits stops at that 0, so its loop still ends.
    const auto b = static_cast<unsigned char>(t[i]);
    if (b < 0x80) {
        ++i;
        return static_cast<char>(b);
    }
    if (i + 1 >= t.size()) return 0;
    const auto c = static_cast<unsigned char>(t[i + 1]);
    i += 2;
    if (b == 0x82 && c >= 0x4F && c <= 0x58) return static_cast<char>('0' + (c - 0x4F));
    if (b == 0x81 && c == 0x43) return ',';  // ，
    if (b == 0x81 && c == 0x44) return '.';  // ．
    return 0;
}

// Separators are dropped and only accepted after a digit and before the point: "12,000" gives
// "12000", "3.5" keeps its point, and ",5" or "3." is refused.
std::optional<JapaneseNumber> ReadDigits(std::string_view t) {
    JapaneseNumber n;
    bool point = false;
    for (std::size_t i = 0; i < t.size();) {
        const char c = AsciiOf(t, i);
        if (c >= '0' && c <= '9')
            n.digits += c;
        else if (c == ',' && !point && !n.digits.empty())
            continue;
        else if (c == '.' && !point && !n.digits.empty())
            point = true, n.digits += '.';
        else
            return std::nullopt;
    }
    if (n.digits.empty() || n.digits.back() == '.') return std::nullopt;
    // Fifteen digits fit easily in 64 bits, so stoull cannot overflow. Longer numbers and decimals
    // keep their digits but have no whole value.
    if (!point && n.digits.size() <= 15) n.whole = std::stoull(n.digits);
    return n;
}

struct Kanji {
    const char* cp932;  // two bytes
    int value;          // 0..9 a digit; 10, 100, 1000 a small unit; 10000, 1e8 a large unit
};
// 〇 一 二 三 四 五 六 七 八 九 零 十 百 千 万 億
constexpr std::array<Kanji, 16> kKanji{{{"\x81\x5a", 0},    {"\x88\xea", 1},    {"\x93\xf1", 2},
                                        {"\x8e\x4f", 3},    {"\x8e\x6c", 4},    {"\x8c\xdc", 5},
                                        {"\x98\x5a", 6},    {"\x8e\xb5", 7},    {"\x94\xaa", 8},
                                        {"\x8b\xe3", 9},    {"\x97\xeb", 0},    {"\x8f\x5c", 10},
                                        {"\x95\x53", 100},  {"\x90\xe7", 1000}, {"\x96\x9c", 10000},
                                        {"\x89\xad", 100000000}}};

std::optional<JapaneseNumber> ReadKanji(std::string_view t) {
    if (t.empty() || t.size() % 2 != 0) return std::nullopt;
    // `digit` holds the digits just read, `section` the sum below the next large unit, and `total`
    // the finished large units. In 一万二千 the 万 moves 1 into total as 10000, 千 makes section 2000,
    // and the end adds them to 12000.
    std::uint64_t total = 0, section = 0, digit = 0;
    bool haveDigit = false;
    for (std::size_t i = 0; i < t.size(); i += 2) {
        const Kanji* k = nullptr;
        for (const auto& candidate : kKanji)
            if (t.substr(i, 2) == std::string_view(candidate.cp932, 2)) k = &candidate;
        if (!k) return std::nullopt;
        if (k->value < 10) {
            digit = digit * 10 + static_cast<std::uint64_t>(k->value);  // 二〇二〇 reads digit by digit
            haveDigit = true;
        } else if (k->value < 10000) {
            // A small unit without a digit counts once: 十 is 10, while 二十 is 20.
            section += (haveDigit ? digit : 1) * static_cast<std::uint64_t>(k->value);
            digit = 0;
            haveDigit = false;
        } else {
            // The large unit multiplies everything gathered since the last one, so 二十五万 is (20 +
            // 5) * 10000; 万 standing alone is 10000.
            total += (section + digit == 0 ? 1 : section + digit) * static_cast<std::uint64_t>(k->value);
            section = digit = 0;
            haveDigit = false;
        }
        if (digit > kLimit || section > kLimit || total > kLimit) return std::nullopt;
    }
    JapaneseNumber n;
    n.whole = total + section + digit;
    n.digits = std::to_string(*n.whole);
    return n;
}

}  // namespace

std::optional<JapaneseNumber> ReadJapaneseNumber(std::string_view cp932) {
    if (auto n = ReadDigits(cp932)) return n;
    return ReadKanji(cp932);
}

std::string CountInEnglish(const JapaneseNumber& number) {
    static constexpr std::string_view kWords[] = {"one", "two",   "three", "four", "five",
                                                  "six", "seven", "eight", "nine", "ten"};
    // Zero, decimals and values without `whole` fall through to the digits, so "3.5" stays "3.5".
    if (number.whole && *number.whole >= 1 && *number.whole <= 10)
        return std::string(kWords[*number.whole - 1]);
    return number.digits;
}

// The view points at a literal, so it stays valid for the whole run. The range test also keeps
// month - 1 from wrapping at 0.
std::string_view MonthName(std::uint64_t month) {
    static constexpr std::string_view kMonths[] = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    return month >= 1 && month <= 12 ? kMonths[month - 1] : std::string_view();
}

}  // namespace pennaro::je
