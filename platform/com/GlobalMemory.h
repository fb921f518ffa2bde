#pragma once
// Global memory blocks: a handle names a block that is locked to get at its
// bytes. Used for memory streams and data handed between components.
// Handles come from a process-wide table and are never reused, so a freed
// or bogus handle is refused instead of touching memory.
#include "platform/sync/Handle.h"
#include "platform/sync/LastError.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

using HGLOBAL = OpaqueHandle<struct GlobalMemoryTag>;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_NOCOMPACT = 0x0010;
inline constexpr UINT GMEM_NODISCARD = 0x0020;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_MODIFY = 0x0080;
inline constexpr UINT GMEM_NOT_BANKED = 0x1000;  // accepted; memory is not banked here
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GMEM_SHARE = 0x2000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Null on failure (last error ERROR_NOT_ENOUGH_MEMORY or
// ERROR_INVALID_PARAMETER for unknown flags).
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Keeps the handle; new bytes are zeroed with GMEM_ZEROINIT. A locked block
// is not moved: growing it fails unless GMEM_MOVEABLE is given, and only then
// may the caller's locked pointer be stale. With GMEM_MODIFY only the flags change.
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
// Null on success, the handle on failure (ERROR_INVALID_HANDLE).
HGLOBAL GlobalFree(HGLOBAL block);
// The bytes, with the lock count raised; null for a bad handle.
void* GlobalLock(HGLOBAL block);
// TRUE while still locked; FALSE with last error ERROR_SUCCESS once unlocked,
// ERROR_NOT_LOCKED when it was not locked.
BOOL GlobalUnlock(HGLOBAL block);
// Bytes in the block; 0 for a bad handle (ERROR_INVALID_HANDLE).
SIZE_T GlobalSize(HGLOBAL block);
// The lock count in the low byte; GMEM_INVALID_HANDLE for a bad handle.
inline constexpr UINT GMEM_INVALID_HANDLE = 0x8000;
UINT GlobalFlags(HGLOBAL block);

}  // namespace pennaro
