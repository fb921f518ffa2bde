/*
 * Recognises tokens by their spelling and proposes template labels with translations for them.
 * NumberEntries tries the forms in a fixed order and returns at the first special one, while a
 * plain number may get two readings. The other functions are tests on a text or on the token list.
 * Nothing here touches the chart; the caller turns the requests into entries.
 */
#include "engine/ej/lookup/SpecialTokens.h"

#include <cstdlib>

#include "engine/common/StandardTokenTypes.h"
#include "engine/ej/japanese/Cp932Text.h"

namespace pennaro {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
char Lower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Every character of the text passes: digits, ASCII white space and the
// ideographic space always; "-" and "/" when neither first nor last byte;
// "," and "." when commaAndPeriod.
bool IsNumberText(std::string_view text, bool commaAndPeriod) {
    // Two-byte characters are taken as a pair, because the second byte can have the value of an
    // ASCII character and must not be tested alone.
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(c) && i + 1 < text.size()) {
            if (c != 0x81 || static_cast<unsigned char>(text[i + 1]) != 0x40) return false;
            i += 2;
            continue;
        }
        const bool inner = i != 0 && i + 1 != text.size();
        const bool ok = IsDigit(static_cast<char>(c)) || IsAsciiSpace(static_cast<char>(c)) ||
                        ((c == '-' || c == '/') && inner) ||
                        (commaAndPeriod && (c == ',' || c == '.'));
        if (!ok) return false;
        ++i;
    }
    return true;
}

bool IsDigitHyphenDigit(std::string_view text) {
    std::size_t hyphens = 0;
    for (char c : text) {
        if (c == '-') {
            ++hyphens;
        } else if (!IsDigit(c)) {
            return false;
        }
    }
    // The count is checked first, so front and back are never called on an empty text. "12-34"
    // passes; "-5" and "1-2-3" do not.
    return hyphens == 1 && text.front() != '-' && text.back() != '-';
}

}  // namespace

// Reads pairs of a capital and a period. "U.S." is used up completely and passes; "J.R" leaves one
// capital, which passes only with trailing set; "Mr." fails at the first pair.
bool IsInitialSequence(std::string_view text, bool trailing) {
    if (text.size() < 3) return false;
    std::size_t i = 0;
    while (i + 1 < text.size() && IsUpper(text[i]) && text[i + 1] == '.') i += 2;
    if (i == 0) return false;
    if (i == text.size()) return true;
    return trailing && i + 1 == text.size() && IsUpper(text[i]);
}

// "st", "nd" and "rd" need 1, 2 or 3 before them, while "th" follows any digit. "1,000th" yields
// "1,000". The number part is a view into text, so text must outlive it, and it is left untouched
// when the result is false.
bool OrdinalNumberPart(std::string_view text, std::string_view* numberPart) {
    if (text.size() <= 2) return false;
    const std::size_t n = text.size();
    const char a = Lower(text[n - 2]);
    const char b = Lower(text[n - 1]);
    // In range because the text has at least three characters.
    const char before = text[n - 3];
    const bool suffix = (a == 't' && b == 'h') || (a == 'r' && b == 'd' && before == '3') ||
                        (a == 'n' && b == 'd' && before == '2') ||
                        (a == 's' && b == 't' && before == '1');
    if (!suffix) return false;
    const std::string_view number = text.substr(0, n - 2);
    for (char c : number) {
        if (!IsDigit(c) && c != ',') return false;
    }
    if (numberPart) *numberPart = number;
    return true;
}

std::vector<PseudoEntryRequest> NumberEntries(const AnalysisToken& token) {
    const std::string_view text = token.text;
    std::vector<PseudoEntryRequest> entries;
    if (TokenTypeOf(token.id) == TokenType::NumberSequence && IsDigitHyphenDigit(text)) {
        entries.push_back({"DECIHYPHENDECI", ToFullWidthDigits(text)});
        return entries;
    }
    const bool hour = token.IsKind(AnalysisToken::kHourNumber);
    const bool minute = token.IsKind(AnalysisToken::kTimeNumber);
    // A token may be both hour and minute and then gets both entries, but no plain number reading.
    if (hour || minute) {
        if (hour) entries.push_back({"N_HOURNUM", ToFullWidthDigits(text)});
        if (minute) entries.push_back({"N_MINNUM", ToFullWidthDigits(text)});
        return entries;
    }
    std::string_view number;
    if (OrdinalNumberPart(text, &number)) {
        entries.push_back({"N_ORDNUM", ToFullWidthDigits(number)});
        return entries;
    }
    if (IsNumberText(text, false)) {
        // Only the leading digits are read, so "1998/5" also counts as a year. "1998" gets a year
        // and a number entry, "1000" only the number, and "1,998" only the number because of its
        // comma.
        const int leading = std::atoi(std::string(text).c_str());
        if (leading >= 1001 && leading <= 2200)
            entries.push_back({"N_YEAR", ToFullWidthDigits(text)});
    }
    if (IsNumberText(text, true)) entries.push_back({"N_DECINUM", ToFullWidthDigits(text)});
    return entries;
}

bool ContainsDecimalDigit(std::string_view text) {
    return text.find_first_of("0123456789") != std::string_view::npos;
}

// Selects capital tokens in runs of one or two; a run of three or more gets none. In a run of two,
// the first token finds no third one and is taken, then the second likewise.
std::vector<bool> AllCapitalEntryTokens(const std::vector<AnalysisToken>& tokens) {
    std::vector<bool> result(tokens.size(), false);
    bool inRun = false;
    auto caps = [&tokens](std::size_t k) {
        // The bounds test lets the loop look two tokens ahead at the end of the list.
        return k < tokens.size() && tokens[k].Has(AnalysisToken::kAllCapitals);
    };
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (!caps(k)) {
            inRun = false;
            continue;
        }
        if (inRun) continue;
        if (caps(k + 1) && caps(k + 2)) {
            // Set at the first token of a long run and kept until a token without capitals, so the
            // run's last two tokens are not taken for a short run.
            inRun = true;
            continue;
        }
        result[k] = true;
    }
    return result;
}

}  // namespace pennaro
