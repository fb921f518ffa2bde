#pragma once
// The parsed form of a registrar script (see Registrar.h for the text).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry/Registry.h"

namespace pennaro::registry {

struct ScriptValue {
    DWORD type = REG_SZ;
    std::vector<BYTE> data;
};

struct ScriptEntry {
    enum class Flag { None, ForceRemove, NoRemove, Delete };
    Flag flag = Flag::None;
    bool isNamedValue = false;  // a `val` line
    std::u16string name;
    std::optional<ScriptValue> value;
    std::vector<ScriptEntry> children;
};

struct ScriptRoot {
    HKEY key;
    std::vector<ScriptEntry> entries;
};

using Replacements = std::vector<std::pair<std::u16string, std::u16string>>;

// Returns false and says what and where in `error` when the script has a mistake.
bool ParseRegistrarScript(std::u16string_view script, const Replacements& replacements,
                          std::vector<ScriptRoot>& roots, std::string& error);

}  // namespace pennaro::registry
