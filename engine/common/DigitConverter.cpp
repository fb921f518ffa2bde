#include "engine/common/DigitConverter.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenTextTable.h"
#include "platform/text/WidthConversion.h"

namespace pennaro {
namespace {

bool IsConverted(unsigned type) {
    return type == TokenType::Number || type == TokenType::Word || type == TokenType::NumberSequence ||
           type == TokenType::PhoneNumber;
}

bool Replace(std::u16string& text, std::u16string converted) {
    if (converted == text) return false;
    text = std::move(converted);
    return true;
}

}  // namespace

bool DigitConverter::ToHalfWidth(std::u16string& text) { return Replace(text, MapToHalfWidth(text)); }

bool DigitConverter::ToFullWidth(std::u16string& text) { return Replace(text, MapToFullWidth(text)); }

TokenId& DigitConverter::Produce(TokenId& out) {
    GetProducer()->Produce(out);
    if (mode_ == kUnchanged || !IsConverted(TokenTypeOf(out)) || TextTable() == nullptr) return out;
    const char16_t* stored = nullptr;
    if (!TextTable()->Find(out, &stored)) return out;
    std::u16string text(stored);
    const bool changed = mode_ == kHalfWidth ? ToHalfWidth(text) : ToFullWidth(text);
    if (changed) TextTable()->Put(out, text);
    return out;
}

}  // namespace pennaro
