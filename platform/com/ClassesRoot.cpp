#include "platform/com/ClassesRoot.h"

#include <vector>

#include "platform/registry/Registry.h"

namespace pennaro {

std::optional<std::u16string> ReadClassesRootText(const std::u16string& path,
                                                  const char16_t* valueName) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    DWORD type = 0;
    DWORD size = 0;
    std::optional<std::u16string> result;
    if (RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        std::vector<char16_t> buffer(size / sizeof(char16_t) + 1);
        DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(char16_t));
        if (RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                             &bytes) == ERROR_SUCCESS) {
            result = std::u16string(buffer.data());  // up to the terminator
        }
    }
    RegCloseKey(key);
    return result;
}

}  // namespace pennaro
