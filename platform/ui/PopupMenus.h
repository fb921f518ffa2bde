#pragma once
// Tracking popup menus: the menu shows at a point and a nested loop runs
// until the user chooses an item or cancels. The owner hears
// WM_ENTERMENULOOP, WM_INITMENUPOPUP for each popup before it shows,
// WM_MENUSELECT as the highlight moves, WM_EXITMENULOOP at the end, and
// then (posted) WM_COMMAND with the item chosen, unless TPM_RETURNCMD asks
// for the command as the answer. TPM_NONOTIFY sends none of these.
//
// Keys go to the menu while it is tracked: arrows move the highlight (Right
// opens a popup item, Left closes the innermost popup), Enter chooses, Esc
// closes a level, a letter chooses (or opens) the item whose mnemonic it
// is. A click on an item chooses it; a click elsewhere cancels. Owner-drawn
// items are tracked like the others (see below for how they are drawn).
#include "platform/ui/Menus.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_HORIZONTAL = 0x0000;
inline constexpr UINT TPM_VERTICAL = 0x0040;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_MENUCHAR = 0x0120;
inline constexpr UINT WM_UNINITMENUPOPUP = 0x0125;
inline constexpr UINT WM_ENTERMENULOOP = 0x0211;
inline constexpr UINT WM_EXITMENULOOP = 0x0212;
inline constexpr const char16_t* kMenuWindowClassName = u"#32768";
inline constexpr UINT SC_KEYMENU = 0xF100;

// The popup item's height and a separator's, in pixels.
inline constexpr LONG kMenuItemHeight = 18;
inline constexpr LONG kMenuSeparatorHeight = 9;
// Owner-drawn items: before a popup shows, its owner gets WM_MEASUREITEM
// (CtlType ODT_MENU, the item's id and data; itemHeight starts at
// kMenuItemHeight) for each; the item is as high as measured and as wide as
// measured plus the check-mark column. Then WM_DRAWITEM (ODT_MENU, hwndItem
// holding the menu's handle value, the item's rectangle in the popup's
// client area) with ODA_DRAWENTIRE when the popup paints, and ODA_SELECT
// when the highlight moves onto or off it; the states are ODS_SELECTED,
// ODS_GRAYED, ODS_DISABLED and ODS_CHECKED.
//
// Columns: an item with MF_MENUBREAK or MF_MENUBARBREAK begins a new
// column (the latter kMenuBarBreakWidth further on, with a line between);
// a column is as wide as its widest item, the popup at least 80 wide.
inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr LONG kMenuCheckColumn = 16;
inline constexpr LONG kMenuBarBreakWidth = 4;

struct TPMPARAMS {
    UINT cbSize = sizeof(TPMPARAMS);
    RECT rcExclude;  // screen area the menu must not cover
};

// With TPM_RETURNCMD: the command chosen, 0 when cancelled. Without: TRUE
// when the menu was tracked (chosen or cancelled), FALSE when it could not
// be (no such popup, no owner, a menu already tracked on this thread).
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);

// Tracks the menu bar of `window`'s top-level window from the keyboard, as
// DefWindowProc does for WM_SYSCOMMAND SC_KEYMENU (Alt or F10 alone, or
// Alt with a letter): `key` 0 highlights the first item of the bar, a
// letter opens the bar item it is the mnemonic of (nothing happens when none
// is), a space opens the system menu. Left and Right move along the bar.
// The owner hears WM_ENTERMENULOOP (FALSE), WM_INITMENU, then as above; a
// command of the system menu comes as WM_SYSCOMMAND, any other as
// WM_COMMAND (both posted). FALSE when nothing was tracked.
BOOL TrackMenuBar(HWND window, char16_t key);

// Ends the menu tracked on the calling thread as cancelled. FALSE when none is.
BOOL EndMenu();
// Chooses `command` in the menu tracked on the calling thread, as a user
// would: the popups on its way open (WM_INITMENUPOPUP), the item is
// highlighted (WM_MENUSELECT) and chosen. FALSE when the menu has no such
// item or it is grayed or disabled.
BOOL ChooseMenuCommand(UINT command);
// The window showing the innermost open popup of the tracked menu (null
// when none is tracked), and the menu's screen rectangle.
HWND TrackedMenuWindow();

}  // namespace pennaro
