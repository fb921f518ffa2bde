#pragma once
// Scroll bars: a window's own (WS_VSCROLL / WS_HSCROLL) and the "ScrollBar"
// control, and scrolling a window's contents.
//
// Clamping: the page is kept within 0 .. (max - min + 1); the position
// within min .. max - max(page - 1, 0). A window's bar whose range cannot
// scroll (max - min + 1 <= page, or max <= min) is hidden, or with
// SIF_DISABLENOSCROLL disabled, and comes back when it can scroll again.
//
// Geometry (fixed metrics): the arrows are 16 pixels; the track is the rest;
// the thumb is track * page / (max - min + 1) long but at least 8 (16 with
// no page), and stands at (pos - min) * (track - thumb) / (last position -
// min) from the track's start. A press on an arrow, a page area or the
// thumb sends WM_VSCROLL / WM_HSCROLL with the SB_ codes (to the window for
// its own bars, lParam 0; to the parent for a control, lParam the control):
// arrows and page areas repeat after 250 ms and then every 50 ms of the
// tick clock while the button is held over them; dragging the thumb sends
// SB_THUMBTRACK with each new position (also readable as SIF_TRACKPOS), the
// release SB_THUMBPOSITION with the last one; every press ends with
// SB_ENDSCROLL. The program moves the position itself.
#include "platform/ui/WindowTypes.h"

namespace pennaro {

using HRGN = OpaqueHandle<struct RegionTag>;  // as Regions.h names it

inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;

inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr int SB_BOTH = 3;

inline constexpr WORD SB_LINEUP = 0;
inline constexpr WORD SB_LINELEFT = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_LINERIGHT = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGELEFT = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_PAGERIGHT = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_LEFT = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_RIGHT = 7;
inline constexpr WORD SB_ENDSCROLL = 8;

inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// Answers the position after the change.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info);
// Answers the previous position.
int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
int GetScrollPos(HWND window, int bar);
BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum);
BOOL ShowScrollBar(HWND window, int bar, BOOL show);

inline constexpr UINT ESB_ENABLE_BOTH = 0;
inline constexpr UINT ESB_DISABLE_LTUP = 1;
inline constexpr UINT ESB_DISABLE_RTDN = 2;
inline constexpr UINT ESB_DISABLE_BOTH = 3;
// TRUE when the arrows' state changed. Disabled arrows send nothing.
BOOL EnableScrollBar(HWND window, int bar, UINT arrows);

// The "ScrollBar" control.
inline constexpr DWORD SBS_HORZ = 0x0000;
inline constexpr DWORD SBS_VERT = 0x0001;
inline constexpr UINT SBM_SETPOS = 0x00E0;
inline constexpr UINT SBM_GETPOS = 0x00E1;
inline constexpr UINT SBM_SETRANGE = 0x00E2;
inline constexpr UINT SBM_GETRANGE = 0x00E3;
inline constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;
inline constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
inline constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
inline constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

// Scrolling contents: the area uncovered by moving (dx, dy) is invalidated
// (SW_INVALIDATE, erased with SW_ERASE) and given back in `update`; children
// whose rectangles meet the scrolled area move with it (all children when
// `scroll` is null) with SW_SCROLLCHILDREN. Answers NULLREGION when nothing
// was uncovered, else SIMPLEREGION; ERROR for a bad window.
inline constexpr UINT SW_SCROLLCHILDREN = 0x0001;
inline constexpr UINT SW_INVALIDATE = 0x0002;
inline constexpr UINT SW_ERASE = 0x0004;
int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion,
                   RECT* update, UINT flags);
// Moves the children too unless `scroll` is given; invalidates and erases.
BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip);

}  // namespace pennaro
