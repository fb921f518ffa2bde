#pragma once
// Token and word tests shared by several stages and by the linguistic core.
#include <string_view>

#include "engine/common/TokenId.h"

namespace pennaro {

class TokenTextTable;

// Newline, Space and Tab; a Word whose text is all white space (an empty text
// counts as white). A Word without a text is not blank.
bool IsBlankToken(TokenId id, const TokenTextTable& texts);

// Types Semicolon to Period, Bullet, the single quotes and Colon; a Word only
// when its text is exactly ",".
bool IsPunctuationToken(TokenId id, const TokenTextTable& texts);

// Exactly one of the seven weekday or twelve month names, with case.
bool IsDayOrMonthName(std::string_view word);

// Every byte an ASCII capital letter; true for an empty word.
bool IsAllUpperAscii(std::string_view word);

// Every character white space (an empty text counts as white).
bool IsWhiteText(std::u16string_view text);

}  // namespace pennaro
