#include "engine/common/MeasureUnitSplitter.h"

#include <algorithm>
#include <cstring>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "platform/text/TextConversions.h"

namespace pennaro {

namespace {

constexpr MeasureUnit kUnits[] = {
    {"am", "q@", "q@"},     {"bn", "bn", "bn"},       {"cm", "cm", "cm"},    {"ft", "ft", "ft"},
    {"Gb", "Gb", "Gb"},     {"GB", "GB", "GB"},       {"grm", "grm", "grm"}, {"in", "m@", "m@"},
    {"ins", "mz@", "mz@"},  {"ish", "ish", "ish"},    {"Kb", "Kb", "Kb"},    {"KB", "KB", "KB"},
    {"kg", "kg", "kg"},     {"km", "km", "km"},       {"lb", "lb", "lb"},    {"lbs", "lbs", "lbs"},
    {"Mb", "Mb", "Mb"},     {"MB", "MB", "MB"},       {"mm", "mm", "mm"},    {"mph", "mph", "mph"},
    {"oz", "oz", "oz"},     {"pc", "pc", "pc"},       {"pm", "pm", "pm"},    {"pw", "pw", "pw"},
    {"rpm", "rpm", "rpm"},  {"Tb", "Tb", "Tb"},       {"TB", "TB", "TB"},
};

constexpr const char* kCurrencyWords[] = {"eur", "Eur", "EUR", "euro", "Euro", "EURO"};

bool IsNumberCharacter(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'.'; }
bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

}  // namespace

bool MeasureUnitSplitter::IsPlainNumber(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }) &&
           std::all_of(text.begin(), text.end(), IsNumberCharacter);
}

const MeasureUnit* MeasureUnitSplitter::LookupMeasureUnit(std::u16string_view text) {
    const std::string narrow = ConvertWideToNarrowAnsi(std::u16string(text));
    for (const MeasureUnit& unit : kUnits) {
        if (narrow == unit.abbreviation) return &unit;
    }
    return nullptr;
}

bool MeasureUnitSplitter::IsCurrencyWord(std::u16string_view text) {
    const std::string narrow = ConvertWideToNarrowAnsi(std::u16string(text));
    return std::any_of(std::begin(kCurrencyWords), std::end(kCurrencyWords),
                       [&](const char* word) { return narrow == word; });
}

TokenId MeasureUnitSplitter::MakeToken(unsigned type, std::u16string_view text) {
    const TokenId id = Allocator()->NewToken(type);
    TextTable()->Put(id, text);
    return id;
}

TokenId& MeasureUnitSplitter::Produce(TokenId& out) {
    if (!pending_.empty()) {
        out = pending_.front();
        pending_.pop_front();
        return out;
    }
    out = Pull();
    const char16_t* found = nullptr;
    if (TokenTypeOf(out) != TokenType::Word || !TextTable()->Find(out, &found)) return out;
    const std::u16string_view text(found);

    // A number and a unit.
    const std::size_t numberEnd =
        std::find_if_not(text.begin(), text.end(), IsNumberCharacter) - text.begin();
    const std::u16string_view number = text.substr(0, numberEnd);
    if (!number.empty() && IsPlainNumber(number)) {
        if (const MeasureUnit* unit = LookupMeasureUnit(text.substr(numberEnd))) {
            const std::u16string word =
                ConvertNarrowToWideAnsi(number == u"1" ? unit->wordForOne : unit->word);
            const std::u16string amount(number);
            out = MakeToken(TokenType::Number, amount);
            if (!word.empty()) pending_.push_back(MakeToken(TokenType::Word, word));
            return out;
        }
    }
    // A currency word and an amount.
    const std::size_t letterEnd =
        std::find_if_not(text.begin(), text.end(), IsAsciiLetter) - text.begin();
    const std::u16string_view currency = text.substr(0, letterEnd);
    const std::u16string_view amount = text.substr(letterEnd);
    if (!currency.empty() && IsPlainNumber(amount) && IsCurrencyWord(currency)) {
        const std::u16string currencyText(currency);
        const std::u16string amountText(amount);
        out = MakeToken(TokenType::Word, currencyText);
        pending_.push_back(MakeToken(TokenType::Number, amountText));
    }
    return out;
}

}  // namespace pennaro
