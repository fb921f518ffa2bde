#pragma once
// Reading and writing registry values in a test's own configuration, for
// the checks of registration and stored settings.
#include <string>

#include "platform/registry/Registry.h"

namespace pennaro::testing {

// The REG_SZ value `name` (null: the key's default value) of the key, or
// "<none>" when the key, the value or its string type is missing.
std::u16string RegistryText(HKEY root, const std::u16string& path, const char16_t* name = nullptr);
bool RegistryKeyExists(HKEY root, const std::u16string& path);
// Writes a REG_SZ value (narrow), making the key when missing; fails the
// test when it cannot.
void WriteRegistryText(HKEY root, const std::string& path, const char* name,
                       const std::string& value);

// The canonical path of an existing file, as the registrar writes it.
std::u16string RealPathText(const char* path);

}  // namespace pennaro::testing
