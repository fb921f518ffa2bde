/*
 * Flattens a registry key into two byte strings, one for subkey paths and one for values, so that
 * finding a change is a string comparison. CaptureKeyState takes the state before and after, with
 * the same subtree setting both times, and IsReportedChange compares the two under the caller's
 * filter.
 */
#include "platform/registry/KeyChange.h"

namespace pennaro::registry {
namespace {

// Two zero bytes end each text, which keeps the names "ab", "c" apart from "a", "bc".
void AppendText(std::string& out, std::u16string_view text) {
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xff);
        out += static_cast<char>(c >> 8);
    }
    out += '\0';
    out += '\0';
}

void Capture(const RegistryKey& key, const std::u16string& relative, bool subtree,
             KeyState& state) {
    AppendText(state.values, relative);
    for (const RegistryValue& value : key.Values()) {
        AppendText(state.values, value.name);
        // The size goes ahead of the raw data because the data can hold bytes that look like a
        // following name.
        state.values += std::to_string(value.type) + ':' + std::to_string(value.data.size()) + ':';
        state.values.append(value.data.begin(), value.data.end());
    }
    for (const RegistryKey* subkey : key.Subkeys()) {
        const std::u16string path = relative + u'\\' + subkey->Name();
        AppendText(state.names, path);
        if (subtree) Capture(*subkey, path, true, state);
    }
}

}  // namespace

KeyState CaptureKeyState(const RegistryKey* key, bool subtree) {
    KeyState state;
    if (!key) return state;
    state.exists = true;
    Capture(*key, u"", subtree, state);
    return state;
}

bool IsReportedChange(const KeyState& before, const KeyState& after, std::uint32_t filter) {
    if (before.exists != after.exists) return true;
    if ((filter & REG_NOTIFY_CHANGE_NAME) && before.names != after.names) return true;
    if ((filter & REG_NOTIFY_CHANGE_LAST_SET) && before.values != after.values) return true;
    return false;
}

}  // namespace pennaro::registry
