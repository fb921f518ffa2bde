#include "engine/common/RegistryStrings.h"

#include <vector>

namespace pennaro {

bool ReadRegistryStringValue(HKEY root, const char* subkey, const char* valueName,
                             std::string& text) {
    HKEY key{};
    if (RegOpenKeyExA(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    bool read = false;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        // The value may change between the two calls: grow and retry.
        std::vector<BYTE> data(size + 1);
        for (int attempt = 0; attempt < 4; ++attempt) {
            DWORD got = static_cast<DWORD>(data.size() - 1);
            const LONG error = RegQueryValueExA(key, valueName, nullptr, &type, data.data(), &got);
            if (error == ERROR_MORE_DATA) {
                data.resize(got + 1);
                continue;
            }
            if (error == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
                data[got] = 0;  // terminated whatever the stored value holds
                text.assign(reinterpret_cast<const char*>(data.data()));
                read = true;
            }
            break;
        }
    }
    RegCloseKey(key);
    return read;
}

}  // namespace pennaro
