// The tree view.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro::ui_detail {
namespace {

// Width in pixels of the column kept for a state image when a state list is set. LabelRect,
// HitTest and Paint all add it, so a change here moves the drawing and the click areas together.
constexpr int kStateImage = 16;
// The pointer must move more than this on one axis before a drag is reported: 4 pixels off the
// press point is still a click, 5 starts a drag.
constexpr int kDragDistance = 4;
// The same value means "no item" in selected, dropTarget, top and pressed, and as an answer to the
// caller, so Exists rejects it.
constexpr std::uint64_t kRoot = 0;  // the invisible parent of the top items

// One item. Links are ids in both directions: a child names its parent, and the parent lists it in
// display order. Insert and DeleteSubtree change both ends together; Depth and the upward walks
// throw if a parent id has no node.
struct Node {
    std::uint64_t parent = kRoot;
    std::vector<std::uint64_t> children;
    std::u16string text;
    // When set, text stays empty and TextOf asks through TVN_GETDISPINFO on every use. Sorting
    // compares the stored text, so such items sort as empty strings.
    bool textCallback = false;
    int image = 0;
    int selectedImage = 0;
    int childrenCount = -2;  // -2: as many as it has; I_CHILDRENCALLBACK: ask
    // TVIS_ bits. Insert and TVM_SETITEM mask out TVIS_SELECTED and TVIS_EXPANDED, which must
    // change through Select and Expand so that the notifications are sent.
    UINT state = 0;
    LPARAM data = 0;
};

struct TreeState {
    std::map<std::uint64_t, Node> nodes;  // kRoot included
    // Insert counts this up and deleted ids are not handed out again, so a stale handle fails the
    // Exists check instead of naming a newer item.
    std::uint64_t next = 1;
    // Goes together with the TVIS_SELECTED bit of that node; Select moves both.
    std::uint64_t selected = 0;
    std::uint64_t dropTarget = 0;
    std::uint64_t top = 0;  // the first visible item (0: the first there is)
    int indent = 19;
    HIMAGELIST images, stateImages;
    HFONT font;
    // Set by a left press on an item and cleared on release. With pressPoint and dragSent it lets
    // WM_MOUSEMOVE report one TVN_BEGINDRAG per press.
    std::uint64_t pressed = 0;
    POINT pressPoint{};
    bool dragSent = false;
};

using Trees = ControlStates<TreeState>;

// The root node is made on first use, which is why the rest of the code may call nodes.at(kRoot)
// without a check.
TreeState& StateOf(HWND window) {
    TreeState& s = Trees::Of(window);
    if (s.nodes.empty()) s.nodes[kRoot] = Node{};
    return s;
}

HTREEITEM Handle(std::uint64_t id) { return HTREEITEM{id}; }
LRESULT Answer(std::uint64_t id) { return static_cast<LRESULT>(id); }
// An unknown handle comes back as kRoot, just like the root itself. A caller that must tell the
// two apart has to look at the handle again, as Insert does.
std::uint64_t IdOf(const TreeState& s, HTREEITEM item) {
    const std::uint64_t id = item.Value();
    return id != kRoot && s.nodes.count(id) ? id : kRoot;
}
bool Exists(const TreeState& s, std::uint64_t id) { return id != kRoot && s.nodes.count(id); }

int LineHeight(const TreeState& s) { return font_metrics::Metrics(FontRecord(ControlFont(s.font))).tmHeight; }
// The taller of text and icon decides. With a text line of 16, an icon 16 high gives max(18, 17) =
// 18, and one 32 high gives 33. Without a usable image list only the text counts.
int RowHeight(const TreeState& s) {
    int width = 0, height = 0;
    if (s.images && ImageList_GetIconSize(s.images, &width, &height)) return std::max(LineHeight(s) + 2, height + 1);
    return LineHeight(s) + 2;
}

// Starts at -1 because the loop counts the item itself: a top item gets 0, its child 1.
int Depth(const TreeState& s, std::uint64_t id) {
    int depth = -1;
    for (std::uint64_t at = id; at != kRoot; at = s.nodes.at(at).parent) ++depth;
    return depth;
}

// The items shown, in order.
void Collect(const TreeState& s, std::uint64_t parent, std::vector<std::uint64_t>& out) {
    for (std::uint64_t child : s.nodes.at(parent).children) {
        out.push_back(child);
        // A collapsed item hides its whole subtree, even descendants that still carry
        // TVIS_EXPANDED; they reappear open when it is expanded again.
        if (s.nodes.at(child).state & TVIS_EXPANDED) Collect(s, child, out);
    }
}

// Rebuilt from the tree on each call; the index in the result is the row number. It is a snapshot,
// so take it after any notification whose handler may have changed the tree.
std::vector<std::uint64_t> Shown(const TreeState& s) {
    std::vector<std::uint64_t> shown;
    Collect(s, kRoot, shown);
    return shown;
}

// When the stored top item has been hidden by a collapse, the view falls back to row 0.
int TopRow(const TreeState& s, const std::vector<std::uint64_t>& shown) {
    const auto it = std::find(shown.begin(), shown.end(), s.top);
    return it == shown.end() ? 0 : static_cast<int>(it - shown.begin());
}

int ClientHeight(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return client.bottom;
}

// Counts whole rows: a client 100 high with rows of 18 gives 5. The minimum of 1 keeps the paging
// arithmetic working in a window lower than one row.
int VisibleCount(HWND window, const TreeState& s) { return std::max(1, ClientHeight(window) / RowHeight(s)); }

bool HasChildren(HWND window, TreeState& s, std::uint64_t id);

// Callback items send a notification here, so merely measuring or painting such an item runs the
// handler. The handler may fill the buffer or point pszText at a string of its own, since the
// result is read back through info.
std::u16string TextOf(HWND window, TreeState& s, std::uint64_t id) {
    Node& node = s.nodes.at(id);
    if (!node.textCallback) return node.text;
    char16_t buffer[260] = {};
    NMTVDISPINFO info;
    info.item.mask = TVIF_TEXT;
    info.item.hItem = Handle(id);
    info.item.pszText = buffer;
    info.item.cchTextMax = 260;
    info.item.lParam = node.data;
    SendNotify(window, TVN_GETDISPINFO, info);
    // A handler may fill all 260 characters without a terminator; this keeps the conversion to a
    // string inside the buffer.
    buffer[259] = 0;
    return info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACK ? info.item.pszText : u"";
}

// Real children decide first, then the callback, then the declared count. A positive count with no
// children inserted yet still gives the item a button, so a handler can supply the children during
// TVN_ITEMEXPANDING. The default -2 ends up as false here.
bool HasChildren(HWND window, TreeState& s, std::uint64_t id) {
    Node& node = s.nodes.at(id);
    if (!node.children.empty()) return true;
    if (node.childrenCount == I_CHILDRENCALLBACK) {
        NMTVDISPINFO info;
        info.item.mask = TVIF_CHILDREN;
        info.item.hItem = Handle(id);
        info.item.lParam = node.data;
        SendNotify(window, TVN_GETDISPINFO, info);
        return info.item.cChildren != 0;
    }
    return node.childrenCount > 0;
}

// The x where an item's images and label begin; its button sits in the indent cell just before.
// With an indent of 19, an item of depth 1 starts at 19, or at 38 when lines at the root are on
// together with buttons or lines.
int StartX(HWND window, const TreeState& s, std::uint64_t id) {
    const DWORD style = WindowStyle(window);
    const int atRoot = (style & TVS_LINESATROOT) && (style & (TVS_HASBUTTONS | TVS_HASLINES)) ? 1 : 0;
    return (Depth(s, id) + atRoot) * s.indent;
}

int ImageWidth(HIMAGELIST list) {
    int width = 0, height = 0;
    return list && ImageList_GetIconSize(list, &width, &height) ? width : 0;
}

// The row counts from the top of the client area, not from the start of the list. For a start of
// 38, no state images, icons 16 wide, text 50 wide and rows of 18, row 2 gives left 54, right 108,
// top 36, bottom 54. The extra 4 pixels leave a margin around the text that Paint draws 2 pixels
// in.
RECT LabelRect(HWND window, TreeState& s, std::uint64_t id, int row) {
    const int x = StartX(window, s, id) + (s.stateImages ? kStateImage : 0) + ImageWidth(s.images);
    const LONG width = font_metrics::TextWidth(FontRecord(ControlFont(s.font)), TextOf(window, s, id)) + 4;
    return RECT{x, row * RowHeight(s), x + width, (row + 1) * RowHeight(s)};
}

void Redraw(HWND window) { InvalidateRect(window, nullptr, TRUE); }

void FillItem(const TreeState& s, std::uint64_t id, TVITEM& item) {
    item.hItem = Handle(id);
    // For no item, or one already deleted, only the handle is written and the other fields keep
    // what they held.
    if (id == kRoot || !s.nodes.count(id)) return;
    const Node& n = s.nodes.at(id);
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    item.state = n.state;
    item.lParam = n.data;
}

// The one path of a change of selection; false when refused.
bool Select(HWND window, TreeState& s, std::uint64_t id, UINT action) {
    // Choosing the current item again succeeds without notifications.
    if (id == s.selected) return true;
    NMTREEVIEW change;
    change.action = action;
    FillItem(s, s.selected, change.itemOld);
    FillItem(s, id, change.itemNew);
    // Sent before anything changes, so a nonzero answer leaves the old selection fully in place.
    if (SendNotify(window, TVN_SELCHANGING, change)) return false;
    // The handler may have destroyed the window or deleted the target. The window is checked first
    // because WM_NCDESTROY forgets the state that s refers to. Id 0 passes, as it means clearing
    // the selection.
    if (!IsWindow(window) || (id != kRoot && !Exists(s, id))) return false;
    // The handler may also have deleted the old item, in which case there is no node left to
    // unmark.
    if (Exists(s, s.selected)) s.nodes.at(s.selected).state &= ~TVIS_SELECTED;
    const std::uint64_t old = s.selected;
    s.selected = id;
    if (Exists(s, id)) s.nodes.at(id).state |= TVIS_SELECTED;
    Redraw(window);
    // Filled again so that TVN_SELCHANGED carries the new state bits: the old item without
    // TVIS_SELECTED, the new one with it.
    FillItem(s, old, change.itemOld);
    FillItem(s, id, change.itemNew);
    SendNotify(window, TVN_SELCHANGED, change);
    return true;
}

void DeleteChildren(HWND window, TreeState& s, std::uint64_t id);

// The item and its descendants go, each heard of, the children first.
void DeleteSubtree(HWND window, TreeState& s, std::uint64_t id) {
    if (!s.nodes.count(id)) return;
    DeleteChildren(window, s, id);
    // Asking for the root empties the tree but keeps the invisible parent, which later inserts and
    // walks need.
    if (id == kRoot) return;
    NMTREEVIEW gone;
    gone.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    gone.itemOld.hItem = Handle(id);
    // The item's own data goes along, so the receiver can release whatever it attached. The node
    // still exists while the handler runs.
    gone.itemOld.lParam = s.nodes.at(id).data;
    SendNotify(window, TVN_DELETEITEM, gone);
    // The handler may have closed the window or deleted this very item; the lookups below would
    // then throw.
    if (!IsWindow(window) || !s.nodes.count(id)) return;
    // The parent must be found and unlinked before the erase below, because the way to it is
    // stored in the node being removed.
    Node& parent = s.nodes.at(s.nodes.at(id).parent);
    parent.children.erase(std::remove(parent.children.begin(), parent.children.end(), id), parent.children.end());
    // Stored ids are reset so none points at the deleted item. A selection lost this way is not
    // announced with TVN_SELCHANGED.
    if (s.selected == id) s.selected = 0;
    if (s.dropTarget == id) s.dropTarget = 0;
    if (s.top == id) s.top = 0;
    if (s.pressed == id) s.pressed = 0;
    s.nodes.erase(id);
}

// Takes the front child afresh each round instead of iterating, because DeleteSubtree shrinks this
// same vector and the handlers it calls may change the tree or close the window.
void DeleteChildren(HWND window, TreeState& s, std::uint64_t id) {
    while (s.nodes.count(id) && !s.nodes.at(id).children.empty() && IsWindow(window))
        DeleteSubtree(window, s, s.nodes.at(id).children.front());
}

// The one path of expanding and collapsing; false when nothing changed.
bool Expand(HWND window, TreeState& s, std::uint64_t id, WPARAM code, UINT) {
    if (!Exists(s, id)) return false;
    const bool expanded = s.nodes.at(id).state & TVIS_EXPANDED;
    // The low two bits hold the action and the rest are flags: TVE_COLLAPSE with TVE_COLLAPSERESET
    // still yields TVE_COLLAPSE here.
    const WPARAM action = code & 0x3;
    const bool expanding = action == TVE_EXPAND || (action == TVE_TOGGLE && !expanded);
    // An item already in the wanted state is left alone, except that a reset goes on for a
    // collapsed item, since its children are still to be removed.
    if (expanding == expanded && !(code & TVE_COLLAPSERESET)) return false;
    if (expanding && !HasChildren(window, s, id)) return false;
    NMTREEVIEW change;
    change.action = expanding ? TVE_EXPAND : TVE_COLLAPSE;
    FillItem(s, id, change.itemNew);
    // A handler can refuse with a nonzero answer, or insert the children now. That is why
    // HasChildren above accepts a mere promise of children, while the test below wants real ones.
    if (SendNotify(window, TVN_ITEMEXPANDING, change)) return false;
    if (!IsWindow(window) || !Exists(s, id)) return false;
    Node& node = s.nodes.at(id);
    if (expanding) {
        if (node.children.empty()) return false;  // the handler gave it none
        // TVIS_EXPANDEDONCE survives a plain collapse; the reset below clears it.
        node.state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    } else {
        node.state &= ~TVIS_EXPANDED;
        // A selection hidden inside goes to the collapsed item.
        for (std::uint64_t at = s.selected; Exists(s, at); at = s.nodes.at(at).parent)
            if (s.nodes.at(at).parent == id) {
                // The loop climbs from the selection until it finds a direct child of the
                // collapsed item. With A over B over C and C selected, collapsing A passes C,
                // stops at B and selects A. If A itself or something outside is selected, no step
                // matches. The break matters because the selection has just changed.
                Select(window, s, id, TVC_UNKNOWN);
                break;
            }
        if (code & TVE_COLLAPSERESET) {
            DeleteChildren(window, s, id);
            // The delete notifications may have removed the item itself, so it is looked up again.
            if (Exists(s, id)) s.nodes.at(id).state &= ~TVIS_EXPANDEDONCE;
        }
    }
    Redraw(window);
    // Taken again so that the handler sees the state after the change.
    FillItem(s, id, change.itemNew);
    SendNotify(window, TVN_ITEMEXPANDED, change);
    return true;
}

void EnsureVisible(HWND window, TreeState& s, std::uint64_t id) {
    if (!Exists(s, id)) return;
    // Opens closed ancestors from the nearest outwards. If one refuses to open, the item is
    // missing from the shown list and nothing scrolls.
    for (std::uint64_t at = s.nodes.at(id).parent; at != kRoot; at = s.nodes.at(at).parent)
        if (!(s.nodes.at(at).state & TVIS_EXPANDED)) Expand(window, s, at, TVE_EXPAND, TVC_UNKNOWN);
    const std::vector<std::uint64_t> shown = Shown(s);
    const auto it = std::find(shown.begin(), shown.end(), id);
    if (it == shown.end()) return;
    const int row = static_cast<int>(it - shown.begin());
    const int top = TopRow(s, shown);
    const int page = VisibleCount(window, s);
    // Scrolls as little as possible. An item above the page becomes its first row, one below
    // becomes its last: row 12 with a page of 5 and top 0 puts row 8 on top, showing 8 to 12.
    if (row < top) s.top = id;
    else if (row >= top + page) s.top = shown[row - page + 1];
    else return;
    Redraw(window);
}

std::uint64_t Insert(HWND window, TreeState& s, const TVINSERTSTRUCT& in) {
    const std::uint64_t parent = in.hParent == TVI_ROOT ? kRoot : IdOf(s, in.hParent);
    // IdOf turned an unknown parent into the root; this refuses it instead of adding a top item. A
    // null parent is accepted as the root.
    if (in.hParent && in.hParent != TVI_ROOT && parent == kRoot) return 0;
    Node node;
    node.parent = parent;
    const TVITEM& item = in.item;
    if (item.mask & TVIF_TEXT) {
        node.textCallback = item.pszText == LPSTR_TEXTCALLBACK;
        if (!node.textCallback && item.pszText) node.text = item.pszText;
    }
    if (item.mask & TVIF_IMAGE) node.image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE) node.selectedImage = item.iSelectedImage;
    if (item.mask & TVIF_CHILDREN) node.childrenCount = item.cChildren;
    if (item.mask & TVIF_PARAM) node.data = item.lParam;
    // Only bits named in the mask are taken, and an item never starts out selected or expanded.
    if (item.mask & TVIF_STATE) node.state = item.state & item.stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED);
    std::vector<std::uint64_t>& siblings = s.nodes.at(parent).children;
    // The end is the default, also used when the item to insert after is null or not among these
    // siblings.
    std::size_t at = siblings.size();
    if (in.hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (in.hInsertAfter == TVI_SORT) {
        // Finds the first sibling with a greater key, so an equal one goes after its equals: "B"
        // among "a", "b", "c" lands at index 2. The siblings are expected to be in order already;
        // they are not sorted here.
        const std::u16string key = FoldCase(node.text);
        at = 0;
        while (at < siblings.size() && !(key < FoldCase(s.nodes.at(siblings[at]).text))) ++at;
    } else if (in.hInsertAfter != TVI_LAST && in.hInsertAfter) {
        const auto it = std::find(siblings.begin(), siblings.end(), in.hInsertAfter.Value());
        if (it != siblings.end()) at = static_cast<std::size_t>(it - siblings.begin()) + 1;
    }
    const std::uint64_t id = s.next++;
    // The siblings reference survives this insertion because std::map does not move its existing
    // nodes.
    s.nodes[id] = std::move(node);
    siblings.insert(siblings.begin() + static_cast<long>(at), id);
    Redraw(window);
    return id;
}

