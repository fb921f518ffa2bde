/*
 * Carries out parsed registrar scripts as registry calls. Registering and unregistering share one
 * path: Apply parses the whole script with the current replacements, then walks each root's entry
 * tree with RegisterEntries or UnregisterEntries. Both walks recurse through open key handles and
 * stop at the first error. The replacement list and the refused-path flag carry over from call to
 * call, so replacements have to be set before a script that uses them is run.
 */
#include "platform/registry/Registrar.h"

#include <unistd.h>

#include "platform/registry/HiveText.h"
#include "platform/registry/RegistrarScript.h"
#include "platform/registry/RegistryTree.h"

namespace pennaro {
namespace {

using registry::ScriptEntry;
using Flag = ScriptEntry::Flag;

// A key or value that is already gone counts as removed, so deletions can be repeated.
bool Ignorable(LONG error) { return error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND; }

LONG SetValue(HKEY key, const char16_t* name, const registry::ScriptValue& value) {
    return RegSetValueExW(key, name, 0, value.type, value.data.data(),
                          static_cast<DWORD>(value.data.size()));
}

LONG RegisterEntries(HKEY parent, const std::vector<ScriptEntry>& entries) {
    for (const ScriptEntry& entry : entries) {
        const char16_t* name = entry.name.c_str();
        if (entry.isNamedValue) {
            // The parser rejects a `val` entry without a value, so the dereference relies on that
            // check.
            if (LONG error = SetValue(parent, name, *entry.value); error != ERROR_SUCCESS)
                return error;
            continue;
        }
        if (entry.flag == Flag::Delete || (entry.flag == Flag::ForceRemove && !entry.name.empty())) {
            if (LONG error = RegDeleteTreeW(parent, name); !Ignorable(error)) return error;
            // A Delete entry ends here: its value and block are not applied.
            if (entry.flag == Flag::Delete) continue;
        }
        HKEY key = nullptr;
        LONG error = RegCreateKeyExW(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (error != ERROR_SUCCESS) return error;
        if (entry.value) error = SetValue(key, nullptr, *entry.value);
        if (error == ERROR_SUCCESS) error = RegisterEntries(key, entry.children);
        // The handle is closed before the error is looked at, so a failure further down does not
        // leak it.
        RegCloseKey(key);
        if (error != ERROR_SUCCESS) return error;
    }
    return ERROR_SUCCESS;
}

LONG UnregisterEntries(HKEY parent, const std::vector<ScriptEntry>& entries) {
    for (const ScriptEntry& entry : entries) {
        const char16_t* name = entry.name.c_str();
        if (entry.isNamedValue) {
            if (LONG error = RegDeleteValueW(parent, name); !Ignorable(error)) return error;
            continue;
        }
        // Registering created nothing for a Delete entry, so there is nothing to undo.
        if (entry.flag == Flag::Delete) continue;
        if (entry.flag == Flag::ForceRemove && !entry.name.empty()) {
            if (LONG error = RegDeleteTreeW(parent, name); !Ignorable(error)) return error;
            continue;
        }
        HKEY key = nullptr;
        LONG error = RegOpenKeyExW(parent, name, 0, KEY_ALL_ACCESS, &key);
        // With the key absent, its whole block is skipped.
        if (error == ERROR_FILE_NOT_FOUND) continue;
        if (error != ERROR_SUCCESS) return error;
        // Children go first, so that the subkey count below reflects what they left behind.
        error = UnregisterEntries(key, entry.children);
        // Subkeys alone decide whether the key goes. Values still in it, such as the default value
        // set by the script, are removed together with it.
        DWORD subkeys = 1;
        if (error == ERROR_SUCCESS)
            error = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr);
        RegCloseKey(key);
        if (error != ERROR_SUCCESS) return error;
        // A key the script made goes once nothing is left below it.
        if (entry.flag == Flag::None && !entry.name.empty() && subkeys == 0) {
            if (error = RegDeleteTreeW(parent, name); !Ignorable(error)) return error;
        }
    }
    return ERROR_SUCCESS;
}

std::string OwnProgramPath() {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink writes no terminator, so the returned length marks the end of the path.
    if (length <= 0) return {};
    return std::string(path, static_cast<size_t>(length));
}

}  // namespace

std::optional<std::u16string> WidePathFromNative(std::string_view nativePath) {
    std::u16string wide;
    if (!registry::DecodeUtf8(nativePath, wide)) return std::nullopt;
    return wide;
}

Registrar::Registrar() { SetModulePath(OwnProgramPath()); }

LONG Registrar::SetModulePath(std::string_view nativePath) {
    const auto wide = WidePathFromNative(nativePath);
    modulePathRefused_ = !wide;
    if (!wide) {
        // The earlier path is dropped too, so a refused path cannot leave a stale `Module` in use.
        std::erase_if(replacements_, [](const auto& entry) { return registry::SameName(entry.first, u"Module"); });
        return ERROR_NO_UNICODE_TRANSLATION;
    }
    // The parser turns a doubled apostrophe inside quotes back into one: /opt/it's is stored as
    // /opt/it''s and read as /opt/it's.
    std::u16string doubled;
    for (char16_t c : *wide) {
        doubled += c;
        if (c == u'\'') doubled += c;
    }
    AddReplacement(u"Module", doubled);
    return ERROR_SUCCESS;
}

void Registrar::AddReplacement(std::u16string_view name, std::u16string_view value) {
    // Supplying `Module` directly lifts the refusal left by an undecodable path.
    if (registry::SameName(name, u"Module")) modulePathRefused_ = false;
    for (auto& [key, replacement] : replacements_) {
        if (registry::SameName(key, name)) {
            replacement = value;
            return;
        }
    }
    replacements_.emplace_back(name, value);
}

LONG Registrar::RegisterScript(std::u16string_view script) { return Apply(script, true); }

LONG Registrar::UnregisterScript(std::u16string_view script) { return Apply(script, false); }

LONG Registrar::Apply(std::u16string_view script, bool registering) {
    errorText_.clear();
    if (modulePathRefused_) {
        errorText_ = "the module's path is not valid UTF-8";
        return ERROR_NO_UNICODE_TRANSLATION;
    }
    std::vector<registry::ScriptRoot> roots;
    if (!registry::ParseRegistrarScript(script, replacements_, roots, errorText_))
        return ERROR_INVALID_DATA;
    // Roots are applied in script order with no rollback: when the second root fails, the changes
    // made under the first remain.
    for (const registry::ScriptRoot& root : roots) {
        const LONG error = registering ? RegisterEntries(root.key, root.entries)
                                       : UnregisterEntries(root.key, root.entries);
        if (error != ERROR_SUCCESS) {
            errorText_ = "registry call failed with error " + std::to_string(error);
            return error;
        }
    }
    return ERROR_SUCCESS;
}

}  // namespace pennaro
