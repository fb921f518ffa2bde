// The list box, and the combo box's list ("ComboLBox") which is one whose
// owner is the combo box: its notifications go to the combo box, its owner
// drawing to the combo box's parent in the combo box's name.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro::ui_detail {
namespace {

// Keeps the items, selection, caret and scroll position of a list box window and turns window
// messages into changes of them. ListBoxProcedure finds the window's ListBoxState and hands keys
// and clicks to KeyDown, Char and Click, and LB_ messages to Insert, Delete, Find and the
// selection helpers. Items are switched on and off through SetSelected, which redraws them;
// DrawItem then paints the text or asks the owner to draw. Keyboard and mouse input tell the owner
// of a changed selection, while LB_ messages change it silently. WM_CREATE has to come first, as
// it sets the combo box and the item height that measuring and layout depend on.
struct ListItem {
    std::u16string text;
    ULONG_PTR data = 0;
    bool selected = false;
    int height = 0;  // variable owner-drawn heights only
};

// The state of one list box window. The caret and the anchor are item indexes or -1 for none, and
// Insert and Delete shift them together with the items so that they stay on the same item.
struct ListBoxState {
    std::vector<ListItem> items;
    int caret = -1;
    // The fixed end of a range selected with Shift in extended mode; the caret is the moving end.
    int anchor = -1;
    // Index of the first item shown. SetTop keeps it between 0 and MaxTop, so scrolling goes by
    // whole items, not pixels.
    int top = 0;
    // The height of every item in a list of fixed heights, and in a variable one the fallback for
    // an item whose own height is 0.
    int itemHeight = 0;
    // Only stored and handed back by the horizontal extent messages; layout and drawing do not use
    // it.
    int horizontalExtent = 0;
    HFONT font;
    HWND combo;  // the combo box a "ComboLBox" belongs to
    bool focused = false;
};

using ListBoxes = ControlStates<ListBoxState>;

enum class SelectionMode { kNone, kSingle, kMultiple, kExtended };

// The order of the tests settles combined styles: LBS_NOSEL wins over the rest, and
// LBS_EXTENDEDSEL over LBS_MULTIPLESEL, so a list with both of the latter is extended.
SelectionMode ModeOf(DWORD style) {
    if (style & LBS_NOSEL) return SelectionMode::kNone;
    if (style & LBS_EXTENDEDSEL) return SelectionMode::kExtended;
    if (style & LBS_MULTIPLESEL) return SelectionMode::kMultiple;
    return SelectionMode::kSingle;
}

bool OwnerDrawn(DWORD style) { return style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
// An owner-drawn list without LBS_HASSTRINGS holds only a data value for each item. Insert, Find
// and CopyText then treat lParam or the result as that value instead of text.
bool KeepsStrings(DWORD style) { return !OwnerDrawn(style) || (style & LBS_HASSTRINGS); }
bool Variable(DWORD style) { return style & LBS_OWNERDRAWVARIABLE; }

int Count(const ListBoxState& s) { return static_cast<int>(s.items.size()); }
// WPARAM is unsigned, so an index of -1 arrives as a huge number and fails this one comparison
// too.
bool Valid(const ListBoxState& s, WPARAM index) { return index < s.items.size(); }

// Who hears of the items: the list's parent, or for a combo box's list the
// combo box's parent, in the combo box's name.
struct OwnerInfo {
    HWND target;
    HWND control;
    UINT type;
};

// Item messages about a combo box's list carry the combo box's handle and control id and go one
// level further up, so the parent of the combo box never has to know the list window.
OwnerInfo Owner(HWND window, const ListBoxState& s) {
    if (s.combo) return {GetParent(s.combo), s.combo, ODT_COMBOBOX};
    return {GetParent(window), window, ODT_LISTBOX};
}

int LineHeight(HFONT font) { return font_metrics::Metrics(FontRecord(ControlFont(font))).tmHeight; }

// An index outside the items gives the common height instead of an error, which lets
// LB_GETITEMHEIGHT and LB_GETITEMRECT answer for an empty list.
int HeightOf(const ListBoxState& s, DWORD style, int index) {
    if (Variable(style) && index >= 0 && index < Count(s) && s.items[index].height > 0) return s.items[index].height;
    return s.itemHeight;
}

int ClientHeight(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return client.bottom - client.top;
}

// How many items from the top index fit wholly (at least one).
int VisibleCount(HWND window, const ListBoxState& s, DWORD style) {
    const int height = ClientHeight(window);
    // With fixed heights this is plain division: a client 50 high with items of 15 gives 3. It
    // does not look at how many items there are. Both inner limits matter: one avoids dividing by
    // zero, the other makes a very low window still count one item.
    if (!Variable(style)) return std::max(1, height / std::max(1, s.itemHeight));
    // Variable heights have to be added up from the current top, so the result changes as the list
    // scrolls.
    int used = 0, n = 0;
    for (int i = s.top; i < Count(s); ++i) {
        used += HeightOf(s, style, i);
        if (used > height) break;
        ++n;
    }
    return std::max(1, n);
}

// Works for items scrolled out of view too. With top 4 and a height of 15, item 2 lies from -30 to
// -15, above the client area. The index is not checked against the item count.
RECT ItemRect(HWND window, const ListBoxState& s, DWORD style, int index) {
    RECT client;
    GetClientRect(window, &client);
    int y = 0;
    if (!Variable(style)) {
        y = (index - s.top) * s.itemHeight;
    } else if (index >= s.top) {
        for (int i = s.top; i < index; ++i) y += HeightOf(s, style, i);
    } else {
        // An item above the top is reached by going back over the heights from it up to the top
        // item.
        for (int i = index; i < s.top; ++i) y -= HeightOf(s, style, i);
    }
    return RECT{0, y, client.right, y + HeightOf(s, style, index)};
}

// The highest top index that still fills the client area.
int MaxTop(HWND window, const ListBoxState& s, DWORD style) {
    // Adds heights from the last item upwards until they no longer fit. With 10 items of 15 in a
    // client 50 high, items 9, 8 and 7 use 45 and item 6 would make 60, so the answer is 7.
    const int height = ClientHeight(window);
    int used = 0;
    for (int i = Count(s) - 1; i >= 0; --i) {
        used += HeightOf(s, style, i);
        // When even the last item is higher than the client area, i + 1 would be the item count;
        // the minimum keeps the result on the last item.
        if (used > height) return std::min(Count(s) - 1, i + 1);
    }
    return 0;
}

// Clamps any requested top, so callers may pass one out of range. Returning early when nothing
// moved saves a repaint of the whole window.
void SetTop(HWND window, ListBoxState& s, DWORD style, int top) {
    top = std::clamp(top, 0, MaxTop(window, s, style));
    if (top == s.top) return;
    s.top = top;
    InvalidateRect(window, nullptr, TRUE);
}

void EnsureVisible(HWND window, ListBoxState& s, DWORD style, int index) {
    if (index < 0 || index >= Count(s)) return;
    // Scrolling up puts the item on the first row, while scrolling down below goes only as far as
    // needed to show it whole.
    if (index < s.top) {
        SetTop(window, s, style, index);
        return;
    }
    // Goes one item at a time because VisibleCount depends on the top when heights vary. With 3
    // rows visible, top 0 and index 5, the top goes 1, 2, 3 and stops, since 5 is less than 3 + 3.
    // The second condition stops at the item itself.
    while (index >= s.top + VisibleCount(window, s, style) && s.top < index) {
        const int before = s.top;
        SetTop(window, s, style, s.top + 1);
        // SetTop may refuse to go further because of MaxTop; without this test the loop would
        // never end.
        if (s.top == before) break;
    }
}

// Reads the selection, the focus flag and the caret from the state as they are now, so callers
// change those before they redraw. The index must be valid.
UINT ItemState(HWND window, const ListBoxState& s, int index) {
    UINT state = 0;
    if (s.items[index].selected) state |= ODS_SELECTED;
    if (s.focused && index == s.caret) state |= ODS_FOCUS;
    if (!IsWindowEnabled(window)) state |= ODS_DISABLED;
    return state;
}

// Draws one item into a context that already has the list's font selected; Paint and RedrawItem
// both see to that. For an owner-drawn list nothing is painted here: the owner gets the rectangle,
// the state and the reason for drawing, and does it all.
void DrawItem(HWND window, HDC dc, const ListBoxState& s, DWORD style, int index, UINT action) {
    const RECT rect = ItemRect(window, s, style, index);
    if (OwnerDrawn(style)) {
        const OwnerInfo owner = Owner(window, s);
        DRAWITEMSTRUCT item;
        item.CtlType = owner.type;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(owner.control));
        item.itemID = static_cast<UINT>(index);
        item.itemAction = action;
        item.itemState = ItemState(window, s, index);
        item.hwndItem = owner.control;
        item.hDC = dc;
        item.rcItem = rect;
        item.itemData = s.items[index].data;
        SendMessage(owner.target, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    const bool selected = s.items[index].selected;
    FillRect(dc, &rect, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::u16string& text = s.items[index].text;
    TextOut(dc, rect.left + 2, rect.top, text.c_str(), static_cast<int>(text.size()));
    if (s.focused && index == s.caret) DrawFocusRect(dc, &rect);
}

// Draws one item at once (a change of selection or focus), as the owner
// expects to hear of it with ODA_SELECT / ODA_FOCUS.
void RedrawItem(HWND window, const ListBoxState& s, int index, UINT action) {
    // SetCaret and the focus messages pass -1 when there is no caret, so a bad index is simply
    // ignored.
    if (index < 0 || index >= Count(s) || !IsWindowVisible(window)) return;
    const DWORD style = WindowStyle(window);
    // A list that draws itself only marks the row as dirty and leaves it to the next WM_PAINT.
    // Only an owner-drawn one goes on to draw now, because a later paint would report
    // ODA_DRAWENTIRE and lose the action.
    if (!OwnerDrawn(style)) {
        const RECT rect = ItemRect(window, s, style, index);
        InvalidateRect(window, &rect, TRUE);
        return;
    }
    const HDC dc = GetDC(window);
    const HFONT previous = SelectObject(dc, ControlFont(s.font));
    DrawItem(window, dc, s, style, index, action);
    // The earlier font goes back into the context before the context is released.
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
}

void Paint(HWND window, HDC dc, const ListBoxState& s) {
    const DWORD style = WindowStyle(window);
    RECT client;
    GetClientRect(window, &client);
    // The whole background is filled first, as the rows drawn afterwards may not reach down to the
    // bottom of the window.
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    const HFONT previous = SelectObject(dc, ControlFont(s.font));
    for (int i = s.top; i < Count(s); ++i) {
        const RECT rect = ItemRect(window, s, style, i);
        // Stops at the first item that starts below the client area, so a last row that is only
        // partly visible is still drawn.
        if (rect.top >= client.bottom) break;
        DrawItem(window, dc, s, style, i, ODA_DRAWENTIRE);
    }
    SelectObject(dc, previous);
}

// Returns whether the item really changed, and the callers gather these results to decide on
// LBN_SELCHANGE. An item already in the wanted state is not redrawn. The index must be valid.
bool SetSelected(HWND window, ListBoxState& s, int index, bool selected) {
    if (s.items[index].selected == selected) return false;
    s.items[index].selected = selected;
    RedrawItem(window, s, index, ODA_SELECT);
    return true;
}

// Only `index` (or nothing, -1) selected.
bool SelectOnly(HWND window, ListBoxState& s, int index) {
    bool changed = false;
    // The other items are cleared before the wanted one is set, so an owner hears of the
    // deselections first. Selecting the item that is already the only one selected returns false,
    // which keeps a repeated click from notifying.
    for (int i = 0; i < Count(s); ++i)
        if (i != index) changed |= SetSelected(window, s, i, false);
    if (index >= 0) changed |= SetSelected(window, s, index, true);
    return changed;
}

bool SelectRange(HWND window, ListBoxState& s, int first, int last, bool selected) {
    // Takes the ends in either order and cuts them to the list: 5 and 2 select items 2 to 5, and a
    // start of -3 becomes 0. In an empty list the last index becomes -1 and the loop does not run.
    if (first > last) std::swap(first, last);
    first = std::max(first, 0);
    last = std::min(last, Count(s) - 1);
    bool changed = false;
    for (int i = first; i <= last; ++i) changed |= SetSelected(window, s, i, selected);
    return changed;
}

void SetCaret(HWND window, ListBoxState& s, int index) {
    if (index == s.caret) return;
    const int old = s.caret;
    // Set before the redraws, because ItemState and DrawItem compare against it: the old item must
    // draw without the focus mark and the new one with it. Without the focus neither has a mark,
    // so nothing needs redrawing.
    s.caret = index;
    if (s.focused) {
        RedrawItem(window, s, old, ODA_FOCUS);
        RedrawItem(window, s, index, ODA_FOCUS);
    }
}

// The lowest selected index; in single mode there is at most one selected through SelectOnly.
int SelectedIndex(const ListBoxState& s) {
    for (int i = 0; i < Count(s); ++i)
        if (s.items[i].selected) return i;
    return -1;
}

// WM_COMMAND to the owner: the parent, or the combo box.
void Notify(HWND window, UINT code) {
    const ListBoxState* s = ListBoxes::Find(window);
    NotifyParent(window, code, s ? s->combo : HWND{});
}

// The one gate for LBN_SELCHANGE: without LBS_NOTIFY the owner hears nothing. The focus
// notifications call Notify directly and so do not depend on the style.
void NotifySelectionChange(HWND window) {
    if (WindowStyle(window) & LBS_NOTIFY) Notify(window, LBN_SELCHANGE);
}

// Text compared as the header says.
bool Matches(const ListItem& item, std::u16string_view wanted, bool exact) {
    const std::u16string a = FoldCase(item.text);
    const std::u16string b = FoldCase(wanted);
    return exact ? a == b : a.starts_with(b);
}

LRESULT Find(HWND window, const ListBoxState& s, WPARAM startParam, LPARAM lParam, bool exact) {
    const int n = Count(s);
    if (n == 0) return LB_ERR;
    int start = static_cast<int>(static_cast<LONG>(startParam));
    // An index out of range counts as -1, a search from the first item.
    if (start < -1 || start >= n) start = -1;
    const bool strings = KeepsStrings(WindowStyle(window));
    const std::u16string_view wanted =
        strings && lParam ? std::u16string_view(reinterpret_cast<const char16_t*>(lParam)) : std::u16string_view();
    // Tries every item once, beginning after the start. With 5 items and start 2 the order is 3,
    // 4, 0, 1, 2, so the start item itself comes last; with start -1 it is 0 to 4.
    for (int k = 1; k <= n; ++k) {
        const int i = (start + k) % n;
        // Items without strings are compared by their data value, and always for equality,
        // whatever exact says.
        const bool hit = strings ? Matches(s.items[i], wanted, exact)
                                 : s.items[i].data == static_cast<ULONG_PTR>(lParam);
        if (hit) return i;
    }
    return LB_ERR;
}

// Goes through the items one by one instead of halving the range, so it also gives an answer when
// LB_INSERTSTRING has put items out of order. Adding "BOB" to "apple", "Bob", "cat" gives 2: it is
// not less than "Bob", but less than "cat".
int SortedPosition(const ListBoxState& s, std::u16string_view text) {
    const std::u16string key = FoldCase(text);
    for (int i = 0; i < Count(s); ++i)
        if (key < FoldCase(s.items[i].text)) return i;
    return Count(s);
}

// Must run while the item is still in the list, since it reads its data value for the owner. Lists
// that draw themselves send nothing.
void SendDeleteItem(HWND window, const ListBoxState& s, int index) {
    if (!OwnerDrawn(WindowStyle(window))) return;
    const OwnerInfo owner = Owner(window, s);
    DELETEITEMSTRUCT item;
    item.CtlType = owner.type;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(owner.control));
    item.itemID = static_cast<UINT>(index);
    item.hwndItem = owner.control;
    item.itemData = s.items[index].data;
    SendMessage(owner.target, WM_DELETEITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

// Asks the owner for an item's height. The line height of the font is filled in beforehand, so an
// owner that leaves the field alone gets that, and an answer of 0 is raised to 1 so that every row
// takes up some space.
int Measure(HWND window, const ListBoxState& s, int index, ULONG_PTR data) {
    const OwnerInfo owner = Owner(window, s);
    MEASUREITEMSTRUCT measure;
    measure.CtlType = owner.type;
    measure.CtlID = static_cast<UINT>(GetDlgCtrlID(owner.control));
    measure.itemID = static_cast<UINT>(index);
    RECT client;
    GetClientRect(window, &client);
    measure.itemWidth = static_cast<UINT>(client.right);
    measure.itemHeight = static_cast<UINT>(LineHeight(s.font));
    measure.itemData = data;
    SendMessage(owner.target, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    return static_cast<int>(std::max<UINT>(1, measure.itemHeight));
}

// Adds an item and returns the index it ended up at, which for a sorted list is the only way the
// caller learns it. LB_INSERTSTRING passes sortable as false, so an explicit position holds even
// with LBS_SORT.
LRESULT Insert(HWND window, ListBoxState& s, int index, LPARAM lParam, bool sortable) {
    const DWORD style = WindowStyle(window);
    ListItem item;
    if (KeepsStrings(style)) {
        if (!lParam) return LB_ERR;
        item.text = reinterpret_cast<const char16_t*>(lParam);
    } else {
        item.data = static_cast<ULONG_PTR>(lParam);
    }
    // Sorting needs text; a list of bare data values appends added items even when it has
    // LBS_SORT.
    if (sortable && (style & LBS_SORT) && KeepsStrings(style)) index = SortedPosition(s, item.text);
    if (index == -1) index = Count(s);
    // An index equal to the count is allowed and means the end.
    if (index < 0 || index > Count(s)) return LB_ERR;
    // The owner is asked before the item is in the list, so index is the position it is about to
    // take.
    if (Variable(style)) item.height = Measure(window, s, index, item.data);
    s.items.insert(s.items.begin() + index, std::move(item));
    // The caret, the anchor and the top follow their items: with the caret on 3, an insertion at 1
    // moves it to 4. A value of -1 stays, because index is at least 0 here. An insertion exactly
    // at the top leaves the top number alone, so the new item shows on the first row.
    if (s.caret >= index) ++s.caret;
    if (s.anchor >= index) ++s.anchor;
    if (index < s.top) ++s.top;
    InvalidateRect(window, nullptr, TRUE);
    return index;
}

LRESULT Delete(HWND window, ListBoxState& s, WPARAM indexParam) {
    if (!Valid(s, indexParam)) return LB_ERR;
    const int index = static_cast<int>(indexParam);
    SendDeleteItem(window, s, index);
    s.items.erase(s.items.begin() + index);
    // An index past the deleted item moves down by one; one on it passes to the item that takes
    // its place, or to the new last one. With 3 items and the caret on 2, deleting 2 leaves it on
    // 1; deleting the only item gives -1.
    auto follow = [&](int& i) {
        if (i > index) --i;
        else if (i == index) i = std::min(index, Count(s) - 1);
    };
    follow(s.caret);
    follow(s.anchor);
    s.top = std::clamp(s.top, 0, std::max(0, Count(s) - 1));
    InvalidateRect(window, nullptr, TRUE);
    // The answer is the number of items left, read after the erase.
    return Count(s);
}

void Reset(HWND window, ListBoxState& s) {
    // The owner hears of all items first, while their indexes and data are still in place.
    for (int i = 0; i < Count(s); ++i) SendDeleteItem(window, s, i);
    s.items.clear();
    s.caret = s.anchor = -1;
    s.top = 0;
    InvalidateRect(window, nullptr, TRUE);
}

// Moves the caret as the keyboard does, selecting as the mode says; true
// when the selection changed.
bool MoveTo(HWND window, ListBoxState& s, int target, bool shift, bool control) {
    if (Count(s) == 0) return false;
    const DWORD style = WindowStyle(window);
    // KeyDown passes targets past either end, such as -1 for Up on the first item, and an owner's
    // answer may be anything; both stop at the nearest item here.
    target = std::clamp(target, 0, Count(s) - 1);
    bool changed = false;
    switch (ModeOf(style)) {
        case SelectionMode::kNone:
        // In these modes the keys move only the caret; in a multiple selection list, Space does
        // the switching.
        case SelectionMode::kMultiple:
            break;
        case SelectionMode::kSingle:
            changed = SelectOnly(window, s, target);
            break;
        case SelectionMode::kExtended:
            // Shift selects from the anchor to the target: anchor 2 and target 5 give items 2 to
            // 5, and the anchor stays for the next step. Holding Control as well keeps what was
            // selected elsewhere. Control alone falls through both branches and moves only the
            // caret.
            if (shift) {
                if (s.anchor < 0) s.anchor = target;
                if (!control) changed |= SelectOnly(window, s, -1);
                changed |= SelectRange(window, s, s.anchor, target, true);
            } else if (!control) {
                changed = SelectOnly(window, s, target);
                s.anchor = target;
            }
            break;
    }
    SetCaret(window, s, target);
    EnsureVisible(window, s, style, target);
    return changed;
}

// The item whose row holds client y (the nearest one when outside).
int ItemAtY(HWND window, const ListBoxState& s, int y, bool* outside) {
    // Walks down from the top item adding up heights, so a row covers y from its upper edge up to,
    // but not including, its lower one. With top 4 and rows of 15, y 14 is item 4 and y 15 is item
    // 5. Below the last item the answer is that item, marked as outside; an empty list gives -1.
    const DWORD style = WindowStyle(window);
    *outside = y < 0 || y >= ClientHeight(window);
    if (Count(s) == 0) return -1;
    if (y < 0) return s.top;
    int bottom = 0;
    for (int i = s.top; i < Count(s); ++i) {
        bottom += HeightOf(s, style, i);
        if (y < bottom) return i;
    }
    *outside = true;
    return Count(s) - 1;
}

void KeyDown(HWND window, ListBoxState& s, UINT key) {
    const DWORD style = WindowStyle(window);
    if (style & LBS_WANTKEYBOARDINPUT) {
        const OwnerInfo owner = Owner(window, s);
        // The owner may take over the key: -2 means it has dealt with it, 0 or more names the item
        // to go to, and another negative answer lets the list handle the key as usual.
        const LRESULT answer =
            SendMessage(owner.target, WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(key), static_cast<WORD>(s.caret)),
                        static_cast<LPARAM>(window.Value()));
        if (answer == -2) return;
        if (answer >= 0) {
            // The owner chose the item the key leads to.
            if (MoveTo(window, s, static_cast<int>(answer), false, false)) NotifySelectionChange(window);
            return;
        }
    }
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    // A page is one item less than fits, so one row of the old view stays in sight: with 3 visible
    // rows the caret moves by 2.
    const int page = std::max(1, VisibleCount(window, s, style) - 1);
    const int from = std::max(s.caret, 0);
    int target = -1;
    switch (key) {
        case VK_UP:
        // With no caret yet, the first arrow key in either direction goes to item 0 instead of
        // counting from it.
        case VK_LEFT: target = s.caret < 0 ? 0 : from - 1; break;
        case VK_DOWN:
        case VK_RIGHT: target = s.caret < 0 ? 0 : from + 1; break;
        case VK_PRIOR: target = from - page; break;
        case VK_NEXT: target = from + page; break;
        case VK_HOME: target = 0; break;
        case VK_END: target = Count(s) - 1; break;
        case VK_SPACE: {
            if (s.caret < 0) return;
            const SelectionMode mode = ModeOf(style);
            bool changed = false;
            // Switches the caret item and leaves the others alone. In extended mode without
            // Control, Space selects only the caret item instead. Both make it the new anchor.
            if (mode == SelectionMode::kMultiple || (mode == SelectionMode::kExtended && control)) {
                changed = SetSelected(window, s, s.caret, !s.items[s.caret].selected);
                s.anchor = s.caret;
            } else if (mode == SelectionMode::kExtended) {
                changed = SelectOnly(window, s, s.caret);
                s.anchor = s.caret;
            }
            if (changed) NotifySelectionChange(window);
            return;
        }
        default: return;
    }
    if (MoveTo(window, s, target, shift, control)) NotifySelectionChange(window);
}

void Char(HWND window, ListBoxState& s, char16_t character) {
    const DWORD style = WindowStyle(window);
    // Type-ahead needs text. A list of bare data values can only ask its owner which item the
    // character means, and a negative answer does nothing.
    if (!KeepsStrings(style)) {
        if (!(style & LBS_WANTKEYBOARDINPUT)) return;
        const LRESULT answer = SendMessage(Owner(window, s).target, WM_CHARTOITEM,
                                           MAKEWPARAM(character, static_cast<WORD>(s.caret)),
                                           static_cast<LPARAM>(window.Value()));
        if (answer >= 0 && MoveTo(window, s, static_cast<int>(answer), false, false))
            NotifySelectionChange(window);
        return;
    }
    // Control characters, such as those from Enter, Backspace and Esc, take no part in type-ahead.
    if (character < u' ') return;
    // Type-ahead: the next item (after the caret, wrapping) starting with it.
    const char16_t prefix[2] = {character, 0};
    // Starting after the caret makes repeated presses of one letter step through the items that
    // begin with it and wrap round. A caret of -1 survives the casts and starts at the first item.
    const LRESULT found = Find(window, s, static_cast<WPARAM>(static_cast<LONG>(s.caret)),
                               reinterpret_cast<LPARAM>(prefix), false);
    if (found >= 0 && MoveTo(window, s, static_cast<int>(found), false, false)) NotifySelectionChange(window);
}

void Click(HWND window, ListBoxState& s, LPARAM lParam, WPARAM keys) {
    // A combo box's list never takes the focus on a click.
    if (!s.combo && GetFocus() != window) SetFocus(window);
    bool outside = false;
    const int index = ItemAtY(window, s, PointFromLParam(lParam).y, &outside);
    // A click below the last item takes the focus but leaves the selection and the caret as they
    // are.
    if (index < 0 || outside) return;
    const bool shift = keys & MK_SHIFT;
    const bool control = keys & MK_CONTROL;
    bool changed = false;
    switch (ModeOf(WindowStyle(window))) {
        case SelectionMode::kNone: break;
        case SelectionMode::kSingle: changed = SelectOnly(window, s, index); break;
        // Unlike the keys through MoveTo, a click in a multiple selection list switches the item
        // at once.
        case SelectionMode::kMultiple: changed = SetSelected(window, s, index, !s.items[index].selected); break;
        case SelectionMode::kExtended:
            if (shift) {
                if (s.anchor < 0) s.anchor = index;
                if (!control) changed |= SelectOnly(window, s, -1);
                changed |= SelectRange(window, s, s.anchor, index, true);
            } else if (control) {
                changed = SetSelected(window, s, index, !s.items[index].selected);
                s.anchor = index;
            } else {
                changed = SelectOnly(window, s, index);
                s.anchor = index;
            }
            break;
    }
    SetCaret(window, s, index);
    EnsureVisible(window, s, WindowStyle(window), index);
    // Notified last, so an owner that asks for the selection or the caret in its handler sees the
    // finished state.
    if (changed) NotifySelectionChange(window);
}

// The caller's buffer must have room for the text and its terminator, one unit more than
// LB_GETTEXTLEN reports. The terminator is not in the returned length. Without strings the buffer
// receives the data value and the answer is its size in bytes.
LRESULT CopyText(const ListBoxState& s, DWORD style, WPARAM index, LPARAM buffer) {
    if (!Valid(s, index) || !buffer) return LB_ERR;
    const ListItem& item = s.items[index];
    if (!KeepsStrings(style)) {
        std::memcpy(reinterpret_cast<void*>(buffer), &item.data, sizeof item.data);
        return sizeof item.data;
    }
    auto* out = reinterpret_cast<char16_t*>(buffer);
    std::copy(item.text.begin(), item.text.end(), out);
    out[item.text.size()] = 0;
    return static_cast<LRESULT>(item.text.size());
}

}  // namespace

// Gives a null handle for an ordinary list box as well as for a window without list box state.
HWND ComboOfList(HWND list) {
    const ListBoxState* s = ListBoxes::Find(list);
    return s ? s->combo : HWND{};
}

LRESULT ListBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool comboList) {
    ListBoxState& s = ListBoxes::Of(window);
    const DWORD style = WindowStyle(window);
    const SelectionMode mode = ModeOf(style);
    switch (message) {
        case WM_CREATE:
            if (comboList) {
                const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
                // The creation parameter points to a combo box handle. It must be stored before
                // Measure below, which finds the owner through it.
                if (create->lpCreateParams) s.combo = *static_cast<const HWND*>(create->lpCreateParams);
            }
            s.itemHeight = LineHeight(s.font);
            // Fixed heights are measured once, here, before there are any items; variable ones are
            // measured in Insert for each item.
            if (style & LBS_OWNERDRAWFIXED) s.itemHeight = Measure(window, s, 0, 0);
            return 0;
        case WM_DESTROY:
            // The owner gets its WM_DELETEITEM for items still in the list, so it can let go of
            // what their data refers to. The state itself stays until WM_NCDESTROY.
            for (int i = 0; i < Count(s); ++i) SendDeleteItem(window, s, i);
            s.items.clear();
            break;
        case WM_NCDESTROY:
            ListBoxes::Forget(window);
            break;
        case WM_SETFONT:
            s.font = HFONT{static_cast<std::uint64_t>(wParam)};
            // A height measured or set by an owner is not replaced when the font changes.
            if (!OwnerDrawn(style)) s.itemHeight = LineHeight(s.font);
            if (lParam) InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return static_cast<LRESULT>(s.font.Value());
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
            // The flag changes before the redraw, since the focus mark is drawn from it.
            s.focused = true;
            RedrawItem(window, s, s.caret, ODA_FOCUS);
            Notify(window, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            s.focused = false;
            RedrawItem(window, s, s.caret, ODA_FOCUS);
            Notify(window, LBN_KILLFOCUS);
            return 0;
        case WM_KEYDOWN:
            KeyDown(window, s, static_cast<UINT>(wParam));
            return 0;
        case WM_CHAR:
            Char(window, s, static_cast<char16_t>(wParam));
            return 0;
        case WM_LBUTTONDOWN:
            Click(window, s, lParam, wParam);
            return 0;
        case WM_LBUTTONDBLCLK:
            // The second press of a double click acts as a click too, so any LBN_SELCHANGE comes
            // before LBN_DBLCLK. In a multiple selection list it switches the item again.
            Click(window, s, lParam, wParam);
            if (style & LBS_NOTIFY) Notify(window, LBN_DBLCLK);
            return 0;
        case WM_SIZE:
            // A higher window lowers the highest useful top, so the present one is clamped again:
            // with 10 items of 15, growing from 50 to 80 brings a top of 7 down to 5.
            SetTop(window, s, style, s.top);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            Paint(window, dc, s);
            EndPaint(window, &paint);
            return 0;
        }

        case LB_ADDSTRING:
            return Insert(window, s, -1, lParam, true);
        case LB_INSERTSTRING:
            return Insert(window, s, static_cast<int>(static_cast<LONG>(wParam)), lParam, false);
        case LB_DELETESTRING:
            return Delete(window, s, wParam);
        case LB_RESETCONTENT:
            Reset(window, s);
            return LB_OKAY;
        case LB_INITSTORAGE:
            // Makes room for wParam more items without adding any. The byte count that callers
            // pass in lParam is not used, and the answer is the capacity reached.
            s.items.reserve(s.items.size() + wParam);
            return static_cast<LRESULT>(s.items.capacity());
        case LB_GETCOUNT:
            return Count(s);
        case LB_GETTEXT:
            return CopyText(s, style, wParam, lParam);
        case LB_GETTEXTLEN:
            if (!Valid(s, wParam)) return LB_ERR;
            return KeepsStrings(style) ? static_cast<LRESULT>(s.items[wParam].text.size()) : sizeof(ULONG_PTR);
        case LB_GETITEMDATA:
            return Valid(s, wParam) ? static_cast<LRESULT>(s.items[wParam].data) : LB_ERR;
        case LB_SETITEMDATA:
            if (!Valid(s, wParam)) return LB_ERR;
            s.items[wParam].data = static_cast<ULONG_PTR>(lParam);
            return TRUE;
        case LB_FINDSTRING:
            return Find(window, s, wParam, lParam, false);
        case LB_FINDSTRINGEXACT:
            return Find(window, s, wParam, lParam, true);
        case LB_SELECTSTRING: {
            if (mode != SelectionMode::kSingle) return LB_ERR;
            const LRESULT found = Find(window, s, wParam, lParam, false);
            if (found < 0) return LB_ERR;
            // MoveTo's result is dropped on purpose of the protocol: a selection made by message
            // sends no LBN_SELCHANGE.
            MoveTo(window, s, static_cast<int>(found), false, false);
            return found;
        }

        case LB_SETCURSEL: {
            if (mode != SelectionMode::kSingle) return LB_ERR;
            const int index = static_cast<int>(static_cast<LONG>(wParam));
            // An index out of range, usually -1, clears the selection and still answers LB_ERR;
            // the caret stays where it was.
            if (index < 0 || index >= Count(s)) {
                SelectOnly(window, s, -1);
                return LB_ERR;
            }
            SelectOnly(window, s, index);
            SetCaret(window, s, index);
            EnsureVisible(window, s, style, index);
            return index;
        }
        case LB_GETCURSEL:
            if (mode == SelectionMode::kSingle) {
                const int selected = SelectedIndex(s);
                return selected < 0 ? LB_ERR : selected;
            }
            // Outside single mode the answer is the caret item, whether or not it is selected.
            return s.caret < 0 ? LB_ERR : s.caret;
        case LB_SETSEL: {
            if (mode == SelectionMode::kSingle || mode == SelectionMode::kNone) return LB_ERR;
            const int index = static_cast<int>(static_cast<LONG>(lParam));
            // An index of -1 selects or clears all items and leaves the caret alone. For one item
            // the caret follows only when it is being selected, and the anchor does not move.
            if (index == -1) {
                SelectRange(window, s, 0, Count(s) - 1, wParam != 0);
                return LB_OKAY;
            }
            if (index < 0 || index >= Count(s)) return LB_ERR;
            SetSelected(window, s, index, wParam != 0);
            if (wParam) SetCaret(window, s, index);
            return LB_OKAY;
        }
        case LB_GETSEL:
            return Valid(s, wParam) ? (s.items[wParam].selected ? 1 : 0) : LB_ERR;
        case LB_GETSELCOUNT: {
            if (mode == SelectionMode::kSingle || mode == SelectionMode::kNone) return LB_ERR;
            return std::count_if(s.items.begin(), s.items.end(), [](const ListItem& i) { return i.selected; });
        }
        case LB_GETSELITEMS: {
            if (mode == SelectionMode::kSingle || mode == SelectionMode::kNone) return LB_ERR;
            auto* out = reinterpret_cast<int*>(lParam);
            if (!out) return LB_ERR;
            int n = 0;
            // wParam is the number of ints the buffer holds; copying stops there, and the answer
            // is the number written, in rising index order.
            for (int i = 0; i < Count(s) && n < static_cast<int>(wParam); ++i)
                if (s.items[i].selected) out[n++] = i;
            return n;
        }
        case LB_SELITEMRANGE:
            if (mode == SelectionMode::kSingle || mode == SelectionMode::kNone) return LB_ERR;
            // Both ends are packed into lParam as 16-bit words, so this form reaches item 65535 at
            // most; LB_SELITEMRANGEEX takes full-size indexes.
            SelectRange(window, s, LOWORD(static_cast<std::uint64_t>(lParam)),
                        HIWORD(static_cast<std::uint64_t>(lParam)), wParam != 0);
            return LB_OKAY;
        case LB_SELITEMRANGEEX: {
            if (mode == SelectionMode::kSingle || mode == SelectionMode::kNone) return LB_ERR;
            const int first = static_cast<int>(static_cast<LONG>(wParam));
            const int last = static_cast<int>(static_cast<LONG>(lParam));
            // The order of the ends carries the meaning: 2 to 5 selects these items, 5 to 2 clears
            // the same ones.
            SelectRange(window, s, first, last, first <= last);
            return LB_OKAY;
        }
        case LB_SETANCHORINDEX:
            if (!Valid(s, wParam)) return LB_ERR;
            s.anchor = static_cast<int>(wParam);
            return LB_OKAY;
        case LB_GETANCHORINDEX:
            return s.anchor;
        case LB_SETCARETINDEX:
            if (!Valid(s, wParam)) return LB_ERR;
            SetCaret(window, s, static_cast<int>(wParam));
            EnsureVisible(window, s, style, s.caret);
            return LB_OKAY;
        case LB_GETCARETINDEX:
            return s.caret;

        case LB_GETTOPINDEX:
            return s.top;
        case LB_SETTOPINDEX:
            // An empty list accepts any index, and SetTop then brings it to 0.
            if (Count(s) > 0 && !Valid(s, wParam)) return LB_ERR;
            SetTop(window, s, style, static_cast<int>(wParam));
            return LB_OKAY;
        case LB_GETITEMRECT: {
            auto* out = reinterpret_cast<RECT*>(lParam);
            // Index 0 of an empty list is let through and gives the rectangle a first item would
            // have.
            if (!out || (!Valid(s, wParam) && !(wParam == 0 && Count(s) == 0))) return LB_ERR;
            *out = ItemRect(window, s, style, static_cast<int>(wParam));
            return TRUE;
        }
        case LB_SETITEMHEIGHT: {
            if (lParam <= 0 || lParam > 255) return LB_ERR;
            // With variable heights only the item named by wParam changes; otherwise the new
            // height holds for the whole list and wParam is ignored.
            if (Variable(style)) {
                if (!Valid(s, wParam)) return LB_ERR;
                s.items[wParam].height = static_cast<int>(lParam);
            } else {
                s.itemHeight = static_cast<int>(lParam);
            }
            InvalidateRect(window, nullptr, TRUE);
            return LB_OKAY;
        }
        case LB_GETITEMHEIGHT:
            if (Variable(style) && Count(s) > 0 && !Valid(s, wParam)) return LB_ERR;
            return HeightOf(s, style, static_cast<int>(wParam));
        case LB_ITEMFROMPOINT: {
            bool outside = false;
            const POINT point = PointFromLParam(lParam);
            RECT client;
            GetClientRect(window, &client);
            const int index = ItemAtY(window, s, point.y, &outside);
            if (point.x < 0 || point.x >= client.right) outside = true;
            // The low word is the nearest item, with 0 in place of -1 for an empty list; the high
            // word is 1 when the point was outside.
            return MAKELONG(static_cast<WORD>(std::max(index, 0)), outside ? 1 : 0);
        }
        case LB_GETHORIZONTALEXTENT:
            return s.horizontalExtent;
        case LB_SETHORIZONTALEXTENT:
            s.horizontalExtent = static_cast<int>(wParam);
            return 0;
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace pennaro::ui_detail
