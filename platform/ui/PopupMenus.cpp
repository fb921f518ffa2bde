/*
 * Runs a menu from opening to a choice or a cancel, for popup menus at a point and for a window's
 * menu bar or system menu. An entry point puts a tracking record on its stack, publishes it in a
 * per-thread pointer, opens the first level and enters a modal loop that feeds keys, characters
 * and mouse messages to the handlers. Open menus form a stack, root first, and keyboard input goes
 * to the innermost one. Opening a level runs in a fixed order: notify the owner, measure, place,
 * create the window, push the level, show it. Handlers don't deliver the command; they record it
 * and mark the tracking ended, and the entry point posts or returns it once the windows are gone.
 */
#include "platform/ui/PopupMenus.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/sync/LastError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Blits.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/ModalLoops.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"

namespace pennaro {
namespace {

// Where a popup's items lie: each item's rectangle in the menu window's
// client area (for a menu bar's level, none), and the window's size.
struct MenuLayout {
    // In the last column the right edge is the largest LONG until ShowMenuWindow puts in the real
    // one.
    std::vector<RECT> items;
    // One entry per column, not per item; the first is false, because item 0 starts no further
    // column.
    std::vector<bool> barBefore;  // a column started with MF_MENUBARBREAK: a bar is drawn left of it
    SIZE size{0, 0};
};

// One open menu of the stack. Items are named by position throughout, and -1 in `selected` means
// that nothing is highlighted.
struct Level {
    HMENU menu;
    // Null for the level of a menu bar, which RedrawItems then skips and OpenSubmenu takes as the
    // sign to place the popup below the bar.
    HWND window;
    int selected = -1;
    MenuLayout layout;
};

// State of one tracked menu. It lives on the stack of TrackPopupMenuEx or TrackMenuBar, so
// `current` must be cleared before that call returns.
struct Tracking {
    HWND owner;
    bool bar = false;     // level 0 is the owner's menu bar (no window of its own)
    bool system = false;  // the system menu: its commands come as WM_SYSCOMMAND
    UINT flags = 0;
    // Root first, innermost last. Adding a level can move the elements, so a Level reference taken
    // before PushLevel must not be used after it.
    std::vector<Level> levels;
    // Ends the loop at its next test. An owner's message handler can set it through EndMenu, which
    // is why code that has just sent a message or opened a popup tests it again.
    bool ended = false;
    // Command id of the choice; 0 stands for none, so an item whose id is 0 ends the menu as if it
    // had been cancelled.
    UINT chosen = 0;
};

// Per thread, so each thread can track one menu of its own; a second one on the same thread is
// refused while this is set.
thread_local Tracking* current = nullptr;

bool Notifies(const Tracking& t) { return !(t.flags & TPM_NONOTIFY); }

bool IsSeparator(HMENU menu, int position) {
    return (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR) != 0;
}

bool IsPopupItem(HMENU menu, int position) { return static_cast<bool>(GetSubMenu(menu, position)); }

bool IsEnabled(HMENU menu, int position) {
    return !(GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED));
}


// The same stock font that Paint and RedrawItems select, so that measured widths fit the drawn
// text.
LOGFONTW MenuFont() { return FontRecord(GetStockFont(DEFAULT_GUI_FONT)); }

// Text width plus 16 pixels of padding. OpenSubmenu adds these widths up to find where a bar item
// begins.
LONG BarItemWidth(HMENU bar, int position) {
    const std::u16string text = GetMenuText(bar, static_cast<UINT>(position), MF_BYPOSITION);
    return font_metrics::TextWidth(MenuFont(), text) + 16;
}

// From the item's type: a popup's state holds its item count where
// MF_OWNERDRAW would be.
bool IsOwnerDrawn(HMENU menu, int position) {
    MENUITEMINFO info;
    info.fMask = MIIM_FTYPE;
    return GetMenuItemInfo(menu, static_cast<UINT>(position), TRUE, &info) && (info.fType & MFT_OWNERDRAW) != 0;
}

// The application's own value for the item, passed on in WM_MEASUREITEM and WM_DRAWITEM; 0 when
// the item can't be queried.
ULONG_PTR ItemData(HMENU menu, int position) {
    MENUITEMINFO info;
    info.fMask = MIIM_DATA;
    return GetMenuItemInfo(menu, static_cast<UINT>(position), TRUE, &info) ? info.dwItemData : 0;
}

// The bitmap the layer draws in a text item's check-mark column: the
// check-mark bitmap of its state, else its item bitmap; null for none.
HBITMAP ColumnBitmap(HMENU menu, int position) {
    MENUITEMINFO info;
    info.fMask = MIIM_CHECKMARKS | MIIM_BITMAP | MIIM_STATE;
    if (!GetMenuItemInfo(menu, static_cast<UINT>(position), TRUE, &info)) return {};
    const HBITMAP mark = (info.fState & MF_CHECKED) ? info.hbmpChecked : info.hbmpUnchecked;
    return mark ? mark : info.hbmpItem;
}

// A null or unreadable bitmap counts as 0 by 0, which adds nothing to the measurements and makes
// PaintItem skip the copy.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP b;
    if (!bitmap || !GetObject(bitmap, sizeof b, &b)) return SIZE{0, 0};
    return SIZE{b.bmWidth, b.bmHeight};
}

