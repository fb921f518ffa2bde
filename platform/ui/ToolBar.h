#pragma once
// The tool bar ("ToolbarWindow32"): a row (or rows) of buttons with images
// from image lists and optional text labels. A click sends WM_COMMAND to
// the owner (the parent, or the window TB_SETPARENT names); the arrow of a
// drop-down button sends TBN_DROPDOWN with the button's rectangle instead.
//
// Sizes are fixed so that a test computes them by hand. With the bitmap
// size B (16 x 15 until TB_SETBITMAPSIZE) and the font's line height H:
// - a button without a label is B + (kToolButtonPadX, kToolButtonPadY);
// - with labels under the images (buttons with strings, without
//   TBSTYLE_LIST), every button is as wide as the widest label +
//   kToolLabelPadX (at least the width without a label) and
//   B.cy + kToolButtonPadY + H + kToolLabelPadY high;
// - with TBSTYLE_LIST the label stands right of the image: a button shown
//   with its text is B.cx + kToolButtonPadX + its label + kToolLabelPadX
//   wide and max(B.cy + pad, H + pad) high;
// - TB_SETBUTTONSIZE sets the least button size; a drop-down button (with
//   TBSTYLE_EX_DRAWDDARROWS, or BTNS_WHOLEDROPDOWN) is kToolDropDownWidth
//   wider; a separator is its iBitmap wide (kToolSeparatorWidth when 0) and
//   a hidden button takes no room.
// Buttons run left to right from (0, 0); TBSTATE_WRAP ends a row after the
// button (a separator ending a row adds its width to the row's height).
#include <cstdint>

#include "platform/registry/Registry.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ImageLists.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

inline constexpr const char16_t* kToolBarClassName = u"ToolbarWindow32";

// The 20-byte button record of the 32-bit programs, field for field: a
// pointer the program keeps in dwData goes through ToolBarDataHandle.
struct TBBUTTON {
    int iBitmap = 0;
    int idCommand = 0;
    BYTE fsState = 0;
    BYTE fsStyle = 0;
    BYTE bReserved[2] = {0, 0};
    DWORD dwData = 0;
    int iString = -1;  // an index into the bar's strings (-1: none)
};
static_assert(sizeof(TBBUTTON) == 20);

// A 32-bit handle for a 64-bit value kept in dwData (0 stands for 0).
DWORD ToolBarDataHandle(ULONG_PTR value);
ULONG_PTR ToolBarDataValue(DWORD handle);
void ReleaseToolBarDataHandle(DWORD handle);

inline constexpr BYTE TBSTATE_CHECKED = 0x01;
inline constexpr BYTE TBSTATE_PRESSED = 0x02;
inline constexpr BYTE TBSTATE_ENABLED = 0x04;
inline constexpr BYTE TBSTATE_HIDDEN = 0x08;
inline constexpr BYTE TBSTATE_INDETERMINATE = 0x10;
inline constexpr BYTE TBSTATE_WRAP = 0x20;
inline constexpr BYTE BTNS_BUTTON = 0x00;
inline constexpr BYTE BTNS_SEP = 0x01;
inline constexpr BYTE BTNS_CHECK = 0x02;
inline constexpr BYTE BTNS_GROUP = 0x04;
inline constexpr BYTE BTNS_CHECKGROUP = BTNS_GROUP | BTNS_CHECK;
inline constexpr BYTE BTNS_DROPDOWN = 0x08;
inline constexpr BYTE BTNS_AUTOSIZE = 0x10;
inline constexpr BYTE BTNS_NOPREFIX = 0x20;
inline constexpr BYTE BTNS_SHOWTEXT = 0x40;
inline constexpr BYTE BTNS_WHOLEDROPDOWN = 0x80;
inline constexpr BYTE TBSTYLE_BUTTON = BTNS_BUTTON;
inline constexpr BYTE TBSTYLE_SEP = BTNS_SEP;
inline constexpr BYTE TBSTYLE_CHECK = BTNS_CHECK;
inline constexpr BYTE TBSTYLE_GROUP = BTNS_GROUP;
inline constexpr BYTE TBSTYLE_DROPDOWN = BTNS_DROPDOWN;
// Window styles.
inline constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
inline constexpr DWORD TBSTYLE_WRAPABLE = 0x0200;
inline constexpr DWORD TBSTYLE_ALTDRAG = 0x0400;
inline constexpr DWORD TBSTYLE_FLAT = 0x0800;
inline constexpr DWORD TBSTYLE_LIST = 0x1000;
inline constexpr DWORD TBSTYLE_CUSTOMERASE = 0x2000;
inline constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;
// Extended styles.
inline constexpr DWORD TBSTYLE_EX_DRAWDDARROWS = 0x0001;
inline constexpr DWORD TBSTYLE_EX_MIXEDBUTTONS = 0x0008;
inline constexpr DWORD TBSTYLE_EX_HIDECLIPPEDBUTTONS = 0x0010;

