#pragma once
// Reading the class registrations under HKEY_CLASSES_ROOT.
#include <optional>
#include <string>

namespace pennaro {

// The default value (text) of HKEY_CLASSES_ROOT\<path>; nullopt when the key
// or its default value is missing or not text.
std::optional<std::u16string> ReadClassesRootText(const std::u16string& path,
                                                  const char16_t* valueName = nullptr);

}  // namespace pennaro
