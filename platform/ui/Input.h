#pragma once
// Input state of the process: focus, active window, capture, the keyboard
// state and the cursor, and where mouse input goes.
//
// Keyboard messages go to the focus window, mouse messages to the capture
// or to the window under the point; disabled and hidden windows get none.
// The key state (GetKeyState) follows the keyboard messages as they are
// retrieved from a queue; the asynchronous state and the cursor follow the
// input as it is injected.
#include "platform/ui/WindowTypes.h"

namespace pennaro {

// Sends WM_KILLFOCUS to the window losing the focus, then WM_SETFOCUS to the
// one gaining it; answers the previous focus. A hidden or disabled window
// cannot take it (null answered).
HWND SetFocus(HWND window);
HWND GetFocus();

// The thread `attach` (of this process) shares the input state of
// `attachTo`, a thread of this process or of another (as
// GetWindowThreadProcessId names it for that process's window), until
// detached: while the calling thread is attached, GetFocus, SetFocus and
// GetCaretPos answer and act for the other thread (a thread of another
// process through its owner). FALSE (ERROR_INVALID_PARAMETER) for a thread
// with no input state, a thread attached to itself, or a detach of what was
// not attached.
BOOL AttachThreadInput(DWORD attach, DWORD attachTo, BOOL doAttach);

// Sends WM_NCACTIVATE and WM_ACTIVATE (WA_INACTIVE) to the top-level window
// losing activation, then to the one gaining it (WA_ACTIVE).
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM WA_CLICKACTIVE = 2;
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
// The window it owns (directly or through other owned windows) that was
// active last, while that one is visible and enabled; else the window itself.
HWND GetLastActivePopup(HWND window);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);

// The window that had the capture hears WM_CAPTURECHANGED.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// The topmost visible window (child included) under a screen point, or null.
HWND WindowFromPoint(POINT point);
// The child of `parent` (or `parent` itself) under a point of its client area.
HWND ChildWindowFromPoint(HWND parent, POINT point);

inline constexpr LRESULT HTERROR = -2;
inline constexpr LRESULT HTTRANSPARENT = -1;
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT HTHSCROLL = 6;
inline constexpr LRESULT HTVSCROLL = 7;
inline constexpr LRESULT HTBORDER = 18;
// What DefWindowProc answers to WM_NCHITTEST for a screen point over the
// plain frame.
LRESULT DefaultHitTest(HWND window, POINT screenPoint);

// Virtual keys.
inline constexpr UINT VK_LBUTTON = 0x01;
inline constexpr UINT VK_RBUTTON = 0x02;
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;  // Page Up
inline constexpr UINT VK_NEXT = 0x22;   // Page Down
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_ADD = 0x6B;
inline constexpr UINT VK_SUBTRACT = 0x6D;
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F4 = 0x73;
// A character typed as such: the UTF-16 unit travels in bits 32-47 of the
// key message's lParam.
inline constexpr UINT VK_PACKET = 0xE7;

// High bit (0x8000 as SHORT) when down; low bit toggled by each press.
short GetKeyState(int virtualKey);
short GetAsyncKeyState(int virtualKey);
BOOL GetCursorPos(POINT* point);
// The screen point of the last input message the calling thread took from
// its queue: x in the low word, y in the high word (signed).
DWORD GetMessagePos();
BOOL SetCursorPos(int x, int y);
HCURSOR SetCursor(HCURSOR cursor);  // recorded: the cursor now shown
HCURSOR GetCursor();
inline constexpr std::uint64_t IDC_ARROW = 32512;
inline constexpr std::uint64_t IDC_IBEAM = 32513;
inline constexpr std::uint64_t IDC_WAIT = 32514;
inline constexpr std::uint64_t IDC_NO = 32648;
// The system cursors by their ids; others (resources) come with drawing.
HCURSOR LoadCursor(HINSTANCE instance, std::uint64_t id);

// Delivers a mouse message as the pointing device would, for the sources of
// input (the test driver, a display back end). `message` is a client mouse
// message (WM_MOUSEMOVE, WM_LBUTTONDOWN... WM_MOUSEWHEEL) at a screen point;
// `keys` its MK_* flags (and the wheel delta in the high word). The cursor
// moves there. Without a capture, the window under the point is asked
// WM_NCHITTEST (one answering HTTRANSPARENT lets the point through to the
// window below it); a button press in a window whose top-level window is not
// active first sends WM_MOUSEACTIVATE, and activates that window
// (WA_CLICKACTIVE) unless the answer says not to; then WM_SETCURSOR (hit code
// and message in lParam); then the message is posted to the window's thread,
// as the non-client message (WM_NCLBUTTONDOWN..., hit code in wParam, screen
// point in lParam) when the point is not over the client area. With a
// capture the captured window gets the message (client coordinates) without
// hit testing. The wheel goes to the window under the point, unasked. FALSE
// when nothing takes the message (no window there, a hidden or disabled
// one, HTERROR); TRUE when it was posted or eaten (MA_*ANDEAT).
BOOL RouteMouseInput(UINT message, POINT screenPoint, WPARAM keys);

// Posts WM_CHAR for a WM_KEYDOWN that makes a character with the key state
// of the moment (shift, control, caps lock), and for VK_PACKET. TRUE when
// it posted one.
BOOL TranslateMessage(const MSG* msg);

}  // namespace pennaro
