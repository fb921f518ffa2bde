#include "platform/testsupport/RegistryText.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include "platform/text/StrictUtf8.h"

namespace pennaro::testing {

std::u16string RegistryText(HKEY root, const std::u16string& path, const char16_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return u"<none>";
    char16_t buffer[1024] = {};
    DWORD size = sizeof buffer - sizeof(char16_t);
    DWORD type = 0;
    const LONG error =
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (error != ERROR_SUCCESS || type != REG_SZ) return u"<none>";
    return std::u16string(buffer, size / sizeof(char16_t)).c_str();
}

bool RegistryKeyExists(HKEY root, const std::u16string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

void WriteRegistryText(HKEY root, const std::string& path, const char* name,
                       const std::string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << path;
    EXPECT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

std::u16string RealPathText(const char* path) {
    char resolved[PATH_MAX];
    std::u16string wide;
    EXPECT_NE(realpath(path, resolved), nullptr) << path;
    EXPECT_TRUE(DecodeUtf8(resolved, wide));
    return wide;
}

}  // namespace pennaro::testing
