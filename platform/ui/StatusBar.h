#pragma once
// The status bar ("msctls_statusbar32"): a row of parts along the bottom of
// its parent, each with a text (or drawn by the parent), and a size grip.
//
// Its metrics are fixed, so that a test computes every rectangle by hand:
// - height: the font's line height + 2 * kStatusBorderY + 2 (each part has a
//   one-pixel frame above and below its text), or the SB_SETMINHEIGHT
//   minimum + 2 * kStatusBorderY when that is larger;
// - part i spans from the right edge of part i - 1 plus kStatusPartGap (0 for
//   the first) to its own right edge (SB_SETPARTS; -1: the client's right,
//   less the grip's width, which is the bar's height, with SBARS_SIZEGRIP),
//   between kStatusBorderY from the top and kStatusBorderY from the bottom;
// - text is drawn kStatusTextInset inside the part's left edge.
// Unless CCS_NORESIZE or CCS_NOPARENTALIGN, it puts itself along the bottom
// (CCS_TOP: the top) of its parent's client area on WM_SIZE.
#include "platform/ui/WindowTypes.h"

namespace pennaro {

inline constexpr const char16_t* kStatusBarClassName = u"msctls_statusbar32";

inline constexpr DWORD CCS_TOP = 0x0001;
inline constexpr DWORD CCS_NOMOVEY = 0x0002;
inline constexpr DWORD CCS_BOTTOM = 0x0003;
inline constexpr DWORD CCS_NORESIZE = 0x0004;
inline constexpr DWORD CCS_NOPARENTALIGN = 0x0008;
inline constexpr DWORD CCS_ADJUSTABLE = 0x0020;
inline constexpr DWORD CCS_NODIVIDER = 0x0040;
inline constexpr DWORD CCS_VERT = 0x0080;
inline constexpr DWORD SBARS_SIZEGRIP = 0x0100;

inline constexpr UINT SB_SETTEXTA = WM_USER + 1;
inline constexpr UINT SB_GETTEXTA = WM_USER + 2;
inline constexpr UINT SB_GETTEXTLENGTHA = WM_USER + 3;
inline constexpr UINT SB_SETPARTS = WM_USER + 4;
inline constexpr UINT SB_GETPARTS = WM_USER + 6;
inline constexpr UINT SB_GETBORDERS = WM_USER + 7;
inline constexpr UINT SB_SETMINHEIGHT = WM_USER + 8;
inline constexpr UINT SB_SIMPLE = WM_USER + 9;
inline constexpr UINT SB_GETRECT = WM_USER + 10;
inline constexpr UINT SB_SETTEXT = WM_USER + 11;  // wide
inline constexpr UINT SB_GETTEXTLENGTH = WM_USER + 12;
inline constexpr UINT SB_GETTEXT = WM_USER + 13;
inline constexpr UINT SB_ISSIMPLE = WM_USER + 14;
// SB_SETTEXT's wParam: the part (255: the simple part) and how it is drawn.
inline constexpr WPARAM SB_SIMPLEID = 0x00FF;
inline constexpr WPARAM SBT_OWNERDRAW = 0x1000;
inline constexpr WPARAM SBT_NOBORDERS = 0x0100;
inline constexpr WPARAM SBT_POPOUT = 0x0200;

inline constexpr int kStatusBorderX = 0;
inline constexpr int kStatusBorderY = 2;
inline constexpr int kStatusPartGap = 2;
inline constexpr int kStatusTextInset = 2;
inline constexpr int kStatusMaxParts = 256;

namespace ui_detail {
LRESULT StatusBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}  // namespace ui_detail

}  // namespace pennaro
