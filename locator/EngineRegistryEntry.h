#pragma once
// One engine's registration as the locator reads it: a subkey of the
// machine's engines key, named by the engine's full name. Strings are narrow
// (code page 932), as the registry's narrow calls give them.
#include <string>

#include "platform/registry/Registry.h"

namespace pennaro::locator {

// Under HKEY_LOCAL_MACHINE; every engine's registrar script writes one subkey.
inline constexpr char kEnginesKeyPath[] = "Software\\Quillon Corp.\\PennaroV6\\TranslationEngines";

struct EngineRegistryEntry {
    bool wildCard = false;
    std::string fullName;
    std::string sourceLanguage;
    std::string targetLanguage;
    std::string engineProgId;
    std::string preferencesEditorProgId;
    std::string dictionaryBrowserProgId;
    std::string userDictionaryEditorProgId;
    std::string tmaEditorProgId;
    std::string fuzzyMatchEditorProgId;
};

// Thrown for a key that names no usable engine (no name or no engine ProgID).
class RegistryEntryNotFound {};

// Reads the entry of the open engine key `key` named `keyName`. `WildCard`
// counts only as a 4-byte REG_DWORD that is not 0; string values of another
// type read as empty.
EngineRegistryEntry ReadEngineRegistryEntry(const std::string& keyName, HKEY key);

// An empty language reads as "English" wherever a language is used.
std::string EffectiveLanguage(const std::string& language);

// The engines key's subkey names in enumeration order, each with its open
// key handed to `visit` (closed afterwards); a subkey that cannot be opened
// is passed over. A name longer than the 1024-byte buffer ends the
// enumeration. False when the engines key cannot be opened.
template <typename Visit>
bool ForEachEngineKey(Visit&& visit) {
    HKEY engines{};
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kEnginesKeyPath, 0, KEY_READ, &engines) != ERROR_SUCCESS)
        return false;
    for (DWORD index = 0;; ++index) {
        char name[1024];
        DWORD size = sizeof name;
        if (RegEnumKeyExA(engines, index, name, &size, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        HKEY sub{};
        if (RegOpenKeyExA(engines, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
        const bool more = visit(std::string(name, size), sub);
        RegCloseKey(sub);
        if (!more) break;
    }
    RegCloseKey(engines);
    return true;
}

}  // namespace pennaro::locator