// A text item's bitmaps: the widest and tallest of them widen and heighten
// its check-mark column.
SIZE ColumnBitmapsSize(HMENU menu, int position) {
    MENUITEMINFO info;
    info.fMask = MIIM_CHECKMARKS | MIIM_BITMAP;
    if (!GetMenuItemInfo(menu, static_cast<UINT>(position), TRUE, &info)) return SIZE{0, 0};
    SIZE size{0, 0};
    // Takes in the bitmaps of both check states, not just the one showing, so checking an item
    // does not change its size.
    for (HBITMAP b : {info.hbmpChecked, info.hbmpUnchecked, info.hbmpItem}) {
        const SIZE s = BitmapSize(b);
        size.cx = std::max(size.cx, s.cx);
        size.cy = std::max(size.cy, s.cy);
    }
    return size;
}

// The item's size: an owner-drawn one as its owner measures it
// (WM_MEASUREITEM) plus the check-mark column, any other from its text.
SIZE MeasureItem(HWND owner, HMENU menu, int position) {
    // Tested before the separator case, as in PaintItem, so an owner-drawn separator is also
    // measured and drawn by its owner.
    if (IsOwnerDrawn(menu, position)) {
        MEASUREITEMSTRUCT measure;
        measure.CtlType = ODT_MENU;
        measure.itemID = GetMenuItemID(menu, position);
        // Set beforehand so that an owner that fills in only the width gets the normal item
        // height.
        measure.itemHeight = static_cast<UINT>(kMenuItemHeight);
        measure.itemData = ItemData(menu, position);
        SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
        return SIZE{static_cast<LONG>(measure.itemWidth) + kMenuCheckColumn, static_cast<LONG>(measure.itemHeight)};
    }
    // No width of its own: a separator takes that of its column.
    if (IsSeparator(menu, position)) return SIZE{0, kMenuSeparatorHeight};
    const LOGFONTW font = MenuFont();
    const std::u16string text = GetMenuText(menu, static_cast<UINT>(position), MF_BYPOSITION);
    const std::size_t tab = text.find(u'\t');
    const SIZE bitmaps = ColumnBitmapsSize(menu, position);
    // Only the part of a bitmap that exceeds the normal check-mark column adds width. Without a
    // tab, `tab` is npos and the whole text is measured.
    LONG w = font_metrics::TextWidth(font, std::u16string_view(text).substr(0, tab)) + 40 +
             std::max<LONG>(0, bitmaps.cx - kMenuCheckColumn);
    // Text after a tab is a second, right-aligned part, set off by 20 pixels. With parts 60 and 30
    // wide and no wide bitmap, the item needs 60 + 40 + 30 + 20 = 150.
    if (tab != std::u16string::npos) w += font_metrics::TextWidth(font, std::u16string_view(text).substr(tab + 1)) + 20;
    return SIZE{w, std::max<LONG>(kMenuItemHeight, bitmaps.cy + 2)};
}

// Measures every item and lays them out in columns: an item with
// MF_MENUBREAK or MF_MENUBARBREAK starts a new one (the latter with a bar
// before it). A popup is at least 80 wide; items start 2 pixels in.
MenuLayout LayOut(HWND owner, HMENU menu) {
    // Works in two passes, since a column's width is known only after its last item is measured.
    // The first assigns items to columns and collects widths and heights, the second turns them
    // into rectangles. Columns 100 and 60 wide without a bar start at 2 and 102, and the window is
    // 160 wide.
    MenuLayout layout;
    const int count = GetMenuItemCount(menu);
    std::vector<SIZE> sizes;
    std::vector<int> columnOf;
    std::vector<LONG> columnWidths{0};
    std::vector<LONG> columnHeights{0};
    layout.barBefore.push_back(false);
    for (int i = 0; i < count; ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        // A break on the first item is ignored; it would leave an empty column in front.
        if (i > 0 && (state & (MF_MENUBREAK | MF_MENUBARBREAK))) {
            columnWidths.push_back(0);
            columnHeights.push_back(0);
            layout.barBefore.push_back((state & MF_MENUBARBREAK) != 0);
        }
        sizes.push_back(MeasureItem(owner, menu, i));
        columnOf.push_back(static_cast<int>(columnWidths.size()) - 1);
        columnWidths.back() = std::max(columnWidths.back(), sizes.back().cx);
        columnHeights.back() += sizes.back().cy;
    }
    LONG width = 0;
    for (std::size_t c = 0; c < columnWidths.size(); ++c) width += columnWidths[c] + (layout.barBefore[c] ? kMenuBarBreakWidth : 0);
    // The 4 is a margin of 2 pixels above and 2 below. The lists start with one column of height
    // 0, so a menu without items still has a maximum to take and comes out 80 by 4.
    layout.size = SIZE{std::max<LONG>(80, width), 4 + *std::max_element(columnHeights.begin(), columnHeights.end())};
    // The last column reaches the window's right edge (StretchLastColumn).
    std::vector<LONG> lefts;
    LONG left = 2;
    for (std::size_t c = 0; c < columnWidths.size(); ++c) {
        if (layout.barBefore[c]) left += kMenuBarBreakWidth;
        lefts.push_back(left);
        left += columnWidths[c];
    }
    std::vector<LONG> tops(columnWidths.size(), 2);
    for (int i = 0; i < count; ++i) {
        const std::size_t c = static_cast<std::size_t>(columnOf[static_cast<std::size_t>(i)]);
        // The last column's edge depends on the client width, which isn't known before the window
        // exists; the largest LONG marks it for ShowMenuWindow to replace.
        const LONG right = c + 1 < columnWidths.size() ? lefts[c] + columnWidths[c] : std::numeric_limits<LONG>::max();
        const LONG top = tops[c];
        tops[c] += sizes[static_cast<std::size_t>(i)].cy;
        layout.items.push_back(RECT{lefts[c], top, right, tops[c]});
    }
    return layout;
}

