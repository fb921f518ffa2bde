#pragma once
// The engine's reader of single registry strings (narrow, code page 932).
#include <string>

#include "platform/registry/Registry.h"

namespace pennaro {

// Reads a REG_SZ or REG_EXPAND_SZ value of any length, whole, up to its
// first zero character. Any other type, a missing key or value, or a failing
// read answers false and leaves `text` as it was.
bool ReadRegistryStringValue(HKEY root, const char* subkey, const char* valueName,
                             std::string& text);

// The suite's keys.
inline constexpr char kProductInfoKey[] = "SOFTWARE\\Quillon Corp.\\PennaroV6\\ProductInfo";
inline constexpr char kTechnicalDictionaryKey[] =
    "SOFTWARE\\Quillon Corp.\\PennaroV6\\TechDict\\EtoJ";

}  // namespace pennaro
