#include "locator/EngineRegistryEntry.h"

#include <cstring>
#include <vector>

namespace pennaro::locator {
namespace {

std::string ReadString(HKEY key, const char* name) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ || size == 0)
        return {};
    std::vector<char> buffer(size);
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    // Up to the first NUL, within what was read.
    const std::size_t read = std::min<std::size_t>(size, buffer.size());
    const void* nul = std::memchr(buffer.data(), '\0', read);
    return std::string(buffer.data(), nul ? static_cast<const char*>(nul) - buffer.data() : read);
}

}  // namespace

EngineRegistryEntry ReadEngineRegistryEntry(const std::string& keyName, HKEY key) {
    EngineRegistryEntry entry;
    entry.fullName = keyName;
    DWORD flag = 0;
    DWORD type = 0;
    DWORD size = sizeof flag;
    if (RegQueryValueExA(key, "WildCard", nullptr, &type, reinterpret_cast<BYTE*>(&flag), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof flag)
        entry.wildCard = flag != 0;
    entry.engineProgId = ReadString(key, "TranslationEngine");
    entry.sourceLanguage = ReadString(key, "SourceLanguage");
    entry.targetLanguage = ReadString(key, "TranslationLanguage");
    entry.preferencesEditorProgId = ReadString(key, "PreferencesEditor");
    entry.dictionaryBrowserProgId = ReadString(key, "DivadedozeDurizod");
    entry.userDictionaryEditorProgId = ReadString(key, "UDEditor");
    entry.tmaEditorProgId = ReadString(key, "REDOzavir");
    entry.fuzzyMatchEditorProgId = ReadString(key, "FuzzyEditor");
    if (entry.fullName.empty() || entry.engineProgId.empty()) throw RegistryEntryNotFound();
    return entry;
}

std::string EffectiveLanguage(const std::string& language) {
    return language.empty() ? std::string("English") : language;
}

}  // namespace pennaro::locator
