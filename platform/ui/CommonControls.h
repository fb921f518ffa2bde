#pragma once
// The common controls: progress bar ("msctls_progress32"), slider
// ("msctls_trackbar32"), tab ("SysTabControl32"), header ("SysHeader32")
// and tool tips ("tooltips_class32"), registered with the standard controls.
// They notify their parent with WM_NOTIFY (an NMHDR first: the control, its
// id and the code); the answer of a notification that may veto is TRUE to
// veto.
//
// Geometry from the fixed font metrics (line height L = 15 in the default
// GUI font):
// - tab: each tab is its text's width + 12 wide (+ the image's width + 3),
//   L + 6 high, side by side from x = 2 at y = 2; TCM_ADJUSTRECT takes the
//   tabs' band (2 + L + 6) off the top and 4 off every side (FALSE), or adds
//   them (TRUE);
// - header: L + 6 high; items side by side in their order; a divider can be
//   taken within 4 pixels either side of an item's right edge;
// - slider: the thumb is 11 wide; its centre runs over the channel from
//   x = 8 to width - 8 (y for vertical sliders);
// - tool tip: its text's width + 8 (lines broken at the maximum width when
//   one is set) by lines * L + 6, placed 20 pixels below the pointer.
#include <string>

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ImageLists.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

struct WINDOWPOS;


// Progress bar: range (0..100 by default), position kept within it, step
// (10 by default); PBM_STEPIT past the maximum starts again from the
// minimum. The setters answer what was before.
inline constexpr UINT PBM_SETRANGE = WM_USER + 1;  // lParam MAKELPARAM(low, high); answers the old one so
inline constexpr UINT PBM_SETPOS = WM_USER + 2;
inline constexpr UINT PBM_DELTAPOS = WM_USER + 3;
inline constexpr UINT PBM_SETSTEP = WM_USER + 4;
inline constexpr UINT PBM_STEPIT = WM_USER + 5;
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;  // wParam low, lParam high
inline constexpr UINT PBM_GETRANGE = WM_USER + 7;    // wParam TRUE: the low end, else the high
inline constexpr UINT PBM_GETPOS = WM_USER + 8;
struct PBRANGE {
    int iLow = 0;
    int iHigh = 0;
};

// Slider. Keys: Left/Up one line back (TB_LINEUP), Right/Down one line on
// (TB_LINEDOWN), Page Up / Page Down a page (TB_PAGEUP / TB_PAGEDOWN), Home
// and End the ends (TB_TOP / TB_BOTTOM); each sends WM_HSCROLL (WM_VSCROLL
// for TBS_VERT) with its code to the parent, lParam the slider, and
// TB_ENDTRACK when the key is released. A press in the channel pages
// towards the pointer; dragging the thumb sends TB_THUMBTRACK with each
// position and TB_THUMBPOSITION at the release, then TB_ENDTRACK. The line
// is 1 and the page a fifth of the range unless set.
inline constexpr DWORD TBS_AUTOTICKS = 0x0001;
inline constexpr DWORD TBS_VERT = 0x0002;
inline constexpr DWORD TBS_HORZ = 0x0000;
inline constexpr DWORD TBS_NOTICKS = 0x0010;
inline constexpr UINT TBM_GETPOS = WM_USER;
inline constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
inline constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
inline constexpr UINT TBM_GETTIC = WM_USER + 3;
inline constexpr UINT TBM_SETTIC = WM_USER + 4;
inline constexpr UINT TBM_SETPOS = WM_USER + 5;
inline constexpr UINT TBM_SETRANGE = WM_USER + 6;
inline constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
inline constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
inline constexpr UINT TBM_CLEARTICS = WM_USER + 9;
inline constexpr UINT TBM_GETNUMTICS = WM_USER + 16;
inline constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
inline constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
inline constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
inline constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
inline constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
inline constexpr UINT TBM_GETTHUMBRECT = WM_USER + 25;
inline constexpr UINT TBM_GETCHANNELRECT = WM_USER + 26;
inline constexpr WORD TB_LINEUP = 0;
inline constexpr WORD TB_LINEDOWN = 1;
inline constexpr WORD TB_PAGEUP = 2;
inline constexpr WORD TB_PAGEDOWN = 3;
inline constexpr WORD TB_THUMBPOSITION = 4;
inline constexpr WORD TB_THUMBTRACK = 5;
inline constexpr WORD TB_TOP = 6;
inline constexpr WORD TB_BOTTOM = 7;
inline constexpr WORD TB_ENDTRACK = 8;

