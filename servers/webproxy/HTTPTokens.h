#pragma once
// Small readers of HTTP texts: comma lists in field values, and the
// lower-case form that names are looked up by.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro {

// The items of a comma-separated list, blanks and tabs around each removed;
// empty items are left out.
std::vector<std::string_view> SplitCommaList(std::string_view value);

// A copy lower-cased as names of the ANSI code page are (LowerCaseFrom).
std::string LowerCased(std::string_view text);

// A length field read as the C run-time reads a number: blanks, then the
// leading decimal digits; 0 when there are none or a sign comes first (a
// negative length is no length). A value past the range is the largest.
std::uint64_t LeadingDecimal(std::string_view text);

}  // namespace pennaro
