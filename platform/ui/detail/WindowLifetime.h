#pragma once
// What the parts of the window layer that keep state per window (timers,
// painting, focus) hear of a window's life. Called without TableLock().
#include "platform/sync/Handle.h"

namespace pennaro::ui_detail {

void WindowCreated(HWND window);
// Before WM_DESTROY is sent: the window and its descendants.
void WindowDestroying(HWND window);
// After the window left the table.
void WindowDestroyed(HWND window);

// The thread is ending: its windows, and the windows inside them, leave the
// table without their procedures being called (the thread's code has
// finished). Sends still waiting for them answer 0.
void DestroyWindowsOfThread(DWORD thread);

}  // namespace pennaro::ui_detail