// Tab control. TCN_SELCHANGING (TRUE vetoes) then TCN_SELCHANGE when the
// user picks a tab (mouse, Left/Right); TCM_SETCURSEL notifies nothing.
inline constexpr UINT TCM_FIRST = 0x1300;
inline constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2;
inline constexpr UINT TCM_SETIMAGELIST = TCM_FIRST + 3;
inline constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
inline constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
inline constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
inline constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
inline constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
inline constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
inline constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
inline constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
inline constexpr UINT TCM_GETCURFOCUS = TCM_FIRST + 47;
inline constexpr UINT TCM_GETITEM = TCM_FIRST + 60;
inline constexpr UINT TCM_SETITEM = TCM_FIRST + 61;
inline constexpr UINT TCM_INSERTITEM = TCM_FIRST + 62;
inline constexpr UINT TCIF_TEXT = 0x0001;
inline constexpr UINT TCIF_IMAGE = 0x0002;
inline constexpr UINT TCIF_PARAM = 0x0008;
struct TCITEM {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    char16_t* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};
inline constexpr UINT TCHT_NOWHERE = 0x0001;
inline constexpr UINT TCHT_ONITEMICON = 0x0002;
inline constexpr UINT TCHT_ONITEMLABEL = 0x0004;
inline constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;
struct TCHITTESTINFO {
    POINT pt{};
    UINT flags = 0;
};
inline constexpr UINT TCN_KEYDOWN = 0u - 550u;
inline constexpr UINT TCN_SELCHANGE = 0u - 551u;
inline constexpr UINT TCN_SELCHANGING = 0u - 552u;

// Header control. Dragging a divider: HDN_BEGINTRACK (TRUE vetoes), an
// HDN_TRACK per move with the width it would have, at the release
// HDN_ENDTRACK, then the width changes as HDM_SETITEM changes it:
// HDN_ITEMCHANGING (TRUE vetoes) and HDN_ITEMCHANGED. A click on an item
// (HDS_BUTTONS) sends HDN_ITEMCLICK at the release; a double click on a
// divider HDN_DIVIDERDBLCLICK.
inline constexpr DWORD HDS_BUTTONS = 0x0002;
inline constexpr UINT HDM_FIRST = 0x1200;
inline constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
inline constexpr UINT HDM_DELETEITEM = HDM_FIRST + 2;
inline constexpr UINT HDM_LAYOUT = HDM_FIRST + 5;
inline constexpr UINT HDM_HITTEST = HDM_FIRST + 6;
inline constexpr UINT HDM_GETITEMRECT = HDM_FIRST + 7;
inline constexpr UINT HDM_INSERTITEM = HDM_FIRST + 10;
inline constexpr UINT HDM_GETITEM = HDM_FIRST + 11;
inline constexpr UINT HDM_SETITEM = HDM_FIRST + 12;
inline constexpr UINT HDI_WIDTH = 0x0001;
inline constexpr UINT HDI_TEXT = 0x0002;
inline constexpr UINT HDI_FORMAT = 0x0004;
inline constexpr UINT HDI_LPARAM = 0x0008;
inline constexpr UINT HDI_IMAGE = 0x0020;
inline constexpr UINT HDI_ORDER = 0x0080;
inline constexpr int HDF_LEFT = 0x0000;
inline constexpr int HDF_RIGHT = 0x0001;
inline constexpr int HDF_CENTER = 0x0002;
inline constexpr int HDF_JUSTIFYMASK = 0x0003;
inline constexpr int HDF_IMAGE = 0x0800;
inline constexpr int HDF_STRING = 0x4000;
struct HDITEM {
    UINT mask = 0;
    int cxy = 0;
    char16_t* pszText = nullptr;
    HBITMAP hbm;
    int cchTextMax = 0;
    int fmt = 0;
    LPARAM lParam = 0;
    int iImage = 0;
    int iOrder = 0;
};
struct HDLAYOUT {
    RECT* prc = nullptr;
    WINDOWPOS* pwpos = nullptr;
};
inline constexpr UINT HHT_NOWHERE = 0x0001;
inline constexpr UINT HHT_ONHEADER = 0x0002;
inline constexpr UINT HHT_ONDIVIDER = 0x0004;
struct HDHITTESTINFO {
    POINT pt{};
    UINT flags = 0;
    int iItem = -1;
};
struct NMHEADER {
    NMHDR hdr;
    int iItem = -1;
    int iButton = 0;
    HDITEM* pitem = nullptr;
};
inline constexpr UINT HDN_ITEMCHANGING = 0u - 320u;
inline constexpr UINT HDN_ITEMCHANGED = 0u - 321u;
inline constexpr UINT HDN_ITEMCLICK = 0u - 322u;
inline constexpr UINT HDN_DIVIDERDBLCLICK = 0u - 325u;
inline constexpr UINT HDN_BEGINTRACK = 0u - 326u;
inline constexpr UINT HDN_ENDTRACK = 0u - 327u;
inline constexpr UINT HDN_TRACK = 0u - 328u;

