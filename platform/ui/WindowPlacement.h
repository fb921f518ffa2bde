#pragma once
// Minimised, maximised and normal states: the rectangle a window has when
// neither (its normal rectangle), where it goes when minimised or
// maximised, the limits its procedure puts on sizing (WM_GETMINMAXINFO),
// and the placement record programs save and restore.
//
// The normal rectangle follows every move and size of a window that is
// neither minimised nor maximised. Minimising a top-level window puts it at
// its minimised position ((-32000, -32000) unless set) with a caption-sized
// rectangle and an empty client area; maximising it puts it where
// WM_GETMINMAXINFO says (by default: the work area exactly); a maximised
// child fills its parent's client area with its frame outside it.
// Restoring gives the normal rectangle back, or the maximised state to a
// window that was maximised when it was minimised (SW_RESTORE).
#include "platform/ui/WindowTypes.h"

namespace pennaro {

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// WM_GETMINMAXINFO defaults: the maximised window covers the work area; a
// window with a caption or a sizing frame is at least kMinTrackWidth x
// kMinTrackHeight (others have no lower limit); no window is sized beyond
// the screen.
inline constexpr LONG kMinTrackWidth = 112;
inline constexpr LONG kMinTrackHeight = 27;
// A minimised top-level window's size (its height is its frame and caption).
inline constexpr LONG kMinimizedWidth = 160;
inline constexpr LONG kMinimizedPosition = -32000;

// WM_SIZE wParam.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

inline constexpr UINT WPF_SETMINPOSITION = 0x0001;
inline constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

// 44 bytes, as programs store it. Positions of top-level windows are in
// work-area coordinates (the screen's, less the work area's origin).
struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = 0;  // SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_SHOWNORMAL
    POINT ptMinPosition{-1, -1};
    POINT ptMaxPosition{-1, -1};
    RECT rcNormalPosition;
};
static_assert(sizeof(WINDOWPLACEMENT) == 44);

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
// Sets the normal rectangle and the minimised and maximised positions, then
// shows the window with `showCmd` (SW_HIDE hides it; a window left in the
// normal state moves to the normal rectangle). FALSE with
// ERROR_INVALID_PARAMETER when `length` is not the record's size, the
// normal rectangle is upside down, or a coordinate lies beyond +-1,000,000
// (no screen is that large). A normal rectangle wholly off the work
// area (a placement saved on a larger screen) is moved onto it.
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);

}  // namespace pennaro
