#pragma once
// The J-to-E engine's default preference set, after its dictionary list:
// each preference with the library environment value it sets (empty for the
// engine's own switches) and its default. The library starts its environment
// from the same table, so applying the defaults changes nothing.
#include <array>
#include <string_view>

namespace pennaro::je {

struct JeDefaultPreference {
    std::string_view tag;
    std::string_view vendorName;  // empty: not a library environment value
    std::string_view value;
};

// The system dictionary that ends the default dictionary list.
inline constexpr std::string_view kJeSystemDictionaryLocation =
    "builtin://Quillon J to E Dictionary.sdje";

// Where the library is told to find its folder values (the "JE" subkey of
// this user key) and the control name it is started with.
inline constexpr std::string_view kVendorSettingsKeyPath =
    "Software\\Quillon Corp.\\PennaroV6\\CommonPreferences";
inline constexpr std::string_view kVendorControlName = "PennaroV6";

// In the order the default set holds them.
extern const std::array<JeDefaultPreference, 29> kJeDefaultPreferences;

// The entry of a library environment value; null for any other name.
const JeDefaultPreference* FindVendorDefault(std::string_view vendorName);

}  // namespace pennaro::je
