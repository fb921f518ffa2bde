#pragma once
// Where windows are and whether they show: rectangles (screen coordinates
// for top-level windows, the parent's client area for children), the plain
// non-client frame the styles give, visibility, enabled state and the
// screen's metrics.
#include "platform/ui/WindowTypes.h"

namespace pennaro {

BOOL GetWindowRect(HWND window, RECT* rect);  // screen coordinates
BOOL GetClientRect(HWND window, RECT* rect);  // from 0, 0
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// Maps points from `from`'s client area to `to`'s (null: the screen);
// answers the offset as MAKELONG(dx, dy) like its model, 0 on failure.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);

inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr HWND HWND_TOP{std::uint64_t{0}};
inline constexpr HWND HWND_BOTTOM{std::uint64_t{1}};

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};

// Sizing a top-level window, or one with a sizing frame, first sends
// WM_GETMINMAXINFO and keeps the size within its tracking limits. Then sends
// WM_WINDOWPOSCHANGING (whose handler may change the WINDOWPOS), then
// WM_WINDOWPOSCHANGED, WM_MOVE (client origin) and WM_SIZE (client size)
// when those changed. z order: HWND_TOP, HWND_BOTTOM or the sibling to
// follow.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;
inline constexpr int SW_FORCEMINIMIZE = 11;
// Sends WM_SHOWWINDOW when visibility changes, then minimises, maximises or
// restores the window as the command says (see WindowPlacement.h: moving
// and sizing messages, WM_SIZE with SIZE_MINIMIZED / SIZE_MAXIMIZED /
// SIZE_RESTORED); answers whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
// The window and every parent have WS_VISIBLE.
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
// Sends WM_ENABLE when the state changes; answers whether it was disabled.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CYVTHUMB = 9;   // 16: the thumb of a bar without a page,
inline constexpr int SM_CXHTHUMB = 10;  // and the arrows
inline constexpr int SM_CYVSCROLL = 20;
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_CXICON = 11;  // 32, as system icons are drawn
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXMENUCHECK = 71;  // 13, as GetMenuCheckMarkDimensions answers
inline constexpr int SM_CYMENUCHECK = 72;
int GetSystemMetrics(int index);

inline constexpr UINT SPI_GETWORKAREA = 0x0030;
BOOL SystemParametersInfo(UINT action, UINT uiParam, void* pvParam, UINT winIni);

// The screen is 1024x768 with a 1024x740 work area unless set otherwise.
void SetScreenSize(int width, int height, const RECT& workArea);

}  // namespace pennaro