// The sort is stable, so equal items keep their order. A callback receives the data values of the
// two items, not their handles, and a negative result puts the first one earlier. Without a
// callback the case-folded stored text decides.
void SortChildren(TreeState& s, std::uint64_t parent, bool recurse, const TVSORTCB* callback) {
    std::vector<std::uint64_t>& children = s.nodes.at(parent).children;
    std::stable_sort(children.begin(), children.end(), [&](std::uint64_t a, std::uint64_t b) {
        if (callback) return callback->lpfnCompare(s.nodes.at(a).data, s.nodes.at(b).data, callback->lParam) < 0;
        return FoldCase(s.nodes.at(a).text) < FoldCase(s.nodes.at(b).text);
    });
    // Goes down through collapsed items too, not just those shown.
    if (recurse)
        for (std::uint64_t child : children) SortChildren(s, child, true, callback);
}

// The item under a client point, and which part of it.
std::uint64_t HitTest(HWND window, TreeState& s, POINT point, UINT& flags) {
    flags = TVHT_NOWHERE;
    const std::vector<std::uint64_t> shown = Shown(s);
    // Must come before the division, which rounds towards zero: -5 / 18 is 0 and would hit the top
    // row.
    if (point.y < 0) return 0;
    // With row 3 on top and rows of 18, y = 40 gives 3 + 2 = row 5. Below the last item there is
    // no hit and flags stay TVHT_NOWHERE.
    const int row = TopRow(s, shown) + point.y / RowHeight(s);
    if (row >= static_cast<int>(shown.size())) return 0;
    const std::uint64_t id = shown[row];
    const int start = StartX(window, s, id);
    // Only the left and right edges are used, so the row passed does not matter.
    const RECT label = LabelRect(window, s, id, 0);
    const DWORD style = WindowStyle(window);
    // The zones are tested from left to right, so each branch relies on the earlier ones having
    // failed.
    if (point.x < start) {
        // Only the last indent cell before the item can be the button: with an indent of 19 and a
        // start of 38, x from 19 to 37. Further left is plain indent. A top item has a button only
        // with TVS_LINESATROOT, which agrees with the start test in Paint.
        const bool onButton = (style & TVS_HASBUTTONS) && point.x >= start - s.indent && HasChildren(window, s, id) &&
                              (Depth(s, id) > 0 || (style & TVS_LINESATROOT));
        flags = onButton ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    } else if (s.stateImages && point.x < start + kStateImage) {
        flags = TVHT_ONITEMSTATEICON;
    } else if (point.x < label.left) {
        flags = TVHT_ONITEMICON;
    } else if (point.x < label.right) {
        flags = TVHT_ONITEMLABEL;
    } else {
        flags = TVHT_ONITEMRIGHT;
    }
    return id;
}

