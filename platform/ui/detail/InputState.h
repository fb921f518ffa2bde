#pragma once
// The parts of the input state that the queue and the test driver feed.
#include <optional>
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

// Where the caret of a thread of this process stands (client coordinates of
// its window); nothing when the thread has none.
std::optional<POINT> ThreadCaret(DWORD thread);

// The thread whose input state the calling thread shares (AttachThreadInput):
// a thread of this process or the alias of another process's; 0 for none.
DWORD AttachedInputThread();
// While the calling thread is attached to a thread of another process:
// that thread's focus window (as this process names it), its caret, and
// SetFocus carried out by its owner. Nothing when not attached so.
std::optional<HWND> AttachedForeignFocus();
std::optional<std::optional<POINT>> AttachedForeignCaret();
std::optional<HWND> AttachedForeignSetFocus(HWND window);

}  // namespace pennaro::ui_detail
