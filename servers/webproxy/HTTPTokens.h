#pragma once
// Small readers of HTTP texts: comma lists in field values, and the
// lower-case form that names are looked up by.
#include <string>
#include <string_view>
#include <vector>

namespace pennaro {

// The items of a comma-separated list, blanks and tabs around each removed;
// empty items are left out.
std::vector<std::string_view> SplitCommaList(std::string_view value);

// A copy lower-cased as names of the ANSI code page are (LowerCaseFrom).
std::string LowerCased(std::string_view text);

}  // namespace pennaro
