#pragma once
// Window timers and thread timers, measured on the replaceable tick clock
// (platform/sync/TickCount.h).
//
// A timer that falls due makes one WM_TIMER for its thread's queue (after
// sent, posted and input messages and WM_PAINT); it never has more than one
// waiting. Its next due time counts from when that WM_TIMER was retrieved.
// A thread waiting in GetMessage or MsgWaitForMultipleObjects(QS_TIMER)
// wakes when a timer falls due, on the real clock or when a manual one is
// moved. A destroyed window's timers stop.
#include <functional>

#include "platform/ui/WindowTypes.h"

namespace pennaro {

// Called by DispatchMessage for the timer's WM_TIMER instead of the window
// procedure: (window, WM_TIMER, timer id, tick count).
using TIMERPROC = std::function<void(HWND, UINT, UINT_PTR, DWORD)>;

inline constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;

// With a window: the timer (window, id) is made or, when it exists, reset;
// answers `id` (non-zero). Without a window: a thread timer of the calling
// thread; `id` 0 makes a new one, another value resets that timer; answers
// its id. Periods below USER_TIMER_MINIMUM are raised to it. 0 with
// ERROR_INVALID_WINDOW_HANDLE for a stale window, ERROR_ACCESS_DENIED for
// another thread's.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
// FALSE (ERROR_INVALID_PARAMETER) when the calling thread has no such
// timer. A WM_TIMER of the timer not yet retrieved goes with it.
BOOL KillTimer(HWND window, UINT_PTR id);

}  // namespace pennaro
