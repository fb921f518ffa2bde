#pragma once
// Comma lists in HTTP field values.
#include <string_view>
#include <vector>

namespace pennaro {

// The items of a comma-separated list, blanks and tabs around each removed;
// empty items are left out.
std::vector<std::string_view> SplitCommaList(std::string_view value);

}  // namespace pennaro
