#pragma once
// What the rest of the window layer asks of the scroll bars.
#include "platform/ui/WindowTypes.h"

namespace pennaro::ui_detail {

// A window that goes takes its bars' state with it.
void ForgetScrollBars(HWND window);
// A press of the left button on a bar (SB_HORZ / SB_VERT: the window's own,
// SB_CTL: a "ScrollBar" control) at a screen point: notifies and tracks the
// mouse until the button is released. False when the press hits nothing
// that scrolls.
bool TrackScrollBar(HWND window, int bar, POINT screen);
LRESULT ScrollBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace pennaro::ui_detail
