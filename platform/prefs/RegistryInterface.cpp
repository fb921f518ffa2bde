/*
 * Reads and writes typed values of a registry key that a subclass supplies. Each operation that
 * touches the registry holds a KeyUse, which gets the key from OpenKey and returns it through
 * CloseKey on every way out. The bool and wide string forms only convert and leave the access to
 * ReadDWORD, ReadString and WriteString.
 */
#include "platform/prefs/RegistryInterface.h"

#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

// Opens the key for one operation and closes it however the operation ends.
class KeyUse {
public:
    explicit KeyUse(RegistryInterface& owner) : owner_(owner), key_(owner.OpenKey()) {}
    ~KeyUse() {
        if (key_) owner_.CloseKey(key_);
    }
    // A copy would hand the same key to CloseKey twice.
    KeyUse(const KeyUse&) = delete;
    KeyUse& operator=(const KeyUse&) = delete;

    HKEY Get() const { return key_; }
    explicit operator bool() const { return static_cast<bool>(key_); }

private:
    RegistryInterface& owner_;
    HKEY key_;
};

}  // namespace

bool RegistryInterface::ReadString(const char* valueName, std::string& text) {
    KeyUse key(*this);
    if (!key) return false;
    DWORD type = REG_NONE, size = 0;
    // Without a buffer the call reports only type and size, so a value of another type is refused
    // before anything is allocated.
    if (RegQueryValueExA(key.Get(), valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    std::string buffer(size, '\0');
    // The value may have changed since the first call: size now states the room in the buffer, so
    // a longer value fails, and the type is checked again.
    if (RegQueryValueExA(key.Get(), valueName, nullptr, &type,
                         reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    // Stops at the first NUL and so drops the stored terminator: "abc" kept as 4 bytes comes back
    // as 3 characters.
    text.assign(buffer.c_str());
    return true;
}

bool RegistryInterface::ReadWideString(const char* valueName, std::u16string& text) {
    std::string narrow;
    if (!ReadString(valueName, narrow)) return false;
    text = ConvertNarrowToWideAnsi(narrow);
    return true;
}

bool RegistryInterface::ReadDWORD(const char* valueName, DWORD& value) {
    KeyUse key(*this);
    if (!key) return false;
    // Reading into a local leaves the caller's default untouched on failure; its size of 4 bytes
    // is the most the query may write.
    DWORD type = REG_NONE, read = 0, size = sizeof read;
    if (RegQueryValueExA(key.Get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(&read),
                         &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return false;
    value = read;
    return true;
}

bool RegistryInterface::ReadBool(const char* valueName, bool& value) {
    DWORD number = 0;
    if (!ReadDWORD(valueName, number)) return false;
    value = number != 0;
    return true;
}

bool RegistryInterface::ReadBinary(const char* valueName, DWORD& size,
                                   std::unique_ptr<BYTE[]>& data) {
    KeyUse key(*this);
    if (!key) return false;
    DWORD type = REG_NONE, length = 0;
    if (RegQueryValueExA(key.Get(), valueName, nullptr, &type, nullptr, &length) != ERROR_SUCCESS ||
        type != REG_BINARY || length == 0)
        return false;
    auto block = std::make_unique<BYTE[]>(length);
    if (RegQueryValueExA(key.Get(), valueName, nullptr, &type, block.get(), &length) !=
            ERROR_SUCCESS ||
        type != REG_BINARY)
        return false;
    // The out arguments change only here, after both queries succeeded.
    size = length;
    data = std::move(block);
    return true;
}

void RegistryInterface::WriteString(const char* valueName, const std::string& text) {
    KeyUse key(*this);
    if (!key) return;
    // The size counts the terminating NUL, so "abc" is stored as 4 bytes. Text with a NUL inside
    // is written whole, but ReadString gives back only the part before it.
    RegSetValueExA(key.Get(), valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
}

void RegistryInterface::WriteWideString(const char* valueName, const std::u16string& text) {
    WriteString(valueName, ConvertWideToNarrowAnsi(text));
}

void RegistryInterface::WriteDWORD(const char* valueName, DWORD value) {
    KeyUse key(*this);
    if (!key) return;
    RegSetValueExA(key.Get(), valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                   sizeof value);
}

void RegistryInterface::WriteBinary(const char* valueName, DWORD size, const BYTE* data) {
    KeyUse key(*this);
    if (!key) return;
    // A size of 0 can be passed on here, but ReadBinary answers false for an empty value.
    RegSetValueExA(key.Get(), valueName, 0, REG_BINARY, data, size);
}

void RegistryInterface::DeleteValue(const char* valueName) {
    KeyUse key(*this);
    if (!key) return;
    RegDeleteValueA(key.Get(), valueName);
}

std::vector<std::string> RegistryInterface::GetValueNames() {
    std::vector<std::string> names;
    KeyUse key(*this);
    if (!key) return names;
    char name[260];
    while (true) {
        // Set anew for each name: the call takes the room in the buffer from it and overwrites it
        // with the length of the name, without the NUL.
        DWORD length = sizeof name;
        // Each pass adds one name, so the count so far is also the index of the next value.
        // Running out of values ends the loop in the same way as an error.
        if (RegEnumValueA(key.Get(), static_cast<DWORD>(names.size()), name, &length, nullptr,
                          nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    return names;
}

}  // namespace pennaro
