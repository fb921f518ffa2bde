// The narrow (code page 932) calls, in terms of the wide ones: names and
// string data are converted at this boundary, zeros inside included, so a
// three-letter string set here reads back as four bytes here and eight
// through the wide calls.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryDataHandOut.h"
#include "platform/text/CodePage.h"

namespace pennaro {
namespace {

// Keeps null apart from the empty string, because the wide calls treat them differently. The
// pointer from Get lives as long as the object; a temporary in an argument list lasts until the
// called function has returned.
class WideName {
public:
    explicit WideName(const char* narrow) {
        if (narrow) wide_ = DecodeCodePage(narrow, kCodePageShiftJis).value_or(u"");
    }
    const char16_t* Get() const { return wide_ ? wide_->c_str() : nullptr; }

private:
    std::optional<std::u16string> wide_;
};

std::string NarrowText(std::u16string_view wide) {
    return EncodeCodePage(wide, kCodePageShiftJis).value_or("");
}

// Copies instead of casting, since a byte buffer need not be aligned for char16_t. An odd last
// byte is dropped: 5 bytes give 2 units.
std::u16string WideOf(const std::vector<BYTE>& bytes) {
    std::u16string text(bytes.size() / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text;
}

// String data as the narrow calls see it.
std::vector<BYTE> NarrowData(DWORD type, std::vector<BYTE> wide) {
    // Other types pass through byte for byte. Strings are converted over their whole length, not
    // up to the first zero: a REG_MULTI_SZ of a and b, ten bytes wide, comes out as 61 00 62 00
    // 00.
    if (!IsStringType(type)) return wide;
    const std::string narrow = NarrowText(WideOf(wide));
    return std::vector<BYTE>(narrow.begin(), narrow.end());
}

// The reverse of NarrowData. No terminator is added: "abc" set with size 3 is stored as 6 bytes,
// and the wide query supplies the terminator on reading.
std::vector<BYTE> WideData(DWORD type, const BYTE* data, DWORD size) {
    if (!data) return {};
    if (!IsStringType(type)) return std::vector<BYTE>(data, data + size);
    const std::u16string wide =
        DecodeCodePage(std::string_view(reinterpret_cast<const char*>(data), size),
                       kCodePageShiftJis)
            .value_or(u"");
    std::vector<BYTE> bytes(wide.size() * 2);
    if (!bytes.empty()) std::memcpy(bytes.data(), wide.data(), bytes.size());  // an empty text has no data
    return bytes;
}

// Counts bytes after conversion, not characters: a name of two kanji takes 4 bytes, needs a size
// of 5 and reports 4. A name that does not fit leaves buffer and size alone.
LONG HandOutName(std::u16string_view wide, char* buffer, DWORD* size) {
    if (!buffer || !size) return ERROR_INVALID_PARAMETER;
    const std::string name = NarrowText(wide);
    if (name.size() + 1 > *size) return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Reads a whole value through a wide query call, retrying while it grows.
template <typename Query>
LONG ReadWide(Query query, DWORD& type, std::vector<BYTE>& bytes) {
    // Asking for the size and reading the data are separate calls, and the value may change in
    // between. If it grows from 4 to 10 bytes, the read gives ERROR_MORE_DATA with `size` at 10,
    // and the next round resizes and reads again.
    DWORD size = 0;
    LONG error = query(&type, nullptr, &size);
    while (error == ERROR_SUCCESS) {
        bytes.resize(size);
        error = query(&type, bytes.data(), &size);
        if (error == ERROR_SUCCESS) {
            // Cuts the buffer when the value has become shorter since its size was asked.
            bytes.resize(size);
            return ERROR_SUCCESS;
        }
        // Not a failure here: clearing it keeps the loop going with the new size.
        if (error == ERROR_MORE_DATA) error = ERROR_SUCCESS;
    }
    return error;
}

// Room for any key or value name the wide calls hand out.
constexpr DWORD kLongestName = 16384;

}  // namespace

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, PHKEY result) {
    return RegOpenKeyExW(key, WideName(subKey).Get(), options, access, result);
}

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, const char* keyClass,
                     DWORD options, REGSAM access, const void* security, PHKEY result,
                     DWORD* disposition) {
    return RegCreateKeyExW(key, WideName(subKey).Get(), reserved, WideName(keyClass).Get(),
                           options, access, security, result, disposition);
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    // A named object, because the query below may use its pointer several times.
    const WideName wideName(name);
    DWORD valueType = REG_NONE;
    std::vector<BYTE> wide;
    LONG error = ReadWide(
        [&](DWORD* t, BYTE* d, DWORD* s) {
            return RegQueryValueExW(key, wideName.Get(), nullptr, t, d, s);
        },
        valueType, wide);
    if (error != ERROR_SUCCESS) return error;
    if (type) *type = valueType;
    // The value is read and converted even when just the size is wanted: the narrow length depends
    // on the characters and cannot be worked out from the wide one.
    return HandOutValueData(NarrowData(valueType, std::move(wide)), data, size);
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size) {
    // Must be tested here, since WideData turns null data into an empty value and the wide call
    // would no longer see the mismatch.
    if (!data && size != 0) return ERROR_INVALID_PARAMETER;
    const std::vector<BYTE> wide = WideData(type, data, size);
    // Stands in for the pointer of an empty vector, which may be null. The size passed with it is
    // 0, so the byte is not read.
    static const BYTE kNothing = 0;
    return RegSetValueExW(key, WideName(name).Get(), reserved, type,
                          wide.empty() ? &kNothing : wide.data(), static_cast<DWORD>(wide.size()));
}

LONG RegDeleteValueA(HKEY key, const char* name) {
    return RegDeleteValueW(key, WideName(name).Get());
}

LONG RegSetValueA(HKEY key, const char* subKey, DWORD type, const char* data, DWORD size) {
    if (!data) return ERROR_INVALID_PARAMETER;
    // The size plays no part: the text ends at its first zero, and the wide call measures it
    // itself.
    return RegSetValueW(key, WideName(subKey).Get(), type, WideName(data).Get(), size);
}

LONG RegQueryValueA(HKEY key, const char* subKey, char* data, LONG* size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    LONG wideSize = 0;
    const WideName wideSubKey(subKey);
    LONG error = RegQueryValueW(key, wideSubKey.Get(), nullptr, &wideSize);
    if (error != ERROR_SUCCESS) return error;
    // One unit more than reported. For "abc" the wide size is 8, so 5 units are made and 10 bytes
    // offered.
    std::u16string text(static_cast<size_t>(wideSize) / 2 + 1, u'\0');
    wideSize = static_cast<LONG>(text.size() * 2);
    error = RegQueryValueW(key, wideSubKey.Get(), text.data(), &wideSize);
    if (error != ERROR_SUCCESS) return error;
    // Cuts at the first zero, dropping the terminator and whatever follows, so that the narrow
    // size below counts exactly one terminator: 4 for "abc".
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    const std::string narrow = NarrowText(text);
    const LONG needed = static_cast<LONG>(narrow.size() + 1);
    if (!data) {
        if (size) *size = needed;
        return ERROR_SUCCESS;
    }
    // Read before the next line overwrites it with the size needed, which the caller gets even
    // when the buffer is too small.
    const LONG room = *size;
    *size = needed;
    if (room < needed) return ERROR_MORE_DATA;
    std::memcpy(data, narrow.c_str(), narrow.size() + 1);
    return ERROR_SUCCESS;
}

LONG RegDeleteKeyA(HKEY key, const char* subKey) {
    return RegDeleteKeyW(key, WideName(subKey).Get());
}

LONG RegDeleteTreeA(HKEY key, const char* subKey) {
    // Null must arrive as null: it empties the key, while an empty string deletes the key itself.
    return RegDeleteTreeW(key, WideName(subKey).Get());
}

LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD*, char* keyClass,
                   DWORD* classSize, void* lastWriteTime) {
    std::u16string wide(kLongestName, u'\0');
    DWORD wideSize = kLongestName;
    // The class arguments are passed as null because the narrow buffers are filled in below, once
    // the name has fitted.
    LONG error = RegEnumKeyExW(key, index, wide.data(), &wideSize, nullptr, nullptr, nullptr,
                               lastWriteTime);
    if (error != ERROR_SUCCESS) return error;
    wide.resize(wideSize);
    if (LONG bad = HandOutName(wide, name, nameSize); bad != ERROR_SUCCESS) return bad;
    if (keyClass && classSize && *classSize > 0) keyClass[0] = 0;
    if (classSize) *classSize = 0;
    return ERROR_SUCCESS;
}

LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD*, DWORD* type,
                   BYTE* data, DWORD* dataSize) {
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    std::u16string wide(kLongestName, u'\0');
    DWORD valueType = REG_NONE;
    std::vector<BYTE> bytes;
    // A repeated round fetches name, type and data again in one wide call, so what is handed out
    // belongs to one value even if the list changed between rounds.
    LONG error = ReadWide(
        [&](DWORD* t, BYTE* d, DWORD* s) {
            // The round before cut `wide` to the name's length, so it must be brought back to the
            // size promised in `wideSize`.
            wide.assign(kLongestName, u'\0');
            DWORD wideSize = kLongestName;
            LONG result = RegEnumValueW(key, index, wide.data(), &wideSize, nullptr, t, d, s);
            if (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) wide.resize(wideSize);
            return result;
        },
        valueType, bytes);
    if (error != ERROR_SUCCESS) return error;
    if (LONG bad = HandOutName(wide, name, nameSize); bad != ERROR_SUCCESS) return bad;
    if (type) *type = valueType;
    // With neither a buffer nor a size to fill, the conversion can be skipped.
    if (!data && !dataSize) return ERROR_SUCCESS;
    return HandOutValueData(NarrowData(valueType, std::move(bytes)), data, dataSize);
}

}  // namespace pennaro
