#pragma once
// The symbolic numbers a resource source may use without defining them:
// window, dialog and control styles, dialog command ids and virtual keys.
#include <cstdint>
#include <optional>
#include <string_view>

namespace pennaro::uires {

std::optional<std::int64_t> KnownConstant(std::string_view name);

}  // namespace pennaro::uires
