#pragma once
// Names of the grammar's built-in constructions. A phrasal particle string
// that names one of them stays in the chart even when no other item names it.
#include <string_view>

namespace pennaro {

bool IsConstructionName(std::string_view name);

}  // namespace pennaro