// The item under a point of the menu window's client area, or -1.
int ItemAt(const Level& level, POINT p) {
    // Right and bottom edges are excluded, so a point on the border of two items belongs to just
    // one. A separator gives -1 like an empty spot, so it is neither highlighted nor chosen, and
    // so does a bar's level, which has no rectangles.
    for (std::size_t i = 0; i < level.layout.items.size(); ++i) {
        const RECT& r = level.layout.items[i];
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
            return IsSeparator(level.menu, static_cast<int>(i)) ? -1 : static_cast<int>(i);
    }
    return -1;
}

// The letter after the first single '&', with A to Z made lower case, or 0 for none. A doubled '&'
// is a literal one and is stepped over: "R&&D &Log" gives 'l'. A '&' at the very end has no letter
// after it and is ignored.
char16_t MnemonicOf(const std::u16string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        char16_t c = text[i + 1];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        return c;
    }
    return 0;
}

// Finds the open level that a menu window belongs to; null when nothing is tracked or the window
// is not in the stack. The pointer holds only until the stack changes.
Level* LevelOf(HWND window) {
    if (!current) return nullptr;
    const auto level = std::find_if(current->levels.begin(), current->levels.end(),
                                    [window](const Level& l) { return l.window == window; });
    return level == current->levels.end() ? nullptr : &*level;
}

