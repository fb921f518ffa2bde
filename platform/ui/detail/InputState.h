#pragma once
// The parts of the input state that the queue and the test driver feed.
#include <vector>

#include "platform/sync/MessageTypes.h"

namespace pennaro::ui_detail {

// A key pressed or released as injected (GetAsyncKeyState).
void NoteKeyInjected(UINT virtualKey, bool down);
// A keyboard or mouse message retrieved from a queue (GetKeyState).
void NoteKeyRetrieved(const MSG& message);
// Alt was the last key pressed (so that its release alone opens the menu bar).
bool AltPressedAlone();
// The topmost visible window under a screen point, enabled or not; the
// windows in `passed` let the point through to what lies below them.
HWND WindowUnderPoint(POINT point, const std::vector<HWND>& passed = {});
// The window and its parents are visible and enabled.
bool ReachableByInput(HWND window);
// SetActiveWindow with the WM_ACTIVATE code given (WA_ACTIVE, WA_CLICKACTIVE).
HWND ActivateWindow(HWND window, WPARAM how);
// Forgets a window that has gone (focus, activation, capture).
void WindowGone(HWND window);
// A key pressed (WM_KEYDOWN) or released (WM_KEYUP) as input of this
// process: a press that matches a hot key of the session posts WM_HOTKEY to
// its owner and goes no further; other keys go to the focus window (else
// the active window), as system keys while Alt is down. `extra`: more bits
// of the message's lParam (a VK_PACKET's character). False when nothing
// takes it.
bool InjectKey(UINT message, UINT virtualKey, LPARAM extra);

}  // namespace pennaro::ui_detail
