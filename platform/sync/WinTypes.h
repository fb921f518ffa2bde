#pragma once
// Basic integer types of the Win32-style interfaces the suite is written
// against. Sizes follow the 64-bit Windows model: DWORD and LONG are 32 bits,
// WPARAM/LPARAM/LRESULT are pointer sized.
#include <cstddef>
#include <cstdint>

namespace pennaro {

using BOOL = std::int32_t;  // not bool: some calls answer -1 as a third value
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using SIZE_T = std::size_t;
using WPARAM = std::uint64_t;
using LPARAM = std::int64_t;
using LRESULT = std::int64_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

}  // namespace pennaro