// Carries no item or position, just the header. The answer matters for NM_DBLCLK, where nonzero
// suppresses the default toggle.
LRESULT NotifyClick(HWND window, UINT code) {
    NMHDR header;
    return SendNotify(window, code, header);
}

void Key(HWND window, TreeState& s, UINT key) {
    NMTVKEYDOWN down;
    down.wVKey = static_cast<WORD>(key);
    // Sent for every key, including those not handled below. The rows are collected afterwards so
    // that changes made by the handler count.
    SendNotify(window, TVN_KEYDOWN, down);
    if (!IsWindow(window)) return;
    const std::vector<std::uint64_t> shown = Shown(s);
    if (shown.empty()) return;
    const auto it = std::find(shown.begin(), shown.end(), s.selected);
    // -1 when nothing is selected or the selection is not among the shown rows.
    const int row = it == shown.end() ? -1 : static_cast<int>(it - shown.begin());
    const int last = static_cast<int>(shown.size()) - 1;
    // Targets past either end are clamped, so the movement keys need no limits of their own. The
    // view scrolls only if the selection was not refused.
    auto go = [&](int target) {
        const std::uint64_t id = shown[std::clamp(target, 0, last)];
        if (Select(window, s, id, TVC_BYKEYBOARD)) EnsureVisible(window, s, id);
    };
    switch (key) {
        // Without a current row, both arrows start at the first item.
        case VK_UP: go(row < 0 ? 0 : row - 1); break;
        case VK_DOWN: go(row < 0 ? 0 : row + 1); break;
        // Paging moves one row less than a page, leaving one row in common: from row 10 with a
        // page of 5, up goes to 6 and down to 14.
        case VK_PRIOR: go(row - VisibleCount(window, s) + 1); break;
        case VK_NEXT: go(row + VisibleCount(window, s) - 1); break;
        case VK_HOME: go(0); break;
        case VK_END: go(last); break;
        case VK_LEFT:
            if (!Exists(s, s.selected)) break;
            // The first press closes an open item; on a closed one it moves to the parent, and a
            // top item stays put.
            if (s.nodes.at(s.selected).state & TVIS_EXPANDED) Expand(window, s, s.selected, TVE_COLLAPSE, TVC_BYKEYBOARD);
            else if (s.nodes.at(s.selected).parent != kRoot)
                Select(window, s, s.nodes.at(s.selected).parent, TVC_BYKEYBOARD);
            break;
        case VK_RIGHT:
            if (!Exists(s, s.selected)) break;
            // The mirror of the left arrow: open first, then step to the first child.
            if (!(s.nodes.at(s.selected).state & TVIS_EXPANDED)) Expand(window, s, s.selected, TVE_EXPAND, TVC_BYKEYBOARD);
            else if (!s.nodes.at(s.selected).children.empty())
                Select(window, s, s.nodes.at(s.selected).children.front(), TVC_BYKEYBOARD);
            break;
        case VK_ADD:
            if (Exists(s, s.selected)) Expand(window, s, s.selected, TVE_EXPAND, TVC_BYKEYBOARD);
            break;
        case VK_SUBTRACT:
            if (Exists(s, s.selected)) Expand(window, s, s.selected, TVE_COLLAPSE, TVC_BYKEYBOARD);
            break;
        default:
            break;
    }
}

