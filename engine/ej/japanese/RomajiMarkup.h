#pragma once
// The markup of the romaji notation besides syllables: internal tokens, the
// brackets that steer spacing, and literal brace groups.
#include <string_view>

namespace pennaro {

// After ASCII white space the text begins with "zxj", the engine's internal
// token prefix.
bool IsInternalToken(std::string_view text);

// The text begins with one of ( [ < （ ｛ 「, or with one of ) ] > ） ｝ 」.
bool StartsWithOpeningBracket(std::string_view text);
bool StartsWithClosingBracket(std::string_view text);

// The text begins with a non-empty brace group that is not an internal token
// and whose first character is an ASCII letter, digit or punctuation mark.
bool IsLiteralGroup(std::string_view text);

// The text (at least 3 bytes) ends with "}" preceded by an ASCII letter, digit
// or punctuation mark, and that brace closes a group that is not an internal
// token.
bool EndsWithLiteralGroup(std::string_view text);

}  // namespace pennaro