// The owner draws an owner-drawn item (WM_DRAWITEM): the whole of it, or
// only the change of its highlight. hwndItem carries the menu's handle.
void OwnerDrawItem(const Level& level, HDC dc, int position, UINT action) {
    const UINT state = GetMenuState(level.menu, static_cast<UINT>(position), MF_BYPOSITION);
    DRAWITEMSTRUCT draw;
    draw.CtlType = ODT_MENU;
    draw.itemID = GetMenuItemID(level.menu, position);
    draw.itemAction = action;
    // The highlight comes from `level.selected`, not from the menu's own state, so Select must
    // store the new position before it redraws.
    draw.itemState = (position == level.selected ? ODS_SELECTED : 0) | (state & MF_GRAYED ? ODS_GRAYED : 0) |
                     (state & MF_DISABLED ? ODS_DISABLED : 0) | (state & MF_CHECKED ? ODS_CHECKED : 0);
    draw.hwndItem = HWND{level.menu.Value()};
    draw.hDC = dc;
    draw.rcItem = level.layout.items[static_cast<std::size_t>(position)];
    draw.itemData = ItemData(level.menu, position);
    SendMessage(current->owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
}

// Draws one item for a full paint as well as for a highlight change. The caller must have selected
// the menu font and a transparent background into `dc`; the item's rectangle must already have its
// final right edge.
void PaintItem(const Level& level, HDC dc, int i, UINT action) {
    const RECT& item = level.layout.items[static_cast<std::size_t>(i)];
    if (IsOwnerDrawn(level.menu, i)) {
        OwnerDrawItem(level, dc, i, action);
        return;
    }
    if (IsSeparator(level.menu, i)) {
        const LONG middle = (item.top + item.bottom) / 2;
        MoveToEx(dc, item.left + 2, middle, nullptr);
        LineTo(dc, item.right - 2, middle);
        return;
    }
    // Filling the whole item first removes the old highlight and text, which the transparent text
    // drawing would leave behind.
    FillRect(dc, &item, GetSysColorBrush(i == level.selected ? COLOR_HIGHLIGHT : COLOR_3DFACE));
    // The disabled colour goes before the highlight colour: a highlighted disabled item shows grey
    // text on the highlight.
    SetTextColor(dc, GetSysColor(!IsEnabled(level.menu, i) ? COLOR_GRAYTEXT
                                 : i == level.selected ? COLOR_HIGHLIGHTTEXT
                                                       : COLOR_WINDOWTEXT));
    // The check-mark column's bitmap, centred in it.
    const HBITMAP bitmap = ColumnBitmap(level.menu, i);
    // The same widening that MeasureItem allowed for, so the label keeps the width it was measured
    // with.
    const LONG column = std::max<LONG>(kMenuCheckColumn, ColumnBitmapsSize(level.menu, i).cx);
    if (const SIZE size = BitmapSize(bitmap); size.cx > 0) {
        const HDC source = CreateCompatibleDC(dc);
        const HBITMAP previous = SelectObject(source, bitmap);
        // In a column of 24 a bitmap 16 wide is inset by (24 - 16) / 2 = 4, after the 2 pixels of
        // margin.
        BitBlt(dc, item.left + 2 + (column - size.cx) / 2, (item.top + item.bottom - size.cy) / 2, size.cx, size.cy,
               source, 0, 0, SRCCOPY);
        // The bitmap belongs to the menu item and outlives this context, so it is taken out before
        // the context is deleted.
        SelectObject(source, previous);
        DeleteDC(source);
    }
    const std::u16string text = GetMenuText(level.menu, static_cast<UINT>(i), MF_BYPOSITION);
    const std::size_t tab = text.find(u'\t');
    // Both parts of the text use this one rectangle, the first aligned left and the part after the
    // tab aligned right.
    RECT label{item.left + 2 + column, item.top, item.right - 8, item.bottom};
    const std::u16string left = text.substr(0, tab);
    DrawText(dc, left.c_str(), static_cast<int>(left.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (tab != std::u16string::npos) {
        const std::u16string right = text.substr(tab + 1);
        DrawText(dc, right.c_str(), static_cast<int>(right.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
}

// Draws nothing for a window that is not in the stack yet, so a level has to be pushed before its
// window is shown.
void Paint(HWND window, HDC dc) {
    const Level* level = LevelOf(window);
    if (!level) return;
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    const HFONT previous = SelectObject(dc, GetStockFont(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < level->layout.items.size(); ++i) {
        PaintItem(*level, dc, static_cast<int>(i), ODA_DRAWENTIRE);
    }
    // The bars between columns begun with MF_MENUBARBREAK.
    for (std::size_t i = 1; i < level->layout.items.size(); ++i) {
        // Such an item heads its column, so its left edge marks the column's start, and the line
        // goes in the middle of the gap LayOut left before it. Item 0 is passed over, as it is
        // there.
        if (!(GetMenuState(level->menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_MENUBARBREAK)) continue;
        const LONG x = level->layout.items[i].left - kMenuBarBreakWidth / 2;
        MoveToEx(dc, x, client.top + 2, nullptr);
        LineTo(dc, x, client.bottom - 2);
    }
    SelectObject(dc, previous);
}

// Draws the items whose highlight changed: an owner-drawn one is told only
// of the change (ODA_SELECT).
void RedrawItems(const Level& level, std::initializer_list<int> positions) {
    // A menu bar's level has no window, so a change of its highlight draws nothing here.
    if (!level.window || !IsWindowVisible(level.window)) return;
    const HDC dc = GetDC(level.window);
    // Same font and background mode as in Paint, because PaintItem sets neither.
    const HFONT previous = SelectObject(dc, GetStockFont(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (int position : positions)
        if (position >= 0 && static_cast<std::size_t>(position) < level.layout.items.size())
            PaintItem(level, dc, position, ODA_SELECT);
    SelectObject(dc, previous);
    ReleaseDC(level.window, dc);
}

void Choose(Tracking& t, HMENU menu, int position);
void OpenSubmenu(Tracking& t, int position);

// Only painting and activation are handled here; keys and mouse input are taken by the loop in
// RunTracking.
LRESULT MenuWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint validates the area even when Paint finds no level to draw; otherwise
            // WM_PAINT would keep coming.
            const HDC dc = BeginPaint(window, &paint);
            Paint(window, dc);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_MOUSEACTIVATE:
            // A click in the menu must not take activation away from the owner's window.
            return MA_NOACTIVATE;
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void RegisterMenuWindowClass() {
    // The class is registered once per process, even when several threads open their first menu at
    // the same time.
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEX wc;
        wc.lpfnWndProc = MenuWindowProcedure;
        wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
        wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
        wc.lpszClassName = kMenuWindowClassName;
        RegisterClassEx(&wc);
    });
}

// Where a menu of `size` goes for a point, the alignment flags and the
// area it must not cover, kept on the screen.
RECT Place(SIZE size, int x, int y, UINT flags, const RECT* exclude) {
    // Applies alignment, then moves off the excluded area, then clamps to the screen. At x = 1850
    // on a screen 1920 wide, a left-aligned menu 200 wide is moved to 1720. Because the clamp
    // comes last, staying on the screen wins over keeping clear of the excluded area.
    LONG left = x;
    LONG top = y;
    if (flags & TPM_CENTERALIGN) left -= size.cx / 2;
    else if (flags & TPM_RIGHTALIGN) left -= size.cx;
    if (flags & TPM_VCENTERALIGN) top -= size.cy / 2;
    else if (flags & TPM_BOTTOMALIGN) top -= size.cy;
    const LONG screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const LONG screenHeight = GetSystemMetrics(SM_CYSCREEN);
    auto overlaps = [&](LONG l, LONG t) {
        // Edges that merely touch do not count as overlap, so a menu may sit directly against the
        // excluded area.
        return exclude && l < exclude->right && l + size.cx > exclude->left && t < exclude->bottom &&
               t + size.cy > exclude->top;
    };
    if (overlaps(left, top)) {
        // With TPM_VERTICAL the menu goes below the excluded area, or above it if the screen ends
        // first; otherwise it goes to the right, or else to the left.
        if (flags & TPM_VERTICAL) {
            top = exclude->bottom;
            if (top + size.cy > screenHeight) top = exclude->top - size.cy;
        } else {
            left = exclude->right;
            if (left + size.cx > screenWidth) left = exclude->left - size.cx;
        }
    }
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow; a
    // menu larger than the screen then starts at 0.
    left = std::clamp<LONG>(left, 0, std::max<LONG>(screenWidth - size.cx, 0));
    top = std::clamp<LONG>(top, 0, std::max<LONG>(screenHeight - size.cy, 0));
    return RECT{left, top, left + size.cx, top + size.cy};
}

// The menu's window (not shown yet), its last column's items reaching 2 pixels short of
// the client area's right edge.
HWND ShowMenuWindow(MenuLayout& layout, const RECT& at) {
    RegisterMenuWindowClass();
    const HWND window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuWindowClassName, u"",
                                       WS_POPUP | WS_BORDER, at.left, at.top, at.right - at.left,
                                       at.bottom - at.top, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    if (!window) return window;
    RECT client;
    // The border takes part of the window's width, so the right edge comes from the client area
    // and not from `at`.
    GetClientRect(window, &client);
    for (RECT& item : layout.items)
        if (item.right == std::numeric_limits<LONG>::max()) item.right = client.right - 2;
    return window;
}

// Opens a level: its window shows drawn (owner-drawn items are drawn before
// any key reaches the menu).
void PushLevel(Tracking& t, HMENU menu, HWND window, MenuLayout layout) {
    // Pushed before the window is shown, because Paint looks the level up by its window and would
    // draw nothing without it.
    t.levels.push_back(Level{menu, window, -1, std::move(layout)});
    if (!window) return;
    // Shows the window without activating it, so the owner stays active.
    ShowWindow(window, SW_SHOWNA);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

// Has to come before LayOut, since the owner may add, remove or change items in answer to this
// message. The owner may also end the menu from it.
void InitPopup(Tracking& t, HMENU menu, int position) {
    if (Notifies(t)) SendMessage(t.owner, WM_INITMENUPOPUP, menu.Value(), static_cast<LPARAM>(position & 0xFFFF));
}

void Select(Tracking& t, std::size_t levelIndex, int position) {
    Level& level = t.levels[levelIndex];
    // Repeated mouse moves within one item stop here, without a redraw or another WM_MENUSELECT.
    if (level.selected == position) return;
    const int previous = level.selected;
    // Stored before redrawing: PaintItem compares positions with it, so the previous item loses
    // its highlight and the new one gains it.
    level.selected = position;
    RedrawItems(level, {previous, position});
    if (!Notifies(t) || position < 0) return;
    const UINT state = GetMenuState(level.menu, static_cast<UINT>(position), MF_BYPOSITION);
    const bool popup = IsPopupItem(level.menu, position);
    // A popup item is reported by its position, any other by its command id.
    const UINT id = popup ? static_cast<UINT>(position) : GetMenuItemID(level.menu, position);
    const UINT flags = (state & 0xFF & ~0u) | MF_HILITE | (popup ? MF_POPUP : 0);
    // Flags go in the high word, id or position in the low word: a plain enabled item with id
    // 0x0102 gives 0x00800102, where 0x80 is MF_HILITE.
    SendMessage(t.owner, WM_MENUSELECT, (WPARAM{flags & 0xFFFF} << 16) | (id & 0xFFFF),
                static_cast<LPARAM>(level.menu.Value()));
}

// Closes levels from the innermost outwards until `from` are left: 1 keeps just the root or the
// bar, 0 closes everything, and a value at or above the current depth changes nothing.
void CloseLevelsFrom(Tracking& t, std::size_t from) {
    while (t.levels.size() > from) {
        if (t.levels.back().window) DestroyWindow(t.levels.back().window);
        t.levels.pop_back();
    }
}

void OpenSubmenu(Tracking& t, int position) {
    // Works on the innermost level, so callers holding an outer one must close the deeper levels
    // first.
    Level& parent = t.levels.back();
    const HMENU sub = GetSubMenu(parent.menu, position);
    // Returns without opening a level for a plain or disabled item; callers compare the number of
    // levels to find out.
    if (!sub || !IsEnabled(parent.menu, position)) return;
    Select(t, t.levels.size() - 1, position);
    InitPopup(t, sub, position);
    // The owner may have ended the menu while answering; no window is created then.
    if (t.ended) return;
    MenuLayout layout = LayOut(t.owner, sub);
    const SIZE size = layout.size;
    RECT at;
    if (!parent.window) {
        // Below the bar item: the bar lies just above the client area.
        POINT origin{0, 0};
        ClientToScreen(t.owner, &origin);
        LONG left = origin.x;
        // With items 46 and 50 wide in front, the popup for position 2 starts 96 pixels right of
        // the client area's left edge.
        for (int i = 0; i < position; ++i) left += BarItemWidth(parent.menu, i);
        at = Place(size, left, origin.y, 0, nullptr);
    } else {
        RECT parentRect;
        GetWindowRect(parent.window, &parentRect);
        const LONG top = parentRect.top + parent.layout.items[static_cast<std::size_t>(position)].top;
        // Starts at the parent's right edge, level with the item. Without room there, Place shifts
        // it left over the parent.
        at = Place(size, parentRect.right, top, 0, nullptr);
    }
    const HWND window = ShowMenuWindow(layout, at);
    PushLevel(t, sub, window, std::move(layout));
}

// Records the choice and ends the tracking; the entry point delivers it later. A disabled item
// beeps and leaves the menu open.
void Choose(Tracking& t, HMENU menu, int position) {
    if (IsSeparator(menu, position)) return;
    if (!IsEnabled(menu, position)) {
        MessageBeep(0);
        return;
    }
    t.chosen = GetMenuItemID(menu, position);
    t.ended = true;
}

// The next selectable item after `from` in `step` direction, wrapping.
int NextItem(HMENU menu, int from, int step) {
    const int count = GetMenuItemCount(menu);
    if (count <= 0) return -1;
    int at = from;
    // Tries each position at most once, so a menu of separators alone gives -1. Disabled items are
    // not skipped. A negative `from` starts at the first or last item; going back from 0 among 5
    // items gives (0 - 1 + 5) % 5 = 4.
    for (int i = 0; i < count; ++i) {
        at = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
        if (!IsSeparator(menu, at)) return at;
    }
    return -1;
}

// Left and Right along the bar: from the bar itself, or from an open popup
// (whose highlighted item opens no further popup with Right).
bool MoveAlongBar(Tracking& t, UINT key) {
    // FALSE leaves the key to HandleKey. That applies with a second popup open as well, where Left
    // closes one level instead of moving along the bar.
    if (!t.bar || (key != VK_LEFT && key != VK_RIGHT) || t.levels.size() > 2) return false;
    const Level& inner = t.levels.back();
    if (t.levels.size() == 2 && key == VK_RIGHT && inner.selected >= 0 && IsPopupItem(inner.menu, inner.selected))
        return false;
    // Noted before the popup closes; `inner` refers to the level removed by the next line and must
    // not be used after it.
    const bool reopen = t.levels.size() == 2;
    CloseLevelsFrom(t, 1);
    const int next = NextItem(t.levels[0].menu, t.levels[0].selected, key == VK_RIGHT ? 1 : -1);
    Select(t, 0, next);
    // An open popup stays open in effect: the neighbour's popup takes its place with its first
    // item highlighted.
    if (reopen && next >= 0 && IsPopupItem(t.levels[0].menu, next)) {
        OpenSubmenu(t, next);
        if (!t.ended && t.levels.size() > 1) Select(t, 1, NextItem(t.levels.back().menu, -1, 1));
    }
    return true;
}

void HandleKey(Tracking& t, UINT key) {
    if (MoveAlongBar(t, key)) return;
    // On the bar itself Down does what Return does, so it opens the highlighted item's popup.
    if (t.bar && t.levels.size() == 1 && key == VK_DOWN) key = VK_RETURN;
    Level& level = t.levels.back();
    const std::size_t index = t.levels.size() - 1;
    switch (key) {
        case VK_DOWN:
        case VK_UP:
            Select(t, index, NextItem(level.menu, level.selected, key == VK_DOWN ? 1 : -1));
            return;
        case VK_RIGHT:
            if (level.selected >= 0 && IsPopupItem(level.menu, level.selected)) {
                OpenSubmenu(t, level.selected);
                // The level count tells whether the popup opened. `level` may have moved by now,
                // so the new level is fetched from the stack.
                if (!t.ended && t.levels.size() > index + 1) Select(t, index + 1, NextItem(t.levels.back().menu, -1, 1));
            }
            return;
        case VK_LEFT:
            if (t.levels.size() > 1) CloseLevelsFrom(t, t.levels.size() - 1);
            return;
        case VK_RETURN:
            if (level.selected < 0) return;
            if (IsPopupItem(level.menu, level.selected)) {
                OpenSubmenu(t, level.selected);
                if (!t.ended && t.levels.size() > index + 1) Select(t, index + 1, NextItem(t.levels.back().menu, -1, 1));
            } else {
                Choose(t, level.menu, level.selected);
            }
            return;
        case VK_ESCAPE:
            // Escape closes one popup at a time; at the root it ends the menu with nothing chosen.
            if (t.levels.size() > 1) CloseLevelsFrom(t, t.levels.size() - 1);
            else t.ended = true;
            return;
        default:
            break;
    }
}

// Looks for the mnemonic in the innermost menu only, and the first match wins when two items share
// a letter. A popup opens, any other item is chosen at once, and a letter without a match beeps.
void HandleCharacter(Tracking& t, char16_t c) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    Level& level = t.levels.back();
    const std::size_t index = t.levels.size() - 1;
    for (int i = 0; i < GetMenuItemCount(level.menu); ++i) {
        if (IsSeparator(level.menu, i)) continue;
        if (MnemonicOf(GetMenuText(level.menu, static_cast<UINT>(i), MF_BYPOSITION)) != c) continue;
        if (IsPopupItem(level.menu, i)) {
            OpenSubmenu(t, i);
            if (!t.ended && t.levels.size() > index + 1) Select(t, index + 1, NextItem(t.levels.back().menu, -1, 1));
        } else {
            Select(t, index, i);
            Choose(t, level.menu, i);
        }
        return;
    }
    MessageBeep(0);
}

// Mouse input while tracking: over a menu window it highlights and chooses;
// a press elsewhere cancels.
void HandleMouse(Tracking& t, const MSG& msg) {
    // One past the last level stands for "over no menu window".
    std::size_t levelIndex = t.levels.size();
    for (std::size_t i = 0; i < t.levels.size(); ++i)
        if (t.levels[i].window == msg.hwnd) levelIndex = i;
    const bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                       msg.message == WM_NCLBUTTONDOWN || msg.message == WM_NCRBUTTONDOWN;
    if (levelIndex == t.levels.size()) {
        // Moves and releases outside the menus are ignored, so letting go of the button that
        // opened the menu doesn't cancel it.
        if (press) t.ended = true;
        return;
    }
    // The casts to short keep the sign: a low word of 0xFFFE is -2, not 65534.
    const POINT p{static_cast<short>(msg.lParam & 0xFFFF), static_cast<short>((msg.lParam >> 16) & 0xFFFF)};
    const HMENU menu = t.levels[levelIndex].menu;
    const int item = ItemAt(t.levels[levelIndex], p);
    if (msg.message == WM_MOUSEMOVE) {
        // Moving onto an item closes the levels below it; popups open on release, not on hovering.
        // Over a separator or the margin the highlight and open popups stay as they are.
        if (item >= 0) {
            CloseLevelsFrom(t, levelIndex + 1);
            Select(t, levelIndex, item);
        }
        return;
    }
    // The right button chooses only when the caller passed TPM_RIGHTBUTTON.
    const bool release = msg.message == WM_LBUTTONUP || (msg.message == WM_RBUTTONUP && (t.flags & TPM_RIGHTBUTTON));
    if (!release || item < 0) return;
    CloseLevelsFrom(t, levelIndex + 1);
    Select(t, levelIndex, item);
    if (IsPopupItem(menu, item)) OpenSubmenu(t, item);
    else Choose(t, menu, item);
}

// Finds `command` under `menu`: the positions of the popups leading to it
// and its own position.
bool PathTo(HMENU menu, UINT command, std::vector<int>& path) {
    // Searches depth first and stops at the first match. Popup items are entered, never matched
    // themselves. A command at position 1 of the popup at 3 inside the popup at 0 gives {0, 3, 1};
    // a failed search leaves `path` as it was.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (const HMENU sub = GetSubMenu(menu, i)) {
            path.push_back(i);
            if (PathTo(sub, command, path)) return true;
            path.pop_back();
        } else if (!IsSeparator(menu, i) && GetMenuItemID(menu, i) == command) {
            path.push_back(i);
            return true;
        }
    }
    return false;
}

// The loop of a tracked menu, until it is chosen from or cancelled; the
// menu's windows are gone afterwards.
void RunTracking(Tracking& t, HMENU menu) {
    const HWND owner = t.owner;
    ModalRequest request;
    request.kind = ModalKind::PopupMenu;
    request.window = owner;
    request.menu = menu;
    // Taken once, so WM_ENTERIDLE names the level that was innermost when the loop began, even
    // after others open. At least one level must have been pushed by now.
    const HWND idleWindow = t.levels.back().window;
    const ui_detail::ModalEnd end = ui_detail::RunModalLoop(
        [&] { return t.ended; },
        [&](MSG& msg) {
            switch (msg.message) {
                case WM_KEYDOWN:
                case WM_SYSKEYDOWN:
                    HandleKey(t, static_cast<UINT>(msg.wParam));
                    if (msg.wParam != VK_UP && msg.wParam != VK_DOWN && msg.wParam != VK_LEFT &&
                        msg.wParam != VK_RIGHT && msg.wParam != VK_RETURN && msg.wParam != VK_ESCAPE)
                        TranslateMessage(&msg);  // letters come back as characters
                    return true;
                case WM_CHAR:
                case WM_SYSCHAR:
                    // Space and control characters are dropped here, so they don't beep as unknown
                    // mnemonics.
                    if (msg.wParam > u' ') HandleCharacter(t, static_cast<char16_t>(msg.wParam));
                    return true;
                case WM_KEYUP:
                case WM_SYSKEYUP:
                    // Key releases are kept from the window that has the focus, which did not get
                    // the presses either.
                    return true;
                case WM_MOUSEMOVE:
                case WM_LBUTTONDOWN:
                case WM_LBUTTONUP:
                case WM_RBUTTONDOWN:
                case WM_RBUTTONUP:
                case WM_NCLBUTTONDOWN:
                case WM_NCRBUTTONDOWN:
                    HandleMouse(t, msg);
                    return true;
                default:
                    return false;
            }
        },
        [&] {
            if (Notifies(t)) SendMessage(owner, WM_ENTERIDLE, MSGF_MENU, static_cast<LPARAM>(idleWindow.Value()));
            // Tested after the message, since the owner may choose a command or end the menu while
            // handling WM_ENTERIDLE.
            if (t.ended) return true;
            return ui_detail::AnswerIdleLoop(request);
        });
    // When the loop stops for another reason than `ended`, a recorded choice is dropped and no
    // command goes out.
    if (end != ui_detail::ModalEnd::Ended) t.chosen = 0;
    CloseLevelsFrom(t, 0);
}

}  // namespace

// With TPM_RETURNCMD the result is the chosen id, or 0 when cancelled; otherwise it is TRUE for a
// cancelled menu too, and the choice arrives as WM_COMMAND.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params) {
    if (!IsMenu(menu) || !IsWindow(owner)) {
        SetLastError(IsMenu(menu) ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (current) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    Tracking t;
    t.owner = owner;
    t.flags = flags;
    // Set before the first message goes out, so that EndMenu already works from the owner's
    // handlers.
    current = &t;
    // Clears the pointer on every way out, exceptions included, before `t` itself is destroyed.
    struct Reset {
        ~Reset() { current = nullptr; }
    } reset;

    if (Notifies(t)) SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
    InitPopup(t, menu, 0);
    MenuLayout layout = LayOut(owner, menu);
    const RECT at = Place(layout.size, x, y, flags, params ? &params->rcExclude : nullptr);
    const HWND window = ShowMenuWindow(layout, at);
    PushLevel(t, menu, window, std::move(layout));

    RunTracking(t, menu);
    if (Notifies(t)) {
        // Flags of 0xFFFF with a null menu tell the owner that the menu has closed.
        SendMessage(owner, WM_MENUSELECT, WPARAM{0xFFFF} << 16, 0);
        SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
    }
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(t.chosen);
    // Posted rather than sent, so the owner handles the command after this call has returned.
    if (t.chosen) PostMessage(owner, WM_COMMAND, t.chosen & 0xFFFF, 0);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

// Only marks the calling thread's menu as ended and drops its choice; the windows close when the
// tracking code next gets control.
BOOL EndMenu() {
    if (!current) return FALSE;
    current->ended = true;
    current->chosen = 0;
    return TRUE;
}

// Picks a command in the open menu as a user would, opening each popup on the way so that the
// owner gets the usual messages. Command 0 is refused because it means "nothing chosen". FALSE for
// a disabled item or popup; levels opened up to there stay open.
BOOL ChooseMenuCommand(UINT command) {
    if (!current || current->levels.empty() || command == 0) return FALSE;
    Tracking& t = *current;
    std::vector<int> path;
    if (!PathTo(t.levels.front().menu, command, path)) return FALSE;
    // The path counts from the root, so popups already open are closed first.
    CloseLevelsFrom(t, 1);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (!IsEnabled(t.levels.back().menu, path[i])) return FALSE;
        OpenSubmenu(t, path[i]);
        // The owner ended the menu while a popup was opening; there is nothing left to choose.
        if (t.ended) return TRUE;
    }
    const HMENU menu = t.levels.back().menu;
    if (!IsEnabled(menu, path.back())) return FALSE;
    Select(t, t.levels.size() - 1, path.back());
    Choose(t, menu, path.back());
    return TRUE;
}

// `key` decides the start: a space opens the system menu, a letter opens the bar item with that
// mnemonic, and 0 just highlights the first bar item. Flags stay 0, so the owner gets all
// notifications.
BOOL TrackMenuBar(HWND window, char16_t key) {
    const HWND top = GetAncestor(window, GA_ROOT);
    if (!top || current) return FALSE;
    if (key >= u'A' && key <= u'Z') key = static_cast<char16_t>(key - u'A' + u'a');
    const bool system = key == u' ';
    const HMENU menu = system ? GetSystemMenu(top, FALSE) : GetMenu(top);
    if (!menu || GetMenuItemCount(menu) <= 0) return FALSE;
    int start = -1;
    // Looked up before any message is sent: an unknown letter beeps and the owner never sees a
    // menu loop begin.
    if (!system && key != 0) {
        for (int i = 0; i < GetMenuItemCount(menu) && start < 0; ++i)
            if (!IsSeparator(menu, i) && MnemonicOf(GetMenuText(menu, static_cast<UINT>(i), MF_BYPOSITION)) == key)
                start = i;
        if (start < 0) {
            MessageBeep(0);
            return FALSE;
        }
    }
    Tracking t;
    t.owner = top;
    t.bar = !system;
    t.system = system;
    current = &t;
    struct Reset {
        ~Reset() { current = nullptr; }
    } reset;
    SendMessage(top, WM_ENTERMENULOOP, FALSE, 0);
    SendMessage(top, WM_INITMENU, menu.Value(), 0);
    if (system) {
        InitPopup(t, menu, 0);
        RECT frame;
        GetWindowRect(top, &frame);
        MenuLayout layout = LayOut(top, menu);
        const RECT at = Place(layout.size, frame.left, frame.top + 20, 0, nullptr);
        const HWND window = ShowMenuWindow(layout, at);
        PushLevel(t, menu, window, std::move(layout));
        Select(t, 0, NextItem(menu, -1, 1));
    } else {
        // The bar's level has neither window nor rectangles; it exists so that keys and popups
        // have a parent to work from.
        t.levels.push_back(Level{menu, HWND{}, -1, MenuLayout{}});
        if (start >= 0) {
            // Does nothing for a bar item without a popup; such an item is chosen directly below.
            OpenSubmenu(t, start);
            if (!t.ended && t.levels.size() > 1) Select(t, 1, NextItem(t.levels.back().menu, -1, 1));
            else if (!IsPopupItem(menu, start)) Choose(t, menu, start);
        } else {
            Select(t, 0, NextItem(menu, -1, 1));
        }
    }
    // A direct choice or an owner ending the menu early skips the loop, so the levels that
    // RunTracking would close are closed here.
    if (!t.ended) RunTracking(t, menu);
    else CloseLevelsFrom(t, 0);
    SendMessage(top, WM_MENUSELECT, WPARAM{0xFFFF} << 16, 0);
    SendMessage(top, WM_EXITMENULOOP, FALSE, 0);
    if (t.chosen) PostMessage(top, t.system ? WM_SYSCOMMAND : WM_COMMAND, t.chosen & 0xFFFF, 0);
    return TRUE;
}

// The innermost menu window; null when nothing is tracked or when just the bar itself is active.
HWND TrackedMenuWindow() {
    if (!current || current->levels.empty()) return {};
    return current->levels.back().window;
}

}  // namespace pennaro
