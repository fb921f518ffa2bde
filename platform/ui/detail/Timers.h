#pragma once
#include "platform/sync/MessageTypes.h"

namespace pennaro::ui_detail {

// For DispatchMessage: calls the TIMERPROC a WM_TIMER carries, when its
// timer still exists (answer: 0).
bool CallTimerProcedure(const MSG& msg, LRESULT& answer);

// Under TableLock(): tells the thread's queue what it can make now.
void UpdateQueueStatus(DWORD thread);
// Under TableLock(): the same for the threads of the window and its
// descendants (after their painting was held back or let go).
void UpdateTreeQueueStatus(HWND window);
// Under TableLock(): a locked window that goes unlocks the painting.
void ForgetLockedWindow(HWND window);

}  // namespace pennaro::ui_detail

namespace pennaro::ui_detail {

// The earliest due time of the calling thread's timers (kNoTimerDue: none).
ULONGLONG NextTimerDueOfThisThread();

}  // namespace pennaro::ui_detail
