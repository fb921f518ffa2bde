#pragma once
// The desktop the suite's processes share. Top-level windows have handles
// unique in the session, so a handle passed to another process names the
// same window there. Walking the top-level windows (GetTopWindow(NULL),
// GetWindow(GW_HWNDNEXT), EnumWindows, FindWindow) covers every process of
// the session in z order; IsWindow, GetWindowThreadProcessId,
// IsWindowVisible, IsIconic, GetWindowText(Length), GetClassName,
// GetWindowLong(Ptr) (GWL_USERDATA, GWL_STYLE, GWL_EXSTYLE) and GetProp
// answer for another process's window too, asked of its owner;
// ShowWindow, SetForegroundWindow and BringWindowToTop on one are carried
// out by its owner. GetForegroundWindow is session-wide.
//
// SendMessage(Timeout) and PostMessage carry to another process's window
// the messages whose parameters are plain values (the list is in
// detail/DesktopWire.h); WM_COPYDATA copies its data. Others answer 0 with
// ERROR_INVALID_PARAMETER. A sender waiting for another process serves the
// messages sent to its own thread, as between threads; a target process
// that has ended answers 0 (ERROR_INVALID_WINDOW_HANDLE) and its windows
// leave the session.
#include <functional>

#include "platform/ui/WindowTypes.h"

namespace pennaro {

inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_COPYDATA = 0x004A;
inline constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
inline constexpr UINT WM_IME_ENDCOMPOSITION = 0x010E;
inline constexpr UINT WM_IME_COMPOSITION = 0x010F;
inline constexpr UINT WM_MDIGETACTIVE = 0x0229;
inline constexpr UINT WM_IME_NOTIFY = 0x0282;
inline constexpr UINT WM_IME_CHAR = 0x0286;
inline constexpr UINT WM_DESTROYCLIPBOARD = 0x0307;
inline constexpr UINT WM_DRAWCLIPBOARD = 0x0308;
inline constexpr UINT WM_CHANGECBCHAIN = 0x030D;
inline constexpr UINT WM_HOTKEY = 0x0312;

// WM_COPYDATA's lParam (wParam: the sending window).
struct COPYDATASTRUCT {
    ULONG_PTR dwData = 0;
    DWORD cbData = 0;
    void* lpData = nullptr;
};

inline constexpr DWORD ERROR_MESSAGE_SYNC_ONLY = 1159;  // WM_COPYDATA posted

// Stops the walk when it answers FALSE.
using WNDENUMPROC = std::function<BOOL(HWND, LPARAM)>;
BOOL EnumWindows(const WNDENUMPROC& callback, LPARAM lParam);
// NULL: the topmost top-level window of the session; else the window's
// first child.
HWND GetTopWindow(HWND parent);
// By class (without regard to case) and title (exactly); a null one
// matches any. FindWindow searches the top-level windows of the session;
// FindWindowEx with a parent searches its children after `childAfter`.
HWND FindWindow(const char16_t* className, const char16_t* title);
HWND FindWindowEx(HWND parent, HWND childAfter, const char16_t* className, const char16_t* title);
// Puts the window (its top-level window) on top of the z order.
BOOL BringWindowToTop(HWND window);

// Synthetic input: keys go to the process of the foreground window, as
// input for its focus window (a hot key they match fires instead).
inline constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
inline constexpr DWORD KEYEVENTF_UNICODE = 0x0004;  // wScan holds the character
inline constexpr DWORD INPUT_KEYBOARD = 1;
struct KEYBDINPUT {
    WORD wVk = 0;
    WORD wScan = 0;
    DWORD dwFlags = 0;
    DWORD time = 0;
    ULONG_PTR dwExtraInfo = 0;
};
struct INPUT {
    DWORD type = INPUT_KEYBOARD;
    KEYBDINPUT ki;
};
void keybd_event(BYTE virtualKey, BYTE scan, DWORD flags, ULONG_PTR extra);
// Answers how many inputs went (keyboard inputs only).
UINT SendInput(UINT count, const INPUT* inputs, int size);

}  // namespace pennaro
