#pragma once
// Recognisers of tokens no dictionary holds (initials, numbers, years, times,
// ordinals, Internet names, phone numbers, identifiers, all-capital words):
// each says which made-up entries a token gets.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/core/AnalysisToken.h"

namespace pennaro {

// One made-up entry: the word template's label and the translation.
struct PseudoEntryRequest {
    std::string label;
    std::string translation;

    friend bool operator==(const PseudoEntryRequest&, const PseudoEntryRequest&) = default;
};

// Pairs of a capital letter and "." from the start ("U.S."); with trailing
// (a "." token follows directly) it may end in one more capital ("U.S").
bool IsInitialSequence(std::string_view text, bool trailing);

// The number entries of a token, by the first rule that applies: a hyphen
// between digits of a number sequence, an hour or minute number, an ordinal,
// or a year and a decimal number. Empty when no rule applies.
std::vector<PseudoEntryRequest> NumberEntries(const AnalysisToken& token);

// The digits and commas before the suffix of an ordinal ("1,000th"), or
// false when the text is not an ordinal.
bool OrdinalNumberPart(std::string_view text, std::string_view* numberPart);

bool ContainsDecimalDigit(std::string_view text);

// For each token: whether it gets an all-capital word entry. Tokens of a run
// of three or more all-capital tokens get none.
std::vector<bool> AllCapitalEntryTokens(const std::vector<AnalysisToken>& tokens);

}  // namespace pennaro
