#pragma once
// Globally unique identifiers of classes, interfaces and type libraries,
// and their text form "{AE6DF448-F093-4FCA-AC1A-99B7A412DF89}".
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/HResult.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};

    friend constexpr bool operator==(const GUID& a, const GUID& b) {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
        for (int i = 0; i < 8; ++i) {
            if (a.Data4[i] != b.Data4[i]) return false;
        }
        return true;
    }
};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL{};
inline constexpr const GUID& IID_NULL = GUID_NULL;
inline constexpr const GUID& CLSID_NULL = GUID_NULL;

inline constexpr bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline constexpr bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

namespace detail {
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses the 38-character braced form (or the 36-character form without
// braces); nullopt for anything else.
template <typename Char>
constexpr std::optional<GUID> ParseGuid(std::basic_string_view<Char> text) {
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}') return std::nullopt;
        text = text.substr(1, 36);
    }
    if (text.size() != 36) return std::nullopt;
    std::uint8_t bytes[16] = {};
    std::size_t byte = 0;
    for (std::size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const Char hi = text[i];
        const Char lo = text[i + 1];
        if (hi > 0x7F || lo > 0x7F) return std::nullopt;
        const int h = HexDigitValue(static_cast<char>(hi));
        const int l = HexDigitValue(static_cast<char>(lo));
        if (h < 0 || l < 0) return std::nullopt;
        bytes[byte++] = static_cast<std::uint8_t>(h * 16 + l);
        i += 2;
    }
    GUID g;
    g.Data1 = (DWORD{bytes[0]} << 24) | (DWORD{bytes[1]} << 16) | (DWORD{bytes[2]} << 8) | bytes[3];
    g.Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
    g.Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) g.Data4[i] = bytes[8 + i];
    return g;
}

constexpr GUID GuidOrTrap(std::optional<GUID> g) {
    if (!g) throw "malformed GUID text";  // a compile-time error in constant evaluation
    return *g;
}
}  // namespace detail

// A GUID from its text at compile time: MakeGuid("{...}") or without braces.
consteval GUID MakeGuid(std::string_view text) {
    return detail::GuidOrTrap(detail::ParseGuid<char>(text));
}

// The braced upper-case form.
std::u16string GuidToText(REFGUID guid);
std::string GuidToNarrowText(REFGUID guid);
std::optional<GUID> GuidFromText(std::u16string_view text);
std::optional<GUID> GuidFromText(std::string_view text);

// Writes the braced form with its terminator (39 characters); answers the
// characters written, terminator included, or 0 when `size` is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size);
// The braced form in memory from CoTaskMemAlloc.
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
HRESULT StringFromIID(REFIID iid, LPOLESTR* text);
// Only the braced form: CO_E_CLASSSTRING / CO_E_IIDSTRING otherwise. A
// ProgID given to CLSIDFromString is looked up as CLSIDFromProgID does.
HRESULT IIDFromString(LPCOLESTR text, IID* iid);
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);

struct GuidHash {
    std::size_t operator()(const GUID& g) const noexcept {
        std::uint64_t a = (std::uint64_t{g.Data1} << 32) | (std::uint64_t{g.Data2} << 16) | g.Data3;
        std::uint64_t b = 0;
        for (int i = 0; i < 8; ++i) b = (b << 8) | g.Data4[i];
        return std::hash<std::uint64_t>{}(a ^ (b * 0x9E3779B97F4A7C15ull));
    }
};

}  // namespace pennaro

template <>
struct std::hash<pennaro::GUID> : pennaro::GuidHash {};