// Tool tips. A tool is a rectangle of a window (uId its id) or a whole
// window (TTF_IDISHWND: uId is the window). The tip sees the mouse through
// TTM_RELAYEVENT or, with TTF_SUBCLASS, by subclassing the tool's window.
// When the pointer rests over a tool for the initial delay (500 ms of the
// tick clock unless set) the tip asks its text (LPSTR_TEXTCALLBACK:
// TTN_GETDISPINFO, also named TTN_NEEDTEXTW, to the tool's window, with an
// 80-character buffer), shows it as its window text, and hides it after
// the auto-pop delay (5000 ms), when the pointer leaves the tool, at a
// button press, or at TTM_POP.
inline constexpr DWORD TTS_ALWAYSTIP = 0x01;
inline constexpr DWORD TTS_NOPREFIX = 0x02;
inline constexpr UINT TTM_ACTIVATE = WM_USER + 1;
inline constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
inline constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
inline constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
inline constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
inline constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
inline constexpr UINT TTM_GETMAXTIPWIDTH = WM_USER + 25;
inline constexpr UINT TTM_POP = WM_USER + 28;
inline constexpr UINT TTM_UPDATE = WM_USER + 29;
inline constexpr UINT TTM_ADDTOOL = WM_USER + 50;
inline constexpr UINT TTM_DELTOOL = WM_USER + 51;
inline constexpr UINT TTM_NEWTOOLRECT = WM_USER + 52;
inline constexpr UINT TTM_GETTOOLINFO = WM_USER + 53;
inline constexpr UINT TTM_SETTOOLINFO = WM_USER + 54;
inline constexpr UINT TTM_GETTEXT = WM_USER + 56;
inline constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 57;
inline constexpr UINT TTF_IDISHWND = 0x0001;
inline constexpr UINT TTF_CENTERTIP = 0x0002;
inline constexpr UINT TTF_SUBCLASS = 0x0010;
inline constexpr WPARAM TTDT_AUTOMATIC = 0;
inline constexpr WPARAM TTDT_RESHOW = 1;
inline constexpr WPARAM TTDT_AUTOPOP = 2;
inline constexpr WPARAM TTDT_INITIAL = 3;
inline char16_t* const LPSTR_TEXTCALLBACK = reinterpret_cast<char16_t*>(static_cast<std::intptr_t>(-1));
struct TOOLINFO {
    UINT cbSize = sizeof(TOOLINFO);
    UINT uFlags = 0;
    HWND hwnd;
    UINT_PTR uId = 0;
    RECT rect;
    HINSTANCE hinst;
    char16_t* lpszText = nullptr;
    LPARAM lParam = 0;
};
struct NMTTDISPINFO {
    NMHDR hdr;
    char16_t* lpszText = nullptr;
    char16_t szText[80] = {};
    HINSTANCE hinst;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};
inline constexpr UINT TTN_GETDISPINFO = 0u - 530u;
inline constexpr UINT TTN_NEEDTEXTW = TTN_GETDISPINFO;
inline constexpr UINT TTN_NEEDTEXTA = 0u - 520u;
inline constexpr UINT TTN_SHOW = 0u - 521u;
inline constexpr UINT TTN_POP = 0u - 522u;

}  // namespace pennaro
