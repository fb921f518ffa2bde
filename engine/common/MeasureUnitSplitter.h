#pragma once
// Cuts a word that runs a number together with a unit ("5kg", "10in") into a
// Number and the unit's word, and a currency word run together with an amount
// ("EURO100") into the Word and the Number. Everything else passes unchanged.
#include <deque>
#include <optional>
#include <string>

#include "engine/common/PipelineStages.h"

namespace pennaro {

struct MeasureUnit {
    const char* abbreviation;  // as written after the number, case included
    const char* word;          // handed on after any number but "1"
    const char* wordForOne;    // handed on after "1"
};

class MeasureUnitSplitter : public Filter {
public:
    TokenId& Produce(TokenId& out) override;

    // At least one digit, and nothing but digits and periods.
    static bool IsPlainNumber(std::u16string_view text);
    static const MeasureUnit* LookupMeasureUnit(std::u16string_view text);
    static bool IsCurrencyWord(std::u16string_view text);

private:
    TokenId MakeToken(unsigned type, std::u16string_view text);

    std::deque<TokenId> pending_;
};

}  // namespace pennaro
