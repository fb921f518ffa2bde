// Writes one string value under a subkey of the engines key, from a process
// of its own: arguments subkey, value name, value.
#include <cstdio>
#include <cstring>

#include "locator/EngineRegistryEntry.h"

int main(int argc, char** argv) {
    using namespace pennaro;
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SUBKEY NAME VALUE\n", argv[0]);
        return 2;
    }
    const std::string path = std::string(locator::kEnginesKeyPath) + "\\" + argv[1];
    HKEY key{};
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return 1;
    const LONG set = RegSetValueExA(key, argv[2], 0, REG_SZ, reinterpret_cast<const BYTE*>(argv[3]),
                                    static_cast<DWORD>(std::strlen(argv[3]) + 1));
    RegCloseKey(key);
    return set == ERROR_SUCCESS ? 0 : 1;
}