inline constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;
inline constexpr UINT TB_CHECKBUTTON = WM_USER + 2;
inline constexpr UINT TB_PRESSBUTTON = WM_USER + 3;
inline constexpr UINT TB_HIDEBUTTON = WM_USER + 4;
inline constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
inline constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;
inline constexpr UINT TB_ISBUTTONHIDDEN = WM_USER + 12;
inline constexpr UINT TB_SETSTATE = WM_USER + 17;
inline constexpr UINT TB_GETSTATE = WM_USER + 18;
inline constexpr UINT TB_ADDBUTTONS = WM_USER + 20;
inline constexpr UINT TB_INSERTBUTTON = WM_USER + 21;
inline constexpr UINT TB_DELETEBUTTON = WM_USER + 22;
inline constexpr UINT TB_GETBUTTON = WM_USER + 23;
inline constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
inline constexpr UINT TB_COMMANDTOINDEX = WM_USER + 25;
inline constexpr UINT TB_SAVERESTORE = WM_USER + 26;
inline constexpr UINT TB_CUSTOMIZE = WM_USER + 27;
inline constexpr UINT TB_ADDSTRING = WM_USER + 28;
inline constexpr UINT TB_GETITEMRECT = WM_USER + 29;
inline constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
inline constexpr UINT TB_SETBUTTONSIZE = WM_USER + 31;
inline constexpr UINT TB_SETBITMAPSIZE = WM_USER + 32;
inline constexpr UINT TB_AUTOSIZE = WM_USER + 33;
inline constexpr UINT TB_GETTOOLTIPS = WM_USER + 35;
inline constexpr UINT TB_SETPARENT = WM_USER + 37;
inline constexpr UINT TB_SETROWS = WM_USER + 39;
inline constexpr UINT TB_GETROWS = WM_USER + 40;
inline constexpr UINT TB_SETCMDID = WM_USER + 42;
inline constexpr UINT TB_CHANGEBITMAP = WM_USER + 43;
inline constexpr UINT TB_GETBITMAP = WM_USER + 44;
// The room before the first button of each row (wParam, pixels).
inline constexpr UINT TB_SETINDENT = WM_USER + 47;
inline constexpr UINT TB_SETIMAGELIST = WM_USER + 48;
inline constexpr UINT TB_GETIMAGELIST = WM_USER + 49;
inline constexpr UINT TB_SETHOTIMAGELIST = WM_USER + 52;
inline constexpr UINT TB_GETHOTIMAGELIST = WM_USER + 53;
inline constexpr UINT TB_SETSTYLE = WM_USER + 56;
inline constexpr UINT TB_GETSTYLE = WM_USER + 57;
inline constexpr UINT TB_GETBUTTONSIZE = WM_USER + 58;
inline constexpr UINT TB_SETEXTENDEDSTYLE = WM_USER + 84;
inline constexpr UINT TB_GETEXTENDEDSTYLE = WM_USER + 85;
inline constexpr UINT TB_GETBUTTONTEXT = WM_USER + 75;  // wide
inline constexpr UINT CCM_SETVERSION = 0x2007;
inline constexpr UINT CCM_GETVERSION = 0x2008;

inline constexpr int kToolButtonPadX = 7;
inline constexpr int kToolButtonPadY = 7;
inline constexpr int kToolLabelPadX = 8;
inline constexpr int kToolLabelPadY = 2;
inline constexpr int kToolDropDownWidth = 11;
inline constexpr int kToolSeparatorWidth = 8;
inline constexpr int kToolDefaultBitmapWidth = 16;
inline constexpr int kToolDefaultBitmapHeight = 15;

// Notifications (WM_NOTIFY to the owner).
struct NMTOOLBAR {
    NMHDR hdr;
    int iItem = 0;
    TBBUTTON tbButton;
    int cchText = 0;
    char16_t* pszText = nullptr;
    RECT rcButton;
};
// TBN_GETBUTTONINFOA's form, with a narrow text.
struct NMTOOLBARA {
    NMHDR hdr;
    int iItem = 0;
    TBBUTTON tbButton;
    int cchText = 0;
    char* pszText = nullptr;
    RECT rcButton;
};
// TB_SAVERESTORE's lParam: where the arrangement is kept.
struct TBSAVEPARAMS {
    HKEY hkr;
    const char16_t* pszSubKey = nullptr;
    const char16_t* pszValueName = nullptr;
};
inline constexpr UINT TBN_FIRST = 0u - 700u;
inline constexpr UINT TBN_GETBUTTONINFOA = TBN_FIRST - 0;
inline constexpr UINT TBN_BEGINDRAG = TBN_FIRST - 1;
inline constexpr UINT TBN_ENDDRAG = TBN_FIRST - 2;
inline constexpr UINT TBN_BEGINADJUST = TBN_FIRST - 3;
inline constexpr UINT TBN_ENDADJUST = TBN_FIRST - 4;
inline constexpr UINT TBN_RESET = TBN_FIRST - 5;
inline constexpr UINT TBN_QUERYINSERT = TBN_FIRST - 6;
inline constexpr UINT TBN_QUERYDELETE = TBN_FIRST - 7;
inline constexpr UINT TBN_TOOLBARCHANGE = TBN_FIRST - 8;
inline constexpr UINT TBN_CUSTHELP = TBN_FIRST - 9;
inline constexpr UINT TBN_DROPDOWN = TBN_FIRST - 10;
inline constexpr UINT TBN_GETBUTTONINFOW = TBN_FIRST - 20;
inline constexpr LRESULT TBDDRET_DEFAULT = 0;

namespace ui_detail {
LRESULT ToolBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}  // namespace ui_detail

}  // namespace pennaro
