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

}  // namespace pennaro::ui_detail
