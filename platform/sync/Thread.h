#pragma once
// Threads. A thread handle is signalled once the thread has ended; its exit
// code reads STILL_ACTIVE until then. Every thread gets a stack of at least
// 1 MB whatever size is asked for: the engine's recursion needs it.
//
// A thread made suspended runs only once resumed. When its last handle is
// closed before that, it is discarded: its routine never runs.
#include <functional>

#include "platform/sync/Handle.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;
inline constexpr DWORD STILL_ACTIVE = 259;
inline constexpr SIZE_T kMinimumThreadStackSize = 1024 * 1024;

using THREAD_START_ROUTINE = DWORD (*)(void* parameter);

// `flags` is 0 or CREATE_SUSPENDED; `stackSize` 0 means the minimum. On
// success answers the handle and stores the thread's id where asked; on
// failure answers null with the reason in GetLastError().
HANDLE CreateThread(SIZE_T stackSize, THREAD_START_ROUTINE routine, void* parameter, DWORD flags,
                    DWORD* threadId);
HANDLE CreateThread(std::function<DWORD()> routine, DWORD flags = 0, SIZE_T stackSize = 0,
                    DWORD* threadId = nullptr);

// Answers the suspend count before the call (1 for a thread made suspended,
// 0 for one already running), or (DWORD)-1 for a handle that is no thread.
DWORD ResumeThread(HANDLE thread);

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

// Ids are never reused within the process. 0 for a handle that is no thread.
DWORD GetThreadId(HANDLE thread);
DWORD GetCurrentThreadId();

}  // namespace pennaro
