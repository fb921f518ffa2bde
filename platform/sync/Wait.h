#pragma once
// Waiting for kernel objects (events, mutexes, threads), and closing handles.
//
// Wait results: WAIT_OBJECT_0 + i when object i was signalled (for a wait on
// all of them: when all were), WAIT_ABANDONED_0 + i when object i is a mutex
// whose owner ended without releasing it (the caller now owns it),
// WAIT_TIMEOUT, or WAIT_FAILED with the reason in GetLastError().
//
// A wait on several objects that returns takes exactly what it reports: a
// wait for any one takes the lowest-numbered signalled object only, a wait
// for all takes all of them at once or none.
//
// Alertable waits are accepted; nothing in the suite queues completion
// routines, so they never end with WAIT_IO_COMPLETION.
#include "platform/sync/Handle.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
inline constexpr DWORD WAIT_ABANDONED = 0x00000080;
inline constexpr DWORD WAIT_ABANDONED_0 = WAIT_ABANDONED;
inline constexpr DWORD WAIT_IO_COMPLETION = 0x000000C0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL alertable);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                             DWORD milliseconds);
DWORD WaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL waitAll,
                               DWORD milliseconds, BOOL alertable);

// Suspends the calling thread for at least the given time.
void Sleep(DWORD milliseconds);

// Closes any handle of this layer. The object goes when its last handle is
// closed and nothing waits on it any more.
BOOL CloseHandle(HANDLE handle);

}  // namespace pennaro
