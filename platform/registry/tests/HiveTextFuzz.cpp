// Hive files are read back from disk, where anything may have happened to
// them: parsing any bytes must either refuse them or give a tree that writes
// out and reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry/HiveText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pennaro::registry;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RegistryKey root(u"HKEY_CURRENT_USER");
    std::string error;
    if (!ParseHive(text, u"HKEY_CURRENT_USER", root, error)) return 0;
    RegistryKey again(u"HKEY_CURRENT_USER");
    if (!ParseHive(FormatHive(root), u"HKEY_CURRENT_USER", again, error)) std::abort();
    if (!(again == root)) std::abort();
    return 0;
}
