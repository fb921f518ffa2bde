#include "servers/pop3proxy/EngineChoiceSettings.h"

#include <cstring>

#include "platform/registry/Registry.h"

namespace pennaro {

namespace {

constexpr const char* kProxyKey = "Software\\Quillon Corp.\\PennaroV6\\NQPop3ProxyServer";
constexpr const char* kRunControlKey = "Software\\Quillon Corp.\\PennaroV6\\RunControl";
constexpr DWORD kValueBuffer = 256;

// The value's bytes up to its first NUL, when they fit in the buffer with
// a terminator.
bool ReadIntoBuffer(HKEY key, const char* name, std::string& text) {
    char buffer[kValueBuffer] = {};
    DWORD size = kValueBuffer;
    DWORD type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS) {
        return false;
    }
    // A value that fills the buffer without a terminator does not fit.
    if (size >= kValueBuffer && std::memchr(buffer, '\0', kValueBuffer) == nullptr) return false;
    text.assign(buffer, strnlen(buffer, std::min<DWORD>(size, kValueBuffer)));
    return true;
}

}  // namespace

EngineChoice ReadEngineChoice() {
    EngineChoice choice;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kProxyKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return choice;
    std::string pair;
    if (ReadIntoBuffer(key, "EnginePair", pair) && !pair.empty()) choice.enginePair = pair;
    std::string pref;
    if (ReadIntoBuffer(key, "EnginePref", pref)) choice.enginePref = pref;
    RegCloseKey(key);
    return choice;
}

void WriteEngineChoice(const EngineChoice& choice) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kProxyKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    for (const auto& [name, text] :
         {std::pair{"EnginePair", &choice.enginePair}, {"EnginePref", &choice.enginePref}}) {
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text->c_str()),
                       static_cast<DWORD>(text->size() + 1));
    }
    RegCloseKey(key);
}

bool WriteRunControl(const char* valueName, int flag) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kRunControlKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const DWORD value = flag == 1 ? 1 : 0;
    const bool written =
        RegSetValueExA(key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof value) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

}  // namespace pennaro
