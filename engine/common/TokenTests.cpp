#include "engine/common/TokenTests.h"

#include <algorithm>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenTextTable.h"
#include "platform/text/WideCharClass.h"

namespace pennaro {

bool IsWhiteText(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return IsWideSpace(c); });
}

bool IsBlankToken(TokenId id, const TokenTextTable& texts) {
    switch (TokenTypeOf(id)) {
        case TokenType::Newline:
        case TokenType::Space:
        case TokenType::Tab:
            return true;
        case TokenType::Word: {
            const char16_t* text = nullptr;
            return texts.Find(id, &text) && IsWhiteText(text);
        }
        default:
            return false;
    }
}

bool IsPunctuationToken(TokenId id, const TokenTextTable& texts) {
    const unsigned type = TokenTypeOf(id);
    if (type == TokenType::Word) {
        const char16_t* text = nullptr;
        return texts.Find(id, &text) && std::u16string_view(text) == u",";
    }
    return (type >= TokenType::Semicolon && type <= TokenType::Period) ||
           type == TokenType::Bullet || type == TokenType::SingleOpenQuote ||
           type == TokenType::SingleCloseQuote || type == TokenType::Colon;
}

bool IsDayOrMonthName(std::string_view word) {
    static constexpr std::string_view kNames[] = {
        "Sunday",   "Monday",   "Tuesday", "Wednesday", "Thursday", "Friday",    "Saturday",
        "January",  "February", "March",   "April",     "May",      "June",      "July",
        "August",   "September", "October", "November", "December",
    };
    return std::find(std::begin(kNames), std::end(kNames), word) != std::end(kNames);
}

bool IsAllUpperAscii(std::string_view word) {
    return std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace pennaro
