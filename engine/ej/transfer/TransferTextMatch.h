#pragma once
// The text comparisons of the transfer tests and actions: name patterns,
// word-slot patterns, wildcard patterns with their captures and the rewrite
// templates that use them. Texts are code page 932; a character is one or
// two bytes and never split.
#include <string>
#include <string_view>
#include <vector>

namespace pennaro {

// A name against a name pattern: "*" any name; "*rest" a name that ends with
// rest (from a character boundary); otherwise compared from the start, the
// name matching when both end together or when the pattern reaches a '*'.
// With foldCase ASCII letters compare without regard to case.
bool NameMatches(std::string_view name, std::string_view pattern, bool foldCase = false);

// A word slot against a slot pattern. Unless the pattern or the slot begins
// with an ASCII lower-case letter, position by position: '&', '*', '@', 'X',
// 'Y' and 'Z' accept any character, 'C' accepts C, P or S, 'P' accepts P or
// C, 'S' accepts S or C, any other character itself; the slot must be at
// least as long as the pattern. Otherwise the pattern is a list of words
// separated by spaces, commas or hyphens that the slot must equal one of, or
// with a leading '-' none of.
bool WordSlotAgrees(std::string_view slot, std::string_view pattern);

// Overwrites the slot with the text, character by character while both go
// on; '&', '*', '@', 'X', 'Y' and 'Z' in the text keep the slot's character.
void OverwriteWordSlot(char* slot, std::string_view text);

// A text against a wildcard pattern: '*' any run of characters, '?' any one
// character, '\' takes the next character literally. On a match `captures`
// (when given) holds what each '*' and '?' covered, in pattern order.
bool WildcardMatches(std::string_view text, std::string_view pattern,
                     std::vector<std::string_view>* captures = nullptr);

// A rewrite template: "\1" to "\9" insert the captures (nothing for one the
// pattern did not have), '\' before another character copies that character,
// anything else is copied.
std::string ExpandTemplate(std::string_view templ, const std::vector<std::string_view>& captures);

}  // namespace pennaro
