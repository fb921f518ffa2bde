/*
 * Joins the texts of a token span into the string a dictionary is searched for, and afterwards
 * writes onto those tokens the case of the headword letters they matched. The marking step turns
 * token lengths into headword positions, so it depends on how the key was joined. Marks are only
 * ever added to a token's flags, so those from several headwords add up.
 */
#include "engine/ej/lookup/LookupKey.h"

namespace pennaro {

namespace {

bool IsMarkerText(std::string_view text) {
    return text.size() > 2 && text.starts_with("zxj");
}

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

char Lower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

void MarkLetter(AnalysisToken& token, char c) {
    if (IsUpper(c)) token.flags |= AnalysisToken::kMatchedCapital;
    if (IsLower(c)) token.flags |= AnalysisToken::kMatchedSmall;
}

}  // namespace

std::optional<LookupKey> BuildLookupKey(const std::vector<AnalysisToken>& tokens, std::size_t first,
                                        std::size_t last, bool spaceCommas) {
    LookupKey key;
    std::string& out = key.text;
    // Every append is checked first, so the key never grows past the limit.
    auto append = [&out](std::string_view piece) {
        // A key of exactly 255 bytes still passes; one byte more and the whole key is given up.
        if (out.size() + piece.size() > kMaxLookupKeyBytes) return false;
        out.append(piece);
        return true;
    };
    for (std::size_t q = first; q <= last; ++q) {
        const AnalysisToken& token = tokens[q];
        const std::string_view text = token.text;
        // The period text turns into "." only in a span of several tokens; a span of one token
        // keeps the text as it is.
        if (last > first && text == kPeriodOrZeroText) {
            if (!append(".")) return std::nullopt;
        } else {
            if (IsMarkerText(text) && !out.empty() && out.back() != ' ' && !append(" "))
                return std::nullopt;
            if (!append(text)) return std::nullopt;
        }
        if (q == last) break;
        // Marker tokens stand apart on both sides even where the source had no space: "a", "zxjQ",
        // "b" gives "a zxjQ b".
        if ((token.spaceAfter || IsMarkerText(text)) && !append(" ")) return std::nullopt;
        if (spaceCommas && !out.empty() && out.back() == ',' && !token.spaceAfter) {
            if (!append(" ")) return std::nullopt;
            key.commaSpaced = true;
        }
    }
    return key;
}

void MarkHeadwordCase(std::vector<AnalysisToken>& tokens, std::size_t first, std::size_t last,
                      std::string_view headword, std::string_view key) {
    // Headword and key have the same length here, so token lengths lead straight to each token's
    // first letter. For "New York" over "new" and "york", position 0 marks a capital, then 3 steps
    // over the space to 4, the "Y".
    if (EqualIgnoringAsciiCase(headword, key)) {
        std::size_t position = 0;
        for (std::size_t q = first; q <= last; ++q) {
            AnalysisToken& token = tokens[q];
            if (position < headword.size()) MarkLetter(token, headword[position]);
            if (token.text == kPeriodOrZeroText && q != first) {
                position += 1;
            } else {
                position += token.text.size();
                while (position < headword.size() && IsSpace(headword[position])) ++position;
            }
        }
        return;
    }
    // A form found through a rewriting layer: walk it word by word.
    std::size_t position = 0;
    std::size_t current = first;
    while (current <= last) {
        while (position < headword.size() && IsSpace(headword[position])) ++position;
        if (position >= headword.size()) return;
        MarkLetter(tokens[current], headword[position]);
        while (position < headword.size() && !IsSpace(headword[position])) ++position;
        // Tokens joined without a space share one headword word. Only the first is compared with
        // its letter, and each token before the last gets the small mark, the first one too.
        while (current <= last && !tokens[current].spaceAfter) {
            tokens[current].flags |= AnalysisToken::kMatchedSmall;
            ++current;
        }
        // The token with a space after it ends the word.
        ++current;
    }
}

}  // namespace pennaro
