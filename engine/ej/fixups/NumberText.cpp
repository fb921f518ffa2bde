/*
 * Turns a number and the scale after it into one Japanese text grouped by powers of 10,000.
 * Thousand works on the number's existing text with its separators removed, while million and
 * billion rebuild the digits from the headword, shifted to units of 万 or 億. InsertScaleWord then
 * cuts that text at fixed distances from the end of the integer part, largest scale first, and
 * KeepDigitGroup decides at each cut whether the digits before it earn a scale character.
 */
#include "engine/ej/fixups/NumberText.h"

#include "engine/ej/japanese/Cp932Text.h"

namespace pennaro {

namespace {

constexpr std::string_view kFullWidthZero = "\x82\x4f";
constexpr std::string_view kIdeographicComma = "\x81\x41";
constexpr std::string_view kCho = "\x92\x9b";    // 兆, 10^12
constexpr std::string_view kOku = "\x89\xad";    // 億, 10^8
constexpr std::string_view kMan = "\x96\x9c";    // 万, 10^4
constexpr std::string_view kSen = "\x90\xe7";    // 千, 10^3

bool IsFullWidthZero(std::string_view text, std::size_t pos) {
    return text.substr(pos, 2) == kFullWidthZero;
}

}  // namespace

NumberScale NumberScaleOfLabelName(std::string_view name) {
    if (!name.empty() && name.front() == '#') name.remove_prefix(1);
    if (name == "NUMBER1000") return NumberScale::kThousand;
    if (name == "NUMBER_MILLION") return NumberScale::kMillion;
    if (name == "NUMBER_BILLION") return NumberScale::kBillion;
    if (name == "NUMBER_TRILLION") return NumberScale::kTrillion;
    return NumberScale::kNone;
}

void RemoveNumberSeparators(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t len = CharacterLengthAt(text, pos);
        std::string_view c = std::string_view(text).substr(pos, len);
        // Whole characters are compared because the two bytes of "、" can also arise as the second
        // byte of one character and an ASCII 'A' after it.
        if (c != "," && c != kIdeographicComma) out.append(c);
        pos += len;
    }
    text = std::move(out);
}

std::string ScaleNumberText(std::string_view headword, int k) {
    std::string integer;
    std::string fraction;
    std::size_t dot = headword.find('.');
    for (std::size_t i = 0; i < headword.size(); ++i) {
        char c = headword[i];
        if (c < '0' || c > '9') continue;
        (dot == std::string_view::npos || i < dot ? integer : fraction).push_back(c);
    }
    for (int moved = 0; moved < k; ++moved) {
        if (fraction.empty()) {
            integer.push_back('0');
        } else {
            integer.push_back(fraction.front());
            fraction.erase(0, 1);
        }
    }
    std::size_t zeros = integer.find_first_not_of('0');
    // One zero stays when the integer part is all zeros. "0.5" with k = 2 becomes 050 in the loop
    // above and ends as 50.
    if (zeros == std::string::npos) zeros = integer.empty() ? 0 : integer.size() - 1;
    integer.erase(0, zeros);
    if (!fraction.empty()) integer += "." + fraction;
    return ToFullWidthDigits(integer);
}

bool KeepDigitGroup(std::string& head) {
    // Find the final run of full-width digits and '.' (walking forwards, as
    // a double-byte text cannot be read backwards).
    std::size_t runStart = std::string::npos;
    for (std::size_t pos = 0; pos < head.size();) {
        bool inRun = head[pos] == '.' || IsFullWidthDigit(head, pos);
        std::size_t len = head[pos] == '.' ? 1 : CharacterLengthAt(head, pos);
        if (!inRun) {
            runStart = std::string::npos;
        } else if (runStart == std::string::npos) {
            runStart = pos;
        }
        pos += len;
    }
    if (runStart == std::string::npos) return false;

    bool allZeros = true;
    for (std::size_t pos = runStart; pos < head.size(); pos += 2) {
        // The step of two bytes holds because a '.' ends the loop before it can shift the digits.
        if (head[pos] == '.' || !IsFullWidthZero(head, pos)) {
            allZeros = false;
            break;
        }
    }
    if (allZeros) {
        if (runStart > 0) head.erase(runStart);
        return false;
    }

    // The last zero before a '.' or the end stays, so ０.５ keeps its integer digit.
    std::size_t end = runStart;
    while (IsFullWidthZero(head, end) && end + 2 < head.size() && head[end + 2] != '.') end += 2;
    head.erase(runStart, end - runStart);
    return true;
}

void InsertScaleWord(std::string& text, int m, std::string_view word) {
    std::size_t dot = text.find('.');
    std::size_t integerBytes = dot == std::string::npos ? text.size() : dot;
    std::size_t integerChars = integerBytes / 2;
    if (m < 0) return;
    if (m == 0) {
        // With a fraction the word still goes at the very end: １２.３４ becomes １２.３４億.
        if (KeepDigitGroup(text)) text.append(word);
        return;
    }
    // No digits stand before the cut, so this scale is not reached.
    if (static_cast<std::size_t>(m) >= integerChars) return;
    std::size_t cut = (integerBytes & ~std::size_t{1}) - 2 * static_cast<std::size_t>(m);
    std::string head = text.substr(0, cut);
    std::string rest = text.substr(cut);
    if (KeepDigitGroup(head)) head.append(word);
    text = head + rest;
}

void ApplyNumberScale(std::string& text, std::string_view headword, NumberScale scale) {
    RemoveNumberSeparators(text);
    switch (scale) {
        // A count in thousands lacks three digits, so 兆, 億 and 万 fall 12-3, 8-3 and 4-3 places
        // from the right. ２５００ is cut to ２５０万０, and the last call drops the lone zero, giving
        // ２５０万.
        case NumberScale::kThousand:
            InsertScaleWord(text, 9, kCho);
            InsertScaleWord(text, 5, kOku);
            InsertScaleWord(text, 1, kMan);
            InsertScaleWord(text, 0, kSen);
            break;
        case NumberScale::kMillion:
            // Counted in 万 after the shift: "100,001" becomes １００００１００, the cut at 4 gives
            // １０００億０１００, and the last call drops the leading zero for １０００億１００万.
            text = ScaleNumberText(headword, 2);
            InsertScaleWord(text, 8, kCho);
            InsertScaleWord(text, 4, kOku);
            InsertScaleWord(text, 0, kMan);
            break;
        case NumberScale::kBillion:
            text = ScaleNumberText(headword, 1);
            InsertScaleWord(text, 4, kCho);
            InsertScaleWord(text, 0, kOku);
            break;
        case NumberScale::kTrillion:
        case NumberScale::kNone:
            break;
    }
}

}  // namespace pennaro