void Paint(HWND window, HDC dc, TreeState& s) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    // The previous font is kept and selected back at the end, so the device context is returned as
    // it came.
    const HFONT previous = SelectObject(dc, ControlFont(s.font));
    SetBkMode(dc, TRANSPARENT);
    const DWORD style = WindowStyle(window);
    const std::vector<std::uint64_t> shown = Shown(s);
    const int top = TopRow(s, shown);
    const int height = RowHeight(s);
    // Runs until a row would start below the client area, so a partly visible last row is drawn
    // although VisibleCount leaves it out.
    for (int row = top; row < static_cast<int>(shown.size()) && (row - top) * height < client.bottom; ++row) {
        const std::uint64_t id = shown[row];
        const Node& node = s.nodes.at(id);
        const int y = (row - top) * height;
        const int start = StartX(window, s, id);
        // A top item without lines at the root starts at 0 and has no indent cell to hold a
        // button.
        if ((style & TVS_HASBUTTONS) && HasChildren(window, s, id) && start >= s.indent) {
            // A box of 9 by 9 pixels in the indent cell. With a start of 38, an indent of 19, y =
            // 0 and rows of 18 it runs from 24 to 33 across and 5 to 14 down.
            RECT box{start - s.indent + 5, y + height / 2 - 4, start - s.indent + 14, y + height / 2 + 5};
            FrameRect(dc, &box, GetSysColorBrush(COLOR_3DSHADOW));
            MoveToEx(dc, box.left + 2, y + height / 2, nullptr);
            LineTo(dc, box.right - 2, y + height / 2);
            // The horizontal stroke alone is a minus; a collapsed item gets the vertical one as
            // well, making a plus.
            if (!(node.state & TVIS_EXPANDED)) {
                MoveToEx(dc, (box.left + box.right) / 2, box.top + 2, nullptr);
                LineTo(dc, (box.left + box.right) / 2, box.bottom - 2);
            }
        }
        if (style & TVS_HASLINES) {
            MoveToEx(dc, start - s.indent / 2, y + height / 2, nullptr);
            LineTo(dc, start, y + height / 2);
        }
        int x = start;
        if (s.stateImages) {
            // The state image number sits in bits 12 to 15 and counts from one, with 0 for none:
            // state 0x2000 gives 2 and draws image 1 of the list.
            const UINT image = (node.state & TVIS_STATEIMAGEMASK) >> 12;
            if (image > 0) ImageList_Draw(s.stateImages, static_cast<int>(image) - 1, dc, x, y, 0);
            // Advances even when no image was drawn, so labels line up with each other and with
            // LabelRect.
            x += kStateImage;
        }
        if (s.images) {
            ImageList_Draw(s.images, id == s.selected ? node.selectedImage : node.image, dc, x, y, 0);
            x += ImageWidth(s.images);
        }
        RECT label = LabelRect(window, s, id, row - top);
        // The selection is highlighted only while the window has the focus, unless
        // TVS_SHOWSELALWAYS is set; a drop target is highlighted regardless of focus.
        const bool highlighted = (id == s.selected && (GetFocus() == window || (style & TVS_SHOWSELALWAYS))) ||
                                 id == s.dropTarget;
        if (highlighted) FillRect(dc, &label, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const std::u16string text = TextOf(window, s, id);
        TextOut(dc, label.left + 2, label.top + 1, text.c_str(), static_cast<int>(text.size()));
    }
    SelectObject(dc, previous);
}

}  // namespace

