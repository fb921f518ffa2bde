#pragma once
// Menus: menu bars and popup menus with their items (strings, separators,
// popups, owner-drawn items), item states, a window's menu bar and its
// system menu. Items are found by command (searching popups depth first)
// or by position. A menu handle names a menu until DestroyMenu; a popup
// belongs to the menu holding it and is destroyed with it (DeleteMenu),
// unless taken out first (RemoveMenu).
//
// A top-level window with a menu bar has a kMenuBarHeight band between its
// caption and its client area (hit test HTMENU).
#include <string>

#include "platform/ui/Bitmaps.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_BITMAP = 0x0004;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_DEFAULT = 0x1000;
inline constexpr UINT MF_RIGHTJUSTIFY = 0x4000;

inline constexpr UINT MFT_STRING = MF_STRING;
inline constexpr UINT MFT_BITMAP = MF_BITMAP;
inline constexpr UINT MFT_MENUBARBREAK = MF_MENUBARBREAK;
inline constexpr UINT MFT_MENUBREAK = MF_MENUBREAK;
inline constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
inline constexpr UINT MFT_RADIOCHECK = 0x0200;
inline constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
inline constexpr UINT MFT_RIGHTJUSTIFY = MF_RIGHTJUSTIFY;
inline constexpr UINT MFS_ENABLED = 0x0000;
inline constexpr UINT MFS_UNCHECKED = 0x0000;
inline constexpr UINT MFS_GRAYED = 0x0003;
inline constexpr UINT MFS_DISABLED = MFS_GRAYED;
inline constexpr UINT MFS_CHECKED = MF_CHECKED;
inline constexpr UINT MFS_HILITE = MF_HILITE;
inline constexpr UINT MFS_DEFAULT = MF_DEFAULT;

inline constexpr UINT MIIM_STATE = 0x0001;
inline constexpr UINT MIIM_ID = 0x0002;
inline constexpr UINT MIIM_SUBMENU = 0x0004;
inline constexpr UINT MIIM_CHECKMARKS = 0x0008;  // hbmpChecked, hbmpUnchecked
inline constexpr UINT MIIM_TYPE = 0x0010;
inline constexpr UINT MIIM_DATA = 0x0020;
inline constexpr UINT MIIM_STRING = 0x0040;
inline constexpr UINT MIIM_BITMAP = 0x0080;  // hbmpItem
inline constexpr UINT MIIM_FTYPE = 0x0100;

// System menu commands.
inline constexpr UINT SC_SIZE = 0xF000;
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_RESTORE = 0xF120;

inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;

inline constexpr LONG kMenuBarHeight = 20;
inline constexpr LRESULT HTMENU = 5;

struct MENUITEMINFO {
    UINT cbSize = sizeof(MENUITEMINFO);
    UINT fMask = 0;
    UINT fType = 0;   // MFT_*
    UINT fState = 0;  // MFS_*
    UINT wID = 0;
    HMENU hSubMenu;
    // Drawn by the layer in the check-mark column of a text item, as its
    // state is checked or not; the menu does not own them.
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData = 0;
    // MIIM_STRING / MIIM_TYPE with MFT_STRING: in, the text; out, a buffer
    // of `cch` characters (null: `cch` receives the length).
    char16_t* dwTypeData = nullptr;
    UINT cch = 0;
    // Drawn beside the text of a text item (in the check-mark column when
    // no check-mark bitmap is shown there); not owned.
    HBITMAP hbmpItem;
};

// Sets an item's check-mark bitmaps (MF_BYCOMMAND or MF_BYPOSITION in
// `flags`); null ones draw nothing.
BOOL SetMenuItemBitmaps(HMENU menu, UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked);

HMENU CreateMenu();       // a menu bar
HMENU CreatePopupMenu();  // a popup
// Destroys the menu and its popups. FALSE for an unknown handle.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// `flags`: MF_STRING (with `text`), MF_SEPARATOR, MF_POPUP (`idOrPopup` is
// the popup's handle: the menu takes it over), MF_OWNERDRAW (`text` is
// ignored; `itemData` is kept), with the state flags MF_CHECKED,
// MF_GRAYED, MF_DISABLED. A popup cannot be put in two menus or in itself.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char16_t* text,
                ULONG_PTR itemData = 0);
// Before the item named by `item` (MF_BYCOMMAND / MF_BYPOSITION in
// `flags`); by position, -1 or the count appends.
BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, const char16_t* text,
                ULONG_PTR itemData = 0);
// Replaces the item (a popup it held is destroyed unless it stays).
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, const char16_t* text,
                ULONG_PTR itemData = 0);
// Takes the item out; a popup it held is destroyed.
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
// Takes the item out; a popup it held lives on.
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);

int GetMenuItemCount(HMENU menu);  // -1 for an unknown handle
// The command of the item at `position`; 0 for a separator, -1 (as UINT)
// for a popup or no item.
UINT GetMenuItemID(HMENU menu, int position);
// The item's MF_* flags; for a popup, MF_POPUP and its item count in the
// high byte of the low word; -1 (as UINT) when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies the text (cut to fit, NUL-terminated); answers its length; with a
// null buffer answers the whole length. 0 when there is no such item.
int GetMenuString(HMENU menu, UINT item, char16_t* buffer, int bufferChars, UINT flags);
std::u16string GetMenuText(HMENU menu, UINT item, UINT flags);  // the whole text
HMENU GetSubMenu(HMENU menu, int position);
// Answer the previous state (MF_CHECKED / MF_UNCHECKED, or MF_ENABLED /
// MF_GRAYED / MF_DISABLED), -1 (as DWORD/BOOL) when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// Checks `check` with a radio mark and unchecks the others of first..last.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info);
BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info);

// A top-level window's menu bar. The window's frame grows by the bar (the
// client area shrinks, WM_SIZE tells it). The previous bar is not destroyed.
BOOL SetMenu(HWND window, HMENU menu);
HMENU GetMenu(HWND window);
// Records the bar as it stands now (what a display would show): one line
// per item, its text ("-" for a separator) with " [grayed]",
// " [disabled]", " [checked]" marks. SetMenu records it too.
BOOL DrawMenuBar(HWND window);

// The window's own copy of the system menu (restore, move, size, minimise,
// maximise, a separator, close), made on first use; `revert` drops the
// copy and answers null.
HMENU GetSystemMenu(HWND window, BOOL revert);

// The size of a check mark: 13 x 13 (low word: width, high word: height).
LONG GetMenuCheckMarkDimensions();

}  // namespace pennaro
