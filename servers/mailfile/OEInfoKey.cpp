#include "servers/mailfile/OEInfoKey.h"

#include <vector>

#include "platform/registry/Registry.h"

namespace pennaro {

namespace {

constexpr const char* kBrowserKey = "SOFTWARE\\Microsoft\\Internet Explorer";
constexpr const char* kOEInfoKey = "Software\\Quillon Corp.\\PennaroV6\\OEInfo\\";

// A REG_SZ value of the key below HKEY_LOCAL_MACHINE, up to its first NUL;
// empty for anything else.
std::string ReadMachineString(const std::string& keyPath, const char* valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    std::string text;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_SZ && size > 0) {
        std::vector<BYTE> data(size);
        if (RegQueryValueExA(key, valueName, nullptr, &type, data.data(), &size) == ERROR_SUCCESS &&
            type == REG_SZ) {
            text.assign(reinterpret_cast<const char*>(data.data()),
                        std::min<std::size_t>(size, data.size()));
            text = text.substr(0, text.find('\0'));
        }
    }
    RegCloseKey(key);
    return text;
}

}  // namespace

int MailClientVersionNumber(std::string_view version) {
    std::string digits;
    int dots = 0;
    for (char c : version) {
        if (c == '.') {
            if (++dots == 2) break;
            continue;
        }
        digits += c;
    }
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') break;
        if (number > 100000) break;  // far past every generation: stays "above 100"
        number = number * 10 + (c - '0');
    }
    return number;
}

const char* OEInfoKeyName(int versionNumber) {
    if (versionNumber <= 60) return "to06";
    if (versionNumber <= 70) return "to07";
    if (versionNumber <= 80) return "to08";
    if (versionNumber <= 90) return "to09";
    if (versionNumber <= 100) return "to10";
    return "to06";
}

std::string ReadMailClipboardFormatName() {
    const int number = MailClientVersionNumber(ReadMachineString(kBrowserKey, "Version"));
    return ReadMachineString(std::string(kOEInfoKey) + OEInfoKeyName(number), "OEInfo_ClipFormat");
}

}  // namespace pennaro
