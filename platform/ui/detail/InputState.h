#pragma once
// The parts of the input state that the queue and the test driver feed.
#include "platform/sync/MessageTypes.h"

namespace pennaro::ui_detail {

// A key pressed or released as injected (GetAsyncKeyState).
void NoteKeyInjected(UINT virtualKey, bool down);
// A keyboard or mouse message retrieved from a queue (GetKeyState).
void NoteKeyRetrieved(const MSG& message);
// The topmost visible window under a screen point, enabled or not.
HWND WindowUnderPoint(POINT point);
// Forgets a window that has gone (focus, activation, capture).
void WindowGone(HWND window);

}  // namespace pennaro::ui_detail
