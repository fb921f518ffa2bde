#pragma once
// The engine's grammatical categories. A category code indexes one built-in
// list of names (code page 932 text, unique, at most 25 bytes): the part of
// speech of a dictionary entry, the phrase categories of the parser and of
// transfer, and the Japanese-side categories of generation. Tests on a
// category are made on its name, byte for byte and case-sensitively.
#include <initializer_list>
#include <string_view>

namespace pennaro {

inline constexpr int kCategoryNameCount = 2163;

// Codes from here on are kept for categories outside the list; they never
// have a name.
inline constexpr int kFirstUnlistedCategory = 15000;

// The name of a category code, or null when the code has none (negative, or
// at or beyond kCategoryNameCount).
const char* GetCategoryName(int code);

// The whole list in code order, ended by a null entry.
const char* const* EnglishCategoryNames();

// True when the code has a name that begins with the prefix (an empty prefix
// matches any name); false for codes without a name.
bool CategoryNameStartsWith(int code, std::string_view prefix);

// True when the code's whole name is one of the given names.
bool CategoryNameIsOneOf(int code, std::initializer_list<std::string_view> names);

// The first code whose whole name equals the given name, or -1.
int CategoryCodeOfName(std::string_view name);

}  // namespace pennaro
