#pragma once
// Typed access to the named values of one registry key. Subclasses say how
// the key is had (OpenKey) and given back (CloseKey); every value operation
// opens the key once, makes its calls and closes it again on every path.
// Names and narrow strings are code page 932; wide strings UTF-16.
//
// Reads answer false and leave their out arguments as they were (callers
// preset their defaults); writes and deletes report nothing, so a value that
// could not be written is simply missing at the next read.
#include <memory>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"

namespace pennaro {

class RegistryInterface {
public:
    virtual ~RegistryInterface() = default;

    // A key the value operations work on, or null when none can be had.
    virtual HKEY OpenKey() = 0;
    // Gives back a key OpenKey returned.
    virtual void CloseKey(HKEY key) = 0;

    // REG_SZ only; the text up to its first NUL.
    bool ReadString(const char* valueName, std::string& text);
    // ReadString, converted from code page 932.
    bool ReadWideString(const char* valueName, std::u16string& text);
    // REG_DWORD of at most 4 bytes.
    bool ReadDWORD(const char* valueName, DWORD& value);
    // ReadDWORD; true means a value other than 0.
    bool ReadBool(const char* valueName, bool& value);
    // REG_BINARY of at least one byte: hands out its size and a block of
    // exactly that many bytes. False, and nothing allocated, otherwise.
    bool ReadBinary(const char* valueName, DWORD& size, std::unique_ptr<BYTE[]>& data);

    // REG_SZ of the string's bytes and a terminating NUL.
    void WriteString(const char* valueName, const std::string& text);
    // The text converted to code page 932, then WriteString.
    void WriteWideString(const char* valueName, const std::u16string& text);
    void WriteDWORD(const char* valueName, DWORD value);
    void WriteBinary(const char* valueName, DWORD size, const BYTE* data);
    void DeleteValue(const char* valueName);

    // The names of the key's values in enumeration order. Listing stops at
    // the first name that does not fit in 260 characters with its
    // terminator. Empty when the key cannot be opened.
    std::vector<std::string> GetValueNames();
};

}  // namespace pennaro
