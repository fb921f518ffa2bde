// The list view in report and list modes.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro::ui_detail {
namespace {

constexpr int kStateImage = 16;
// A press turns into a drag once the pointer is more than this many pixels away on either axis:
// from x = 10, a move to 14 does nothing and a move to 15 starts the drag.
constexpr int kDragDistance = 4;

// With callback set, text stays empty and CellText asks the parent for the string each time it is
// needed.
struct Cell {
    std::u16string text;
    bool callback = false;
};

struct Item {
    // Starts with one cell, and no code here removes cell 0, so cells[0] can be read without a
    // check. The vector may be shorter than the number of columns; CellText reads a missing cell
    // as empty text.
    std::vector<Cell> cells{1};  // the label, then the sub-items
    int image = 0;
    UINT state = 0;
    LPARAM data = 0;
};

// What one list view window keeps between messages. The columns are not here: the header child
// owns their number, widths and positions. The selection, the focus and the check marks live in
// the state bits of each item, so they move with the item when the list is sorted. top, mark and
// pressed are item indices, and -1 in mark or pressed means none.
struct ListViewState {
    std::vector<Item> items;
    HWND header;
    DWORD extended = 0;
    HIMAGELIST normal, small, stateImages;
    HFONT font;
    int top = 0;
    int mark = -1;  // where a Shift range starts
    int pressed = -1;
    POINT pressPoint{};
    bool dragSent = false;
};

using ListViews = ControlStates<ListViewState>;

DWORD Mode(HWND window) { return WindowStyle(window) & LVS_TYPEMASK; }
int Count(const ListViewState& s) { return static_cast<int>(s.items.size()); }
int LineHeight(const ListViewState& s) { return font_metrics::Metrics(FontRecord(ControlFont(s.font))).tmHeight; }

// Worked out on each call, so a new font or image list takes effect without any cached height to
// refresh. With a line of 15, images 16 high give 17 and images 32 high give 33.
int RowHeight(const ListViewState& s) {
    int width = 0, height = 0;
    const int line = LineHeight(s) + 2;
    if (s.small && ImageList_GetIconSize(s.small, &width, &height)) return std::max(line, height + 1);
    return line;
}

// Must agree with the height CreateHeader gives the child window, or the first row would overlap
// the header or leave a gap below it.
int HeaderHeight(HWND window, const ListViewState& s) {
    if (Mode(window) != LVS_REPORT || (WindowStyle(window) & LVS_NOCOLUMNHEADER)) return 0;
    return LineHeight(s) + 6;
}

int ColumnCount(const ListViewState& s) { return s.header ? static_cast<int>(SendMessage(s.header, HDM_GETITEMCOUNT, 0, 0)) : 0; }

RECT ColumnRect(const ListViewState& s, int column) {
    RECT r{};
    if (s.header) SendMessage(s.header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
    return r;
}

// Takes the rightmost edge of the columns. Without columns it is 0, so in report mode the row
// rectangles have no width and HitTest finds no item.
int ColumnsWidth(const ListViewState& s) {
    int width = 0;
    for (int c = 0; c < ColumnCount(s); ++c) width = std::max<int>(width, ColumnRect(s, c).right);
    return width;
}

int ClientHeight(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return client.bottom;
}

// Counts whole rows: a client height of 200 with a header of 21 and rows of 17 gives 179 / 17 =
// 10. The minimum of 1 also keeps the division and the remainder in RowRect defined when the
// window is lower than one row.
int PerPage(HWND window, const ListViewState& s) {
    return std::max(1, (ClientHeight(window) - HeaderHeight(window, s)) / RowHeight(s));
}

bool HasStateImage(const ListViewState& s) { return (s.extended & LVS_EX_CHECKBOXES) || s.stateImages; }

// The text of a cell, asked of the parent when it is a callback.
std::u16string CellText(HWND window, ListViewState& s, int index, int column) {
    // The index is not checked here, so callers must pass an existing item.
    Item& item = s.items[index];
    if (column >= static_cast<int>(item.cells.size())) return u"";
    if (!item.cells[column].callback) return item.cells[column].text;
    // The parent may write into this buffer or point pszText at a string of its own, which must be
    // null-terminated. Either way the text is copied into the result before the buffer goes out of
    // scope.
    char16_t buffer[260] = {};
    NMLVDISPINFO info;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = index;
    info.item.iSubItem = column;
    info.item.pszText = buffer;
    info.item.cchTextMax = 260;
    info.item.lParam = item.data;
    SendNotify(window, LVN_GETDISPINFO, info);
    // A parent that sets no pointer, or hands the callback marker back, gets an empty cell. The
    // marker is not a real string and must not be read as one.
    if (!info.item.pszText || info.item.pszText == LPSTR_TEXTCALLBACK) return u"";
    buffer[259] = 0;
    return info.item.pszText;
}

// Measures every label, so each callback label costs one LVN_GETDISPINFO per call. In list mode
// RowRect comes through here for every rectangle it works out.
int ListColumnWidth(HWND window, ListViewState& s) {
    const LOGFONTW font = FontRecord(ControlFont(s.font));
    LONG widest = 0;
    for (int i = 0; i < Count(s); ++i) widest = std::max(widest, font_metrics::TextWidth(font, CellText(window, s, i, 0)));
    return static_cast<int>(widest) + 20;
}

// In list mode with 10 rows per column, rows of 17 and top 0, item 23 lands in column 2 at y = 3 *
// 17 = 51. In report mode with a header of 21 and top 2, item 5 lies at y = 21 + 3 * 17 = 72.
// Items above top get a y above the first row.
RECT RowRect(HWND window, ListViewState& s, int index) {
    const int row = RowHeight(s);
    if (Mode(window) == LVS_LIST) {
        const int perColumn = PerPage(window, s);
        const int width = ListColumnWidth(window, s);
        const int column = (index - s.top) / perColumn;
        const int y = ((index - s.top) % perColumn) * row;
        return RECT{column * width, y, column * width + width, y + row};
    }
    const int y = HeaderHeight(window, s) + (index - s.top) * row;
    return RECT{0, y, ColumnsWidth(s), y + row};
}

// A part of an item's first cell: the state image, the small image, the label.
RECT PartRect(HWND window, ListViewState& s, int index, int code) {
    RECT row = RowRect(window, s, index);
    // The parts belong to the first column alone, so in report mode the label ends where that
    // column ends. With check boxes, small images 16 wide and a first column ending at 120, the
    // icon spans 16 to 32 and the label 32 to 120.
    if (Mode(window) == LVS_REPORT) row.right = ColumnRect(s, 0).right;
    if (code == LVIR_BOUNDS) return RowRect(window, s, index);
    int x = row.left + (HasStateImage(s) ? kStateImage : 0);
    int width = 0, height = 0;
    // Without a small image list the icon rectangle has no width, so no point can be inside it and
    // the label starts right after the state image.
    const int image = s.small && ImageList_GetIconSize(s.small, &width, &height) ? width : 0;
    if (code == LVIR_ICON) return RECT{x, row.top, x + image, row.bottom};
    x += image;
    if (code == LVIR_LABEL) return RECT{x, row.top, row.right, row.bottom};
    // LVIR_SELECTBOUNDS: the icon and the label (the row with full-row selection).
    if (s.extended & LVS_EX_FULLROWSELECT) return RowRect(window, s, index);
    return RECT{row.left + (HasStateImage(s) ? kStateImage : 0), row.top, row.right, row.bottom};
}

// Right and bottom edges are outside, so a point on the border of two rows belongs to the lower
// one and never to both.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The item, its sub-item and the part under a client point.
// `anyColumn`: a point over a sub-item counts as on the item (sub-item hit
// testing, full-row selection).
int HitTest(HWND window, ListViewState& s, POINT point, UINT& flags, int& column, bool anyColumn = false) {
    // Both outputs are set before the search, so a miss leaves LVHT_NOWHERE in flags.
    flags = LVHT_NOWHERE;
    column = 0;
    for (int i = s.top; i < Count(s); ++i) {
        const RECT row = RowRect(window, s, i);
        // In report mode the rows below would be out of sight too. In list mode each column starts
        // again at the top, so the search goes on to the columns further right.
        if (row.top >= ClientHeight(window)) break;
        if (!Inside(row, point)) continue;
        if (Mode(window) == LVS_REPORT)
            for (int c = 0; c < ColumnCount(s); ++c)
                if (point.x >= ColumnRect(s, c).left && point.x < ColumnRect(s, c).right) column = c;
        const RECT label = PartRect(window, s, i, LVIR_LABEL);
        const RECT icon = PartRect(window, s, i, LVIR_ICON);
        // The state image area is tested first, because the full-row rule in the last branch would
        // otherwise claim it for the label. A point over a sub-item, with neither anyColumn nor
        // full-row selection, matches no branch and counts as a miss; Press then treats it as a
        // click on empty space.
        if (HasStateImage(s) && point.x < row.left + kStateImage) flags = LVHT_ONITEMSTATEICON;
        else if (Inside(icon, point)) flags = LVHT_ONITEMICON;
        else if (Inside(label, point) || anyColumn || (s.extended & LVS_EX_FULLROWSELECT)) flags = LVHT_ONITEMLABEL;
        else return -1;
        return i;
    }
    return -1;
}

void RedrawRow(HWND window, ListViewState& s, int index) {
    const RECT r = RowRect(window, s, index);
    InvalidateRect(window, &r, TRUE);
}

// The one path of a state change; false when the parent refused it.
bool SetState(HWND window, ListViewState& s, int index, UINT state, UINT mask) {
    // An index out of range counts as a refusal, so callers may pass an index that came straight
    // from a message.
    if (index < 0 || index >= Count(s)) return false;
    const UINT old = s.items[index].state;
    // Bits outside the mask survive. Checking a selected, unchecked item: 0x1002 with state 0x2000
    // and mask 0xF000 becomes 0x2002.
    const UINT wanted = (old & ~mask) | (state & mask);
    // Nothing to change means no notifications, so a parent that sets the same state again from
    // its own handler does not start an endless exchange.
    if (wanted == old) return true;
    NMLISTVIEW change;
    change.iItem = index;
    change.uChanged = LVIF_STATE;
    change.uOldState = old;
    change.uNewState = wanted;
    change.lParam = s.items[index].data;
    if (SendNotify(window, LVN_ITEMCHANGING, change)) return false;
    // The parent's handler may have destroyed the window or deleted items. IsWindow has to be
    // asked first, because WM_NCDESTROY drops the state that s refers to.
    if (!IsWindow(window) || index >= Count(s)) return false;
    s.items[index].state = wanted;
    RedrawRow(window, s, index);
    // The parent had access to this struct during LVN_ITEMCHANGING and may have written to it, so
    // both states are filled in again.
    change.uOldState = old;
    change.uNewState = wanted;
    SendNotify(window, LVN_ITEMCHANGED, change);
    return true;
}

// Takes the focus from the other items before giving it to the new one, each step with its own
// notifications. An index of -1 just clears the focus.
void SetFocused(HWND window, ListViewState& s, int index) {
    for (int i = 0; i < Count(s); ++i)
        if (i != index && (s.items[i].state & LVIS_FOCUSED)) SetState(window, s, i, 0, LVIS_FOCUSED);
    if (index >= 0) SetState(window, s, index, LVIS_FOCUSED, LVIS_FOCUSED);
}

// The ends may come in either order: 5 and 2 select items 2 to 5. A negative first clears the
// whole selection. Deselecting comes before selecting, and items that already have the wanted
// state cause no notification.
void SelectOnly(HWND window, ListViewState& s, int first, int last) {
    for (int i = 0; i < Count(s); ++i) {
        const bool inside = i >= std::min(first, last) && i <= std::max(first, last) && first >= 0;
        if (!inside && (s.items[i].state & LVIS_SELECTED)) SetState(window, s, i, 0, LVIS_SELECTED);
    }
    if (first < 0) return;
    for (int i = std::min(first, last); i <= std::max(first, last); ++i) SetState(window, s, i, LVIS_SELECTED, LVIS_SELECTED);
}

// The state bits are the sole record of the focus, so it is searched for on each call; -1 means no
// item has it.
int Focused(const ListViewState& s) {
    for (int i = 0; i < Count(s); ++i)
        if (s.items[i].state & LVIS_FOCUSED) return i;
    return -1;
}

// Scrolls by the smallest amount that shows the item. With 10 rows per page and top 0, item 12
// sets top to 3, which shows items 3 to 12. Nothing is redrawn when the item is already in view.
void EnsureVisible(HWND window, ListViewState& s, int index) {
    if (index < 0 || index >= Count(s)) return;
    if (Mode(window) == LVS_LIST) return;  // the columns run sideways: nothing hidden below
    const int page = PerPage(window, s);
    if (index < s.top) s.top = index;
    else if (index >= s.top + page) s.top = index - page + 1;
    else return;
    InvalidateRect(window, nullptr, TRUE);
}

// Image 2 becomes 1, and anything else, 0 included, becomes 2. The change goes through SetState,
// so the parent can refuse it. The index must be valid.
void ToggleCheck(HWND window, ListViewState& s, int index) {
    const UINT image = (s.items[index].state & LVIS_STATEIMAGEMASK) >> 12;
    SetState(window, s, index, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

// Selection as a click or an arrow makes it.
void Choose(HWND window, ListViewState& s, int index, bool shift, bool control) {
    // With LVS_SINGLESEL the modifier keys are ignored, so a range can never be selected this way.
    const bool single = WindowStyle(window) & LVS_SINGLESEL;
    if (single || (!shift && !control)) {
        SelectOnly(window, s, index, index);
        s.mark = index;
    } else if (!shift) {
        // Ctrl: the item goes in or out of the selection.
        SetState(window, s, index, (s.items[index].state & LVIS_SELECTED) ^ LVIS_SELECTED, LVIS_SELECTED);
        s.mark = index;
    } else {
        // Shift leaves the mark where it is, so later Shift clicks grow from the same anchor. With
        // the mark at 4, Shift and item 8 select 4 to 8, and Shift and item 2 then select 2 to 4.
        // Ctrl with Shift adds the range and keeps what was selected outside it.
        if (s.mark < 0) s.mark = index;
        if (control) {
            for (int i = std::min(s.mark, index); i <= std::max(s.mark, index); ++i)
                SetState(window, s, i, LVIS_SELECTED, LVIS_SELECTED);
        } else {
            SelectOnly(window, s, s.mark, index);
        }
    }
    SetFocused(window, s, index);
    EnsureVisible(window, s, index);
}

LRESULT NotifyActivate(HWND window, UINT code, int index, int column, POINT point) {
    NMITEMACTIVATE activate;
    activate.iItem = index;
    activate.iSubItem = column;
    activate.ptAction = point;
    return SendNotify(window, code, activate);
}

// Handles button presses in a fixed order: take the focus, find the item, change the check mark or
// the selection, then notify. The parent's click handler therefore sees the new selection already
// in place.
void Press(HWND window, ListViewState& s, UINT message, WPARAM keys, POINT point) {
    if (GetFocus() != window) SetFocus(window);
    UINT flags = 0;
    int column = 0;
    const int index = HitTest(window, s, point, flags, column);
    const bool right = message == WM_RBUTTONDOWN;
    // A click on a check box leaves the selection and the focused item alone. The second press of
    // a double click takes this path as well, so two quick clicks switch the box twice.
    if (index >= 0 && flags == LVHT_ONITEMSTATEICON && (s.extended & LVS_EX_CHECKBOXES) && !right) {
        ToggleCheck(window, s, index);
    } else if (index >= 0) {
        // A right click on a selected item keeps the whole selection, so that a context menu can
        // act on all of it. On an unselected item it selects that item alone, whatever modifier
        // keys are held.
        if (!(right && (s.items[index].state & LVIS_SELECTED)))
            Choose(window, s, index, (keys & MK_SHIFT) && !right, (keys & MK_CONTROL) && !right);
    } else if (!(keys & (MK_SHIFT | MK_CONTROL))) {
        SelectOnly(window, s, -1, -1);
    }
    // A right press stores -1, so moving the mouse after it cannot begin a drag.
    s.pressed = right ? -1 : index;
    s.pressPoint = point;
    s.dragSent = false;
    if (message == WM_LBUTTONDBLCLK) NotifyActivate(window, NM_DBLCLK, index, column, point);
    else NotifyActivate(window, right ? NM_RCLICK : NM_CLICK, index, column, point);
}

void Key(HWND window, ListViewState& s, UINT key) {
    NMLVKEYDOWN down;
    down.wVKey = static_cast<WORD>(key);
    // The parent hears of each key before the list acts on it, and may change the items or close
    // the window in its handler. For that reason the focus and the count are read afterwards.
    SendNotify(window, LVN_KEYDOWN, down);
    // Leaving on an empty list also gives the clamp below a valid range, since Count(s) - 1 would
    // be -1.
    if (!IsWindow(window) || Count(s) == 0) return;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const int focused = Focused(s);
    int target;
    switch (key) {
        case VK_UP: target = focused < 0 ? 0 : focused - 1; break;
        case VK_DOWN: target = focused < 0 ? 0 : focused + 1; break;
        // Page keys move by one row less than a page. With 10 rows per page and the focus on item
        // 15, Page Up goes to 6 and Page Down to 24, before clamping.
        case VK_PRIOR: target = std::max(focused, 0) - PerPage(window, s) + 1; break;
        case VK_NEXT: target = std::max(focused, 0) + PerPage(window, s) - 1; break;
        case VK_HOME: target = 0; break;
        case VK_END: target = Count(s) - 1; break;
        // Space acts on the focused item and moves nothing. With check boxes it switches the check
        // mark; otherwise Ctrl switches the selection, and Space alone selects.
        case VK_SPACE:
            if (focused < 0) return;
            if (s.extended & LVS_EX_CHECKBOXES) ToggleCheck(window, s, focused);
            else if (control) SetState(window, s, focused, (s.items[focused].state & LVIS_SELECTED) ^ LVIS_SELECTED, LVIS_SELECTED);
            else SetState(window, s, focused, LVIS_SELECTED, LVIS_SELECTED);
            return;
        default: return;
    }
    // Up on the first item gives -1 and Down on the last gives Count(s); both stay on the item
    // they started from.
    target = std::clamp(target, 0, Count(s) - 1);
    // Ctrl with a movement key moves the focus without touching the selection or the mark, so Ctrl
    // and Space can then pick single items.
    if (control && !shift) {
        SetFocused(window, s, target);
        EnsureVisible(window, s, target);
        return;
    }
    Choose(window, s, target, shift, false);
}

// Fills in just the fields named in the mask. The caller must have checked out.iItem.
void CopyItemOut(HWND window, ListViewState& s, LVITEM& out) {
    Item& item = s.items[out.iItem];
    if ((out.mask & LVIF_TEXT) && out.pszText && out.cchTextMax > 0) {
        const std::u16string text = CellText(window, s, out.iItem, out.iSubItem);
        // Leaves room for the terminator: a buffer of 5 receives "Kitc" from "Kitchen".
        const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(out.cchTextMax - 1));
        std::copy_n(text.begin(), n, out.pszText);
        out.pszText[n] = 0;
    }
    if (out.mask & LVIF_IMAGE) out.iImage = item.image;
    if (out.mask & LVIF_PARAM) out.lParam = item.data;
    if (out.mask & LVIF_STATE) out.state = item.state & out.stateMask;
}

// Adds empty cells up to the column when the item has fewer. The callback marker is recognised by
// comparing the pointer and is never read as text; a null pointer stores empty text.
void SetCell(Item& item, int column, const char16_t* text) {
    if (column < 0) return;
    if (static_cast<int>(item.cells.size()) <= column) item.cells.resize(static_cast<std::size_t>(column) + 1);
    Cell& cell = item.cells[column];
    cell.callback = text == LPSTR_TEXTCALLBACK;
    cell.text = cell.callback || !text ? u"" : text;
}

LRESULT Insert(HWND window, ListViewState& s, const LVITEM& in) {
    Item item;
    if (in.mask & LVIF_TEXT) SetCell(item, 0, in.pszText);
    if (in.mask & LVIF_IMAGE) item.image = in.iImage;
    if (in.mask & LVIF_PARAM) item.data = in.lParam;
    // The focus bit is dropped, because a second focused item could otherwise slip in without
    // SetFocused taking the focus from the first. State bits given here are stored directly,
    // without LVN_ITEMCHANGING or LVN_ITEMCHANGED.
    if (in.mask & LVIF_STATE) item.state = in.state & in.stateMask & ~LVIS_FOCUSED;
    if ((s.extended & LVS_EX_CHECKBOXES) && !(item.state & LVIS_STATEIMAGEMASK)) item.state |= INDEXTOSTATEIMAGEMASK(1);
    // Past the end (32768, say) appends.
    int at = std::clamp(in.iItem, 0, Count(s));
    const DWORD style = WindowStyle(window);
    if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        // A sorting style overrides the requested position. The new item goes after equal labels
        // and case is ignored: "Beta" put into "alpha", "beta", "gamma" in ascending order gets
        // index 2. Stored text is compared, so callback labels count as empty. The scan relies on
        // the items being in order already.
        const std::u16string key = FoldCase(item.cells[0].text);
        at = 0;
        while (at < Count(s)) {
            const std::u16string other = FoldCase(s.items[at].cells[0].text);
            if ((style & LVS_SORTASCENDING) ? key < other : key > other) break;
            ++at;
        }
    }
    s.items.insert(s.items.begin() + at, std::move(item));
    // The mark belongs to an item, so it moves down with that item when something is inserted at
    // or above it.
    if (s.mark >= at) ++s.mark;
    InvalidateRect(window, nullptr, TRUE);
    NMLISTVIEW inserted;
    inserted.iItem = at;
    inserted.lParam = s.items[at].data;
    SendNotify(window, LVN_INSERTITEM, inserted);
    return at;
}

// Pass notify as false when the parent has answered LVN_DELETEALLITEMS with TRUE. The result is
// false when the index is out of range, or when the parent's handler removed the window or the
// item's index.
bool Delete(HWND window, ListViewState& s, int index, bool notify) {
    if (index < 0 || index >= Count(s)) return false;
    if (notify) {
        NMLISTVIEW gone;
        gone.iItem = index;
        gone.lParam = s.items[index].data;
        // Sent while the item is still in the list, so the parent can read it and release whatever
        // its lParam refers to.
        SendNotify(window, LVN_DELETEITEM, gone);
        if (!IsWindow(window) || index >= Count(s)) return false;
    }
    s.items.erase(s.items.begin() + index);
    if (s.mark > index) --s.mark;
    else if (s.mark == index) s.mark = -1;
    // Keeps top on an existing item: if top is 9 and 9 items remain, it becomes 8. An empty list
    // gets 0.
    s.top = std::clamp(s.top, 0, std::max(0, Count(s) - 1));
    InvalidateRect(window, nullptr, TRUE);
    return true;
}

void OwnerDraw(HWND window, HDC dc, ListViewState& s, int index, const RECT& row) {
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_LISTVIEW;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
    item.itemID = static_cast<UINT>(index);
    item.itemAction = ODA_DRAWENTIRE;
    // The focus is reported only while the window itself has it, which is one reason why
    // WM_SETFOCUS and WM_KILLFOCUS repaint the list.
    item.itemState = ((s.items[index].state & LVIS_SELECTED) ? ODS_SELECTED : 0u) |
                     ((s.items[index].state & LVIS_FOCUSED) && GetFocus() == window ? ODS_FOCUS : 0u);
    item.hwndItem = window;
    item.hDC = dc;
    item.rcItem = row;
    item.itemData = static_cast<ULONG_PTR>(s.items[index].data);
    SendMessage(GetParent(window), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

void Paint(HWND window, HDC dc, ListViewState& s) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    const HFONT previous = SelectObject(dc, ControlFont(s.font));
    SetBkMode(dc, TRANSPARENT);
    const bool report = Mode(window) == LVS_REPORT;
    const bool ownerDraw = report && (WindowStyle(window) & LVS_OWNERDRAWFIXED);
    for (int i = s.top; i < Count(s); ++i) {
        const RECT row = RowRect(window, s, i);
        // The first test ends report mode at the bottom edge, the second ends list mode at the
        // right edge.
        if (row.top >= client.bottom || row.left >= client.right) break;
        // The parent draws the entire row, so selection colours, check boxes, images, text and
        // grid lines are all skipped here.
        if (ownerDraw) {
            OwnerDraw(window, dc, s, i, row);
            continue;
        }
        const bool selected = s.items[i].state & LVIS_SELECTED;
        if (selected) {
            const RECT band = PartRect(window, s, i, LVIR_SELECTBOUNDS);
            FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        if (HasStateImage(s)) {
            // State images count from 1 and the image list from 0: state image 2 draws list image
            // 1, and 0 draws nothing. Without a state image list, any image above 0 draws a plain
            // box, and 2 adds the tick.
            const UINT image = (s.items[i].state & LVIS_STATEIMAGEMASK) >> 12;
            if (s.stateImages && image > 0) {
                ImageList_Draw(s.stateImages, static_cast<int>(image) - 1, dc, row.left, row.top, 0);
            } else if (image > 0) {
                RECT box{row.left + 2, row.top + 2, row.left + 14, row.top + 14};
                FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWTEXT));
                if (image == 2) {
                    MoveToEx(dc, box.left + 2, box.top + 6, nullptr);
                    LineTo(dc, box.left + 5, box.top + 9);
                    LineTo(dc, box.left + 10, box.top + 3);
                }
            }
        }
        if (s.small) {
            const RECT icon = PartRect(window, s, i, LVIR_ICON);
            ImageList_Draw(s.small, s.items[i].image, dc, icon.left, icon.top, 0);
        }
        const int columns = report ? std::max(1, ColumnCount(s)) : 1;
        for (int c = 0; c < columns; ++c) {
            // The first cell starts after the images; the others take their left and right edges
            // from the header. Top and bottom come from the row, since a header rectangle
            // describes the header and not the row.
            RECT cell = c == 0 ? PartRect(window, s, i, LVIR_LABEL) : ColumnRect(s, c);
            cell.top = row.top;
            cell.bottom = row.bottom;
            cell.left += 2;
            cell.right -= 2;
            // May send LVN_GETDISPINFO, so the parent's handler can run in the middle of painting.
            const std::u16string text = CellText(window, s, i, c);
            DrawText(dc, text.c_str(), static_cast<int>(text.size()), &cell, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        if ((s.extended & LVS_EX_GRIDLINES) && report) {
            // Drawn last, on the row's bottom pixel line, so the selection band does not cover it.
            MoveToEx(dc, row.left, row.bottom - 1, nullptr);
            LineTo(dc, row.right, row.bottom - 1);
        }
    }
    SelectObject(dc, previous);
}

// The header is created even with LVS_NOCOLUMNHEADER, then just without WS_VISIBLE, because
// ColumnRect and the column messages get all their data from it.
void CreateHeader(HWND window, ListViewState& s) {
    const DWORD style = WindowStyle(window);
    RECT client;
    GetClientRect(window, &client);
    s.header = CreateWindowEx(0, u"SysHeader32", u"",
                              WS_CHILD | HDS_BUTTONS | ((style & LVS_NOCOLUMNHEADER) ? 0 : WS_VISIBLE), 0, 0,
                              client.right, LineHeight(s) + 6, window, HMENU{}, HINSTANCE{}, nullptr);
}

}  // namespace

// Entry point for every message of the control. Mouse and keyboard input reach the items through
// Press and Key, and the LVM messages through the same helpers, so both share one geometry and
// mostly one path for state changes. Notifications run the parent's code before they return; after
// one, the window and the indices must be checked again before s is used.
LRESULT ListViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ListViewState& s = ListViews::Of(window);
    switch (message) {
        case WM_CREATE:
            CreateHeader(window, s);
            // By the Windows convention, -1 from WM_CREATE makes the creation of the window fail;
            // the control cannot work without its header.
            return s.header ? 0 : -1;
        case WM_DESTROY: {
            NMLISTVIEW all;
            all.iItem = -1;
            // Unless the parent answers TRUE, every item still gets its LVN_DELETEITEM, so data
            // behind the lParams can be released when the window closes.
            if (!SendNotify(window, LVN_DELETEALLITEMS, all))
                while (!s.items.empty() && IsWindow(window)) Delete(window, s, 0, true);
            s.items.clear();
            break;
        }
        case WM_NCDESTROY:
            // Ends the life of s, so nothing after this point may use it; the call to
            // DefWindowProc below does not.
            ListViews::Forget(window);
            break;
        case WM_SETFONT:
            s.font = HFONT{static_cast<std::uint64_t>(wParam)};
            if (s.header) SendMessage(s.header, WM_SETFONT, wParam, lParam);
            return 0;
        case WM_GETFONT:
            return static_cast<LRESULT>(s.font.Value());
        case WM_GETDLGCODE:
            // Tells a dialog to leave the arrow keys to the list instead of moving the focus
            // between controls with them.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // Notifications from any window other than the list's own header are ignored. Header
            // clicks are passed on to the parent as LVN_COLUMNCLICK, with the column in iSubItem
            // and -1 in iItem.
            if (!header || header->hwndFrom != s.header) return 0;
            if (header->code == HDN_ITEMCLICK) {
                NMLISTVIEW click;
                click.iItem = -1;
                click.iSubItem = reinterpret_cast<const NMHEADER*>(lParam)->iItem;
                SendNotify(window, LVN_COLUMNCLICK, click);
            } else if (header->code == HDN_ITEMCHANGED) {
                // A changed column can move every cell to its right, so the whole list is
                // repainted.
                InvalidateRect(window, nullptr, TRUE);
            }
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            Press(window, s, message, wParam, PointFromLParam(lParam));
            return 0;
        case WM_MOUSEMOVE: {
            const POINT p = PointFromLParam(lParam);
            if ((wParam & MK_LBUTTON) && s.pressed >= 0 && s.pressed < Count(s) && !s.dragSent &&
                (std::abs(p.x - s.pressPoint.x) > kDragDistance || std::abs(p.y - s.pressPoint.y) > kDragDistance)) {
                // Set before the notification, so that mouse moves arriving while the parent is
                // still in its handler do not begin a second drag. One press gives at most one
                // LVN_BEGINDRAG.
                s.dragSent = true;
                NMLISTVIEW drag;
                drag.iItem = s.pressed;
                // The drag is reported at the point of the press, not at the pointer's present
                // place, so it refers to the spot where the item was grabbed.
                drag.ptAction = s.pressPoint;
                drag.lParam = s.items[s.pressed].data;
                SendNotify(window, LVN_BEGINDRAG, drag);
            }
            return 0;
        }
        case WM_LBUTTONUP:
            s.pressed = -1;
            return 0;
        case WM_KEYDOWN:
            Key(window, s, static_cast<UINT>(wParam));
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            Paint(window, dc, s);
            EndPaint(window, &paint);
            return 0;
        }

        case LVM_GETITEMCOUNT: return Count(s);
        case LVM_INSERTITEM: {
            const auto* item = reinterpret_cast<const LVITEM*>(lParam);
            return item ? Insert(window, s, *item) : -1;
        }
        case LVM_DELETEITEM: return Delete(window, s, static_cast<int>(wParam), true) ? TRUE : FALSE;
        case LVM_DELETEALLITEMS: {
            NMLISTVIEW all;
            all.iItem = -1;
            // TRUE from the parent means it wants no LVN_DELETEITEM for the single items.
            const bool quiet = SendNotify(window, LVN_DELETEALLITEMS, all) != 0;
            while (!s.items.empty() && IsWindow(window))
                if (!Delete(window, s, 0, !quiet)) break;
            s.top = 0;
            s.mark = -1;
            return TRUE;
        }
        case LVM_GETITEM: {
            auto* item = reinterpret_cast<LVITEM*>(lParam);
            if (!item || item->iItem < 0 || item->iItem >= Count(s)) return FALSE;
            CopyItemOut(window, s, *item);
            return TRUE;
        }
        case LVM_SETITEM: {
            const auto* in = reinterpret_cast<const LVITEM*>(lParam);
            if (!in || in->iItem < 0 || in->iItem >= Count(s)) return FALSE;
            Item& item = s.items[in->iItem];
            if (in->mask & LVIF_TEXT) SetCell(item, in->iSubItem, in->pszText);
            // The image and the lParam belong to the whole item, so a call that names a sub-item
            // can change nothing but that cell's text.
            if (in->iSubItem == 0) {
                if (in->mask & LVIF_IMAGE) item.image = in->iImage;
                if (in->mask & LVIF_PARAM) item.data = in->lParam;
            }
            RedrawRow(window, s, in->iItem);
            // The state comes last, so its notifications already carry the new lParam. The result
            // is FALSE when the parent refuses the change, although text, image and lParam have
            // been stored by then.
            if ((in->mask & LVIF_STATE) && in->iSubItem == 0) return SetState(window, s, in->iItem, in->state, in->stateMask);
            return TRUE;
        }
        case LVM_SETITEMTEXT: {
            const auto* in = reinterpret_cast<const LVITEM*>(lParam);
            if (!in || wParam >= s.items.size()) return FALSE;
            SetCell(s.items[wParam], in->iSubItem, in->pszText);
            RedrawRow(window, s, static_cast<int>(wParam));
            return TRUE;
        }
        case LVM_GETITEMTEXT: {
            auto* out = reinterpret_cast<LVITEM*>(lParam);
            if (!out || wParam >= s.items.size() || !out->pszText || out->cchTextMax <= 0) return 0;
            // Overwrites iItem and mask in the caller's struct so that CopyItemOut can do the
            // work. The result is the length after cutting to the buffer, not the full length of
            // the text.
            out->iItem = static_cast<int>(wParam);
            out->mask = LVIF_TEXT;
            CopyItemOut(window, s, *out);
            return static_cast<LRESULT>(std::char_traits<char16_t>::length(out->pszText));
        }
        case LVM_SETITEMSTATE: {
            const auto* in = reinterpret_cast<const LVITEM*>(lParam);
            if (!in) return FALSE;
            // An index of -1 addresses every item. The loop goes on after a refusal, and the
            // result is TRUE only if no item refused.
            if (static_cast<int>(wParam) == -1) {
                bool all = true;
                for (int i = 0; i < Count(s); ++i) all &= SetState(window, s, i, in->state, in->stateMask);
                return all;
            }
            // With LVS_SINGLESEL the others are deselected before the new item is selected, so the
            // parent is not told of two selected items in between.
            if ((in->state & in->stateMask & LVIS_SELECTED) && (WindowStyle(window) & LVS_SINGLESEL))
                for (int i = 0; i < Count(s); ++i)
                    if (i != static_cast<int>(wParam)) SetState(window, s, i, 0, LVIS_SELECTED);
            // Clears the focus from whichever item has it, the target included, before SetState
            // gives it to the target.
            if (in->state & in->stateMask & LVIS_FOCUSED) SetFocused(window, s, -1);
            return SetState(window, s, static_cast<int>(wParam), in->state, in->stateMask);
        }
        case LVM_GETITEMSTATE:
            return wParam < s.items.size() ? static_cast<LRESULT>(s.items[wParam].state & static_cast<UINT>(lParam)) : 0;
        case LVM_GETSELECTEDCOUNT:
            return std::count_if(s.items.begin(), s.items.end(), [](const Item& i) { return i.state & LVIS_SELECTED; });
        case LVM_GETNEXTITEM: {
            const int start = static_cast<int>(static_cast<LONG>(wParam));
            const UINT flags = static_cast<UINT>(lParam);
            // Without state flags this is 0, and then every item matches.
            const UINT wanted = flags & (LVNI_SELECTED | LVNI_FOCUSED);
            const int step = (flags & LVNI_ABOVE) ? -1 : 1;
            // The start item itself is not looked at: from 3 the search goes 4, 5 and on, or with
            // LVNI_ABOVE 2, 1, 0. A start of -1 begins at the first item, or at the last one when
            // searching upwards.
            for (int i = start < 0 ? (step > 0 ? 0 : Count(s) - 1) : start + step; i >= 0 && i < Count(s); i += step)
                if ((s.items[i].state & wanted) == wanted) return i;
            return -1;
        }
        case LVM_FINDITEM: {
            const auto* find = reinterpret_cast<const LVFINDINFO*>(lParam);
            if (!find || Count(s) == 0) return -1;
            const int start = static_cast<int>(static_cast<LONG>(wParam));
            const int n = Count(s);
            // With 5 items and start 2, a plain search looks at 3 and 4, while LVFI_WRAP looks at
            // 3, 4, 0, 1 and finally 2 itself. A start of -1 covers the whole list either way.
            const int span = (find->flags & LVFI_WRAP) ? n : n - (start + 1);
            const std::u16string wanted = find->psz ? FoldCase(find->psz) : u"";
            for (int k = 1; k <= span; ++k) {
                const int i = (start + k + n) % n;
                bool hit = true;
                if (find->flags & LVFI_PARAM) hit = s.items[i].data == find->lParam;
                // LVFI_PARTIAL is enough by itself to compare text, and it wins over LVFI_STRING.
                // A text test combined with LVFI_PARAM must also pass, and the lParam is compared
                // first, which spares callback labels a request to the parent.
                if (hit && (find->flags & (LVFI_STRING | LVFI_PARTIAL))) {
                    const std::u16string text = FoldCase(CellText(window, s, i, 0));
                    hit = (find->flags & LVFI_PARTIAL) ? text.starts_with(wanted) : text == wanted;
                }
                if (hit) return i;
            }
            return -1;
        }
        case LVM_ENSUREVISIBLE:
            if (wParam >= s.items.size()) return FALSE;
            EnsureVisible(window, s, static_cast<int>(wParam));
            return TRUE;
        case LVM_GETTOPINDEX: return s.top;
        case LVM_GETCOUNTPERPAGE: return PerPage(window, s);
        case LVM_GETITEMRECT: {
            // On entry rect->left holds the LVIR code of the wanted part; the result then
            // overwrites it.
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect || wParam >= s.items.size()) return FALSE;
            *rect = PartRect(window, s, static_cast<int>(wParam), rect->left);
            return TRUE;
        }
        case LVM_GETSUBITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect || wParam >= s.items.size()) return FALSE;
            // On entry rect->top holds the column and rect->left the LVIR code, which counts for
            // column 0 only. Other columns return their full cell.
            const int column = rect->top;
            if (column == 0) {
                *rect = PartRect(window, s, static_cast<int>(wParam), rect->left);
                return TRUE;
            }
            if (column < 0 || column >= ColumnCount(s)) return FALSE;
            const RECT row = RowRect(window, s, static_cast<int>(wParam));
            const RECT c = ColumnRect(s, column);
            *rect = RECT{c.left, row.top, c.right, row.bottom};
            return TRUE;
        }
        case LVM_HITTEST:
        case LVM_SUBITEMHITTEST: {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
            if (!info) return -1;
            int column = 0;
            // The sub-item message accepts a point over any column. LVM_HITTEST accepts the first
            // column, or the full row with LVS_EX_FULLROWSELECT, and leaves iSubItem untouched.
            info->iItem = HitTest(window, s, info->pt, info->flags, column, message == LVM_SUBITEMHITTEST);
            if (info->iItem < 0) info->flags = LVHT_NOWHERE;
            if (message == LVM_SUBITEMHITTEST) info->iSubItem = info->iItem >= 0 ? column : -1;
            return info->iItem;
        }
        case LVM_SORTITEMS: {
            const auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
            if (!compare) return FALSE;
            // The caller's function must give a consistent order and must not add, delete or read
            // items of this list, since they are being moved while it runs.
            std::stable_sort(s.items.begin(), s.items.end(), [&](const Item& a, const Item& b) {
                return compare(a.data, b.data, static_cast<LPARAM>(wParam)) < 0;
            });
            InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        }
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            const DWORD previous = s.extended;
            // Bits outside the mask are kept: 0x21 with mask 0x4 and styles 0x4 gives 0x25.
            const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
            s.extended = (s.extended & ~mask) | (static_cast<DWORD>(lParam) & mask);
            // Items inserted before check boxes were switched on have no state image yet, so they
            // get the unchecked one here, without notifications. Insert does the same for later
            // items.
            if ((s.extended & LVS_EX_CHECKBOXES) && !(previous & LVS_EX_CHECKBOXES))
                for (Item& item : s.items)
                    if (!(item.state & LVIS_STATEIMAGEMASK)) item.state |= INDEXTOSTATEIMAGEMASK(1);
            InvalidateRect(window, nullptr, TRUE);
            return previous;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE: return s.extended;
        case LVM_SETIMAGELIST: {
            // Any value other than LVSIL_SMALL and LVSIL_STATE selects the normal list. The caller
            // gets the previous list back, and the control destroys neither the old nor the new
            // one.
            HIMAGELIST& slot = wParam == LVSIL_SMALL ? s.small : wParam == LVSIL_STATE ? s.stateImages : s.normal;
            const HIMAGELIST previous = slot;
            slot = HIMAGELIST{static_cast<std::uint64_t>(lParam)};
            InvalidateRect(window, nullptr, TRUE);
            return static_cast<LRESULT>(previous.Value());
        }
        case LVM_GETIMAGELIST:
            return static_cast<LRESULT>(
                (wParam == LVSIL_SMALL ? s.small : wParam == LVSIL_STATE ? s.stateImages : s.normal).Value());
        case LVM_GETHEADER: return static_cast<LRESULT>(s.header.Value());
        case LVM_INSERTCOLUMN: {
            const auto* column = reinterpret_cast<const LVCOLUMN*>(lParam);
            if (!column) return -1;
            HDITEM item;
            item.mask = HDI_FORMAT | HDI_LPARAM;
            item.fmt = HDF_STRING | (column->mask & LVCF_FMT ? column->fmt & HDF_JUSTIFYMASK : 0);
            if (column->mask & LVCF_WIDTH) {
                item.mask |= HDI_WIDTH;
                item.cxy = column->cx;
            }
            if ((column->mask & LVCF_TEXT) && column->pszText) {
                item.mask |= HDI_TEXT;
                item.pszText = column->pszText;
            }
            // The header settles the final position, and the cells move according to its answer.
            // Inserting at 1 turns label, a, b into label, empty, a, b; items with too few cells
            // need no change. For position 0, or a failed insertion, the cells stay as they are,
            // so the label remains cell 0.
            const LRESULT at = SendMessage(s.header, HDM_INSERTITEM, wParam, reinterpret_cast<LPARAM>(&item));
            // Cells follow their columns.
            if (at > 0)
                for (Item& it : s.items)
                    if (static_cast<int>(it.cells.size()) > at) it.cells.insert(it.cells.begin() + at, Cell{});
            InvalidateRect(window, nullptr, TRUE);
            return at;
        }
        case LVM_DELETECOLUMN: {
            // The cells change only after the header has removed the column, so the two stay in
            // step. Deleting column 0 leaves the label cell in place.
            if (!SendMessage(s.header, HDM_DELETEITEM, wParam, 0)) return FALSE;
            for (Item& it : s.items)
                if (wParam > 0 && wParam < it.cells.size()) it.cells.erase(it.cells.begin() + static_cast<long>(wParam));
            InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        }
        case LVM_GETCOLUMNWIDTH: {
            // List mode has no stored width; it follows from the widest label.
            if (Mode(window) == LVS_LIST) return ListColumnWidth(window, s);
            HDITEM item;
            item.mask = HDI_WIDTH;
            return SendMessage(s.header, HDM_GETITEM, wParam, reinterpret_cast<LPARAM>(&item)) ? item.cxy : 0;
        }
        case LVM_SETCOLUMNWIDTH: {
            HDITEM item;
            item.mask = HDI_WIDTH;
            // The width is read from the low word alone, as a signed 16-bit number.
            item.cxy = static_cast<short>(LOWORD(static_cast<std::uint64_t>(lParam)));
            return SendMessage(s.header, HDM_SETITEM, wParam, reinterpret_cast<LPARAM>(&item));
        }
        case LVM_GETCOLUMN:
        case LVM_SETCOLUMN: {
            auto* column = reinterpret_cast<LVCOLUMN*>(lParam);
            if (!column) return FALSE;
            HDITEM item;
            // The mask tells the header which of the fields below count, so copying all of them
            // does no harm. pszText is the caller's own pointer: the source of the text for
            // LVM_SETCOLUMN, the buffer for LVM_GETCOLUMN.
            item.mask = ((column->mask & LVCF_WIDTH) ? HDI_WIDTH : 0) | ((column->mask & LVCF_TEXT) ? HDI_TEXT : 0) |
                        ((column->mask & LVCF_FMT) ? HDI_FORMAT : 0);
            item.cxy = column->cx;
            item.pszText = column->pszText;
            item.cchTextMax = column->cchTextMax;
            item.fmt = HDF_STRING | (column->fmt & HDF_JUSTIFYMASK);
            if (message == LVM_SETCOLUMN) return SendMessage(s.header, HDM_SETITEM, wParam, reinterpret_cast<LPARAM>(&item));
            if (!SendMessage(s.header, HDM_GETITEM, wParam, reinterpret_cast<LPARAM>(&item))) return FALSE;
            if (column->mask & LVCF_WIDTH) column->cx = item.cxy;
            if (column->mask & LVCF_FMT) column->fmt = item.fmt & HDF_JUSTIFYMASK;
            // No sub-item number is stored for a column; it is always the column's own index.
            if (column->mask & LVCF_SUBITEM) column->iSubItem = static_cast<int>(wParam);
            return TRUE;
        }
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace pennaro::ui_detail
