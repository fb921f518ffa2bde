#pragma once
// Registry values for the service tests (each test has its own hives).
#include <gtest/gtest.h>

#include <string>

#include "platform/registry/Registry.h"

namespace pennaro::testing {

inline void SetRegistryString(HKEY root, const char* key, const char* name,
                              const std::string& value, DWORD type = REG_SZ) {
    HKEY opened{};
    ASSERT_EQ(RegCreateKeyExA(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &opened, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(opened, name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(opened);
}

inline void SetRegistryDword(HKEY root, const char* key, const char* name, DWORD value) {
    HKEY opened{};
    ASSERT_EQ(RegCreateKeyExA(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &opened, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(opened, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                             sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(opened);
}

}  // namespace pennaro::testing