LRESULT TreeViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TreeState& s = StateOf(window);
    switch (message) {
        case WM_DESTROY:
            // Items go while the window still exists, so that TVN_DELETEITEM is sent for each;
            // DeleteChildren stops once IsWindow fails.
            DeleteSubtree(window, s, kRoot);
            break;
        case WM_NCDESTROY:
            // s must not be used after this; the way out passes only the message on.
            Trees::Forget(window);
            break;
        case WM_SETFONT:
            s.font = HFONT{static_cast<std::uint64_t>(wParam)};
            if (lParam) Redraw(window);
            return 0;
        case WM_GETFONT:
            return static_cast<LRESULT>(s.font.Value());
        case WM_GETDLGCODE:
            // Asks a dialog to leave arrow keys and characters to the tree instead of using them
            // for moving the focus.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The highlight of the selection depends on the focus, so it has to be drawn again.
            Redraw(window);
            return 0;
        case WM_KEYDOWN:
            Key(window, s, static_cast<UINT>(wParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: {
            if (GetFocus() != window) SetFocus(window);
            const POINT point = PointFromLParam(lParam);
            UINT flags = 0;
            const std::uint64_t id = HitTest(window, s, point, flags);
            if (message == WM_RBUTTONDOWN) {
                // A right click is reported without moving the selection.
                NotifyClick(window, NM_RCLICK);
                return 0;
            }
            // The button toggles without selecting, and leaves pressed alone, so no new drag
            // begins from it.
            if (id && flags == TVHT_ONITEMBUTTON) {
                Expand(window, s, id, TVE_TOGGLE, TVC_BYMOUSE);
            } else if (id && (flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT))) {
                Select(window, s, id, TVC_BYMOUSE);
                s.pressed = id;
                s.pressPoint = point;
                s.dragSent = false;
            }
            if (message == WM_LBUTTONDBLCLK) {
                // A double click opens or closes the item unless the parent took it.
                if (!NotifyClick(window, NM_DBLCLK) && id && (flags & TVHT_ONITEM) && IsWindow(window))
                    Expand(window, s, id, TVE_TOGGLE, TVC_BYMOUSE);
            } else {
                NotifyClick(window, NM_CLICK);
            }
            return 0;
        }
        case WM_MOUSEMOVE: {
            const POINT p = PointFromLParam(lParam);
            if ((wParam & MK_LBUTTON) && Exists(s, s.pressed) && !s.dragSent && !(WindowStyle(window) & TVS_DISABLEDRAGDROP) &&
                (std::abs(p.x - s.pressPoint.x) > kDragDistance || std::abs(p.y - s.pressPoint.y) > kDragDistance)) {
                // Set before sending, so that mouse moves arriving while the handler runs do not
                // report the drag again.
                s.dragSent = true;
                NMTREEVIEW drag;
                drag.action = TVC_BYMOUSE;
                FillItem(s, s.pressed, drag.itemNew);
                // The place of the press is reported, not where the pointer is now.
                drag.ptDrag = s.pressPoint;
                SendNotify(window, TVN_BEGINDRAG, drag);
            }
            return 0;
        }
        case WM_LBUTTONUP:
            s.pressed = 0;
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            Paint(window, dc, s);
            EndPaint(window, &paint);
            return 0;
        }

        case TVM_INSERTITEM: {
            const auto* in = reinterpret_cast<const TVINSERTSTRUCT*>(lParam);
            return in ? Answer(Insert(window, s, *in)) : 0;
        }
        case TVM_DELETEITEM: {
            const HTREEITEM item{static_cast<std::uint64_t>(lParam)};
            // A null handle counts as the root here: both empty the whole tree.
            if (item == TVI_ROOT || !item) {
                DeleteSubtree(window, s, kRoot);
                return TRUE;
            }
            if (!Exists(s, item.Value())) return FALSE;
            DeleteSubtree(window, s, item.Value());
            Redraw(window);
            return TRUE;
        }
        case TVM_EXPAND:
            return Expand(window, s, static_cast<std::uint64_t>(lParam), wParam, TVC_UNKNOWN) ? TRUE : FALSE;
        case TVM_GETCOUNT:
            // The invisible root is stored among the nodes but is not counted.
            return static_cast<LRESULT>(s.nodes.size() - 1);
        case TVM_GETINDENT:
            return s.indent;
        case TVM_SETINDENT:
            // At least 1; a negative value is also raised to 1.
            s.indent = std::max(static_cast<int>(wParam), 1);
            Redraw(window);
            return 0;
        case TVM_GETIMAGELIST:
            return static_cast<LRESULT>((wParam == TVSIL_STATE ? s.stateImages : s.images).Value());
        case TVM_SETIMAGELIST: {
            HIMAGELIST& slot = wParam == TVSIL_STATE ? s.stateImages : s.images;
            // The replaced list is handed back to the caller and is not destroyed here.
            const HIMAGELIST previous = slot;
            slot = HIMAGELIST{static_cast<std::uint64_t>(lParam)};
            Redraw(window);
            return static_cast<LRESULT>(previous.Value());
        }
        case TVM_GETNEXTITEM: {
            const std::uint64_t id = static_cast<std::uint64_t>(lParam);
            const std::vector<std::uint64_t> shown = Shown(s);
            // Steps along the shown rows across levels; an item that is not shown, or a step past
            // either end, answers 0.
            auto visibleStep = [&](int step) -> LRESULT {
                const auto it = std::find(shown.begin(), shown.end(), id);
                if (it == shown.end()) return 0;
                const long at = (it - shown.begin()) + step;
                return at >= 0 && at < static_cast<long>(shown.size()) ? Answer(shown[at]) : 0;
            };
            // These requests come first because most of them ignore the item passed in, which may
            // then be null; the second group needs an existing item.
            switch (wParam) {
                case TVGN_ROOT: return s.nodes.at(kRoot).children.empty() ? 0 : Answer(s.nodes.at(kRoot).children.front());
                case TVGN_CARET: return Answer(s.selected);
                case TVGN_DROPHILITE: return Answer(s.dropTarget);
                case TVGN_FIRSTVISIBLE: return shown.empty() ? 0 : Answer(shown[TopRow(s, shown)]);
                // The last row of the whole expanded list, even if it lies below the client area.
                case TVGN_LASTVISIBLE: return shown.empty() ? 0 : Answer(shown.back());
                case TVGN_NEXTVISIBLE: return visibleStep(1);
                case TVGN_PREVIOUSVISIBLE: return visibleStep(-1);
                default: break;
            }
            if (!Exists(s, id)) return 0;
            const Node& node = s.nodes.at(id);
            const std::vector<std::uint64_t>& siblings = s.nodes.at(node.parent).children;
            const auto at = std::find(siblings.begin(), siblings.end(), id);
            switch (wParam) {
                case TVGN_NEXT: return at + 1 < siblings.end() ? Answer(*(at + 1)) : 0;
                case TVGN_PREVIOUS: return at > siblings.begin() ? Answer(*(at - 1)) : 0;
                // For a top item this is the root id, so the caller gets 0.
                case TVGN_PARENT: return Answer(node.parent);
                case TVGN_CHILD: return node.children.empty() ? 0 : Answer(node.children.front());
                default: return 0;
            }
        }
        case TVM_SELECTITEM: {
            const std::uint64_t id = static_cast<std::uint64_t>(lParam);
            // Zero is allowed and clears the selection or the drop highlight; an unknown handle is
            // refused.
            if (id && !Exists(s, id)) return FALSE;
            if (wParam == TVGN_CARET) {
                if (!Select(window, s, id, TVC_UNKNOWN)) return FALSE;
                EnsureVisible(window, s, id);
                return TRUE;
            }
            if (wParam == TVGN_DROPHILITE) {
                // The bit moves from the old target to the new one together with dropTarget, which
                // is what Paint looks at.
                if (Exists(s, s.dropTarget)) s.nodes.at(s.dropTarget).state &= ~TVIS_DROPHILITED;
                s.dropTarget = id;
                if (Exists(s, id)) s.nodes.at(id).state |= TVIS_DROPHILITED;
                Redraw(window);
                return TRUE;
            }
            if (wParam == TVGN_FIRSTVISIBLE && Exists(s, id)) {
                // Opens the ancestors first; TopRow can only find an item that is shown.
                EnsureVisible(window, s, id);
                s.top = id;
                Redraw(window);
                return TRUE;
            }
            return FALSE;
        }
        case TVM_GETITEM: {
            auto* item = reinterpret_cast<TVITEM*>(lParam);
            if (!item || !Exists(s, item->hItem.Value())) return FALSE;
            const std::uint64_t id = item->hItem.Value();
            const Node& node = s.nodes.at(id);
            if ((item->mask & TVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
                const std::u16string text = TextOf(window, s, id);
                // Leaves room for the terminator: a buffer of 10 receives at most 9 characters and
                // the zero. Longer text is cut without an error.
                const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(item->cchTextMax - 1));
                std::copy_n(text.begin(), n, item->pszText);
                item->pszText[n] = 0;
            }
            if (item->mask & TVIF_IMAGE) item->iImage = node.image;
            if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = node.selectedImage;
            if (item->mask & TVIF_PARAM) item->lParam = node.data;
            // A zero mask returns all state bits.
            if (item->mask & TVIF_STATE) item->state = node.state & (item->stateMask ? item->stateMask : 0xFFFFFFFF);
            // The default -2 is answered from the real children and the callback value by asking,
            // both as 0 or 1; any other stored value is returned as it was set.
            if (item->mask & TVIF_CHILDREN)
                item->cChildren = node.childrenCount == -2 ? (node.children.empty() ? 0 : 1)
                                  : node.childrenCount == I_CHILDRENCALLBACK ? (HasChildren(window, s, id) ? 1 : 0)
                                                                            : node.childrenCount;
            return TRUE;
        }
        case TVM_SETITEM: {
            const auto* item = reinterpret_cast<const TVITEM*>(lParam);
            if (!item || !Exists(s, item->hItem.Value())) return FALSE;
            const std::uint64_t id = item->hItem.Value();
            Node& node = s.nodes.at(id);
            if (item->mask & TVIF_TEXT) {
                // Plain text ends the callback mode and the callback value drops the stored text.
                // A null pointer with TVIF_TEXT leaves an empty label.
                node.textCallback = item->pszText == LPSTR_TEXTCALLBACK;
                node.text = !node.textCallback && item->pszText ? item->pszText : u"";
            }
            if (item->mask & TVIF_IMAGE) node.image = item->iImage;
            if (item->mask & TVIF_SELECTEDIMAGE) node.selectedImage = item->iSelectedImage;
            if (item->mask & TVIF_PARAM) node.data = item->lParam;
            if (item->mask & TVIF_CHILDREN) node.childrenCount = item->cChildren;
            if (item->mask & TVIF_STATE) {
                // Selection and expansion keep their own paths.
                const UINT mask = item->stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED);
                // Bits outside the mask stay: state 0x1010 with mask 0xF000 and new value 0x2000
                // becomes 0x2010.
                node.state = (node.state & ~mask) | (item->state & mask);
            }
            Redraw(window);
            return TRUE;
        }
        case TVM_HITTEST: {
            auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
            if (!info) return 0;
            // The flags are written even on a miss, where the handle becomes null and the answer
            // 0.
            const std::uint64_t id = HitTest(window, s, info->pt, info->flags);
            info->hItem = Handle(id);
            return Answer(id);
        }
        case TVM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect) return FALSE;
            std::uint64_t value = 0;
            // It must be read before the rectangle is overwritten with the result.
            std::memcpy(&value, rect, sizeof value);  // the item travels in the rectangle
            const HTREEITEM item{value};
            const std::vector<std::uint64_t> shown = Shown(s);
            const auto it = std::find(shown.begin(), shown.end(), item.Value());
            if (it == shown.end()) return FALSE;
            // Relative to the top row, so an item scrolled off above gets negative coordinates
            // rather than a failure. Only items hidden by a collapsed ancestor, or unknown ones,
            // are refused.
            const int row = static_cast<int>(it - shown.begin()) - TopRow(s, shown);
            // Nonzero asks for the label alone, zero for the full width of the row.
            if (wParam) {
                *rect = LabelRect(window, s, item.Value(), row);
            } else {
                RECT client;
                GetClientRect(window, &client);
                *rect = RECT{0, row * RowHeight(s), client.right, (row + 1) * RowHeight(s)};
            }
            return TRUE;
        }
        case TVM_GETVISIBLECOUNT:
            return VisibleCount(window, s);
        case TVM_ENSUREVISIBLE:
            if (!Exists(s, static_cast<std::uint64_t>(lParam))) return FALSE;
            EnsureVisible(window, s, static_cast<std::uint64_t>(lParam));
            return TRUE;
        case TVM_SORTCHILDREN: {
            // TVI_ROOT and 0 both mean the top items.
            const std::uint64_t parent = lParam == static_cast<LPARAM>(TVI_ROOT.Value()) ? kRoot : static_cast<std::uint64_t>(lParam);
            if (parent != kRoot && !Exists(s, parent)) return FALSE;
            SortChildren(s, parent, wParam != 0, nullptr);
            Redraw(window);
            return TRUE;
        }
        case TVM_SORTCHILDRENCB: {
            const auto* sort = reinterpret_cast<const TVSORTCB*>(lParam);
            // Checked here because SortChildren calls the function without testing it.
            if (!sort || !sort->lpfnCompare) return FALSE;
            const std::uint64_t parent = sort->hParent == TVI_ROOT || !sort->hParent ? kRoot : sort->hParent.Value();
            if (parent != kRoot && !Exists(s, parent)) return FALSE;
            SortChildren(s, parent, wParam != 0, sort);
            Redraw(window);
            return TRUE;
        }
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace pennaro::ui_detail
