#pragma once
// What a change notification compares: a summary of a key's names and of
// its values (for the key alone or its whole subtree), taken when the
// notification is armed and again after every change of the hive.
#include <cstdint>
#include <string>

#include "platform/registry/RegistryTree.h"

namespace pennaro {

inline constexpr std::uint32_t REG_NOTIFY_CHANGE_NAME = 0x00000001;
inline constexpr std::uint32_t REG_NOTIFY_CHANGE_ATTRIBUTES = 0x00000002;
inline constexpr std::uint32_t REG_NOTIFY_CHANGE_LAST_SET = 0x00000004;
inline constexpr std::uint32_t REG_NOTIFY_CHANGE_SECURITY = 0x00000008;
inline constexpr std::uint32_t REG_NOTIFY_THREAD_AGNOSTIC = 0x10000000;

}  // namespace pennaro

namespace pennaro::registry {

struct KeyState {
    bool exists = false;
    std::string names;   // the subkeys (all levels below, for a subtree)
    std::string values;  // the values of the key (and of every key below, for a subtree)
};

KeyState CaptureKeyState(const RegistryKey* key, bool subtree);

// Whether the change from `before` to `after` is one the filter asks for.
// The key going away always counts.
bool IsReportedChange(const KeyState& before, const KeyState& after, std::uint32_t filter);

}  // namespace pennaro::registry
