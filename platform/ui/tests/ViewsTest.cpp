// The list view and the tree view.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/testing/UiDriver.h"
#include "platform/ui/tests/WindowTestSupport.h"

namespace pennaro {
namespace {

using testing::RecordingClass;
using ui_testing::kControl;
using ui_testing::kShift;
using ui_testing::UiDriver;

// What a notification said, copied while its pointer lived.
struct Heard {
    UINT code = 0;
    // Stays -1 unless the handler reads an NMLISTVIEW, so tree view notifications, LVN_KEYDOWN and
    // LVN_GETDISPINFO leave it there.
    int item = -1;
    // For LVN_COLUMNCLICK this holds the column that was clicked.
    int subItem = 0;
    UINT oldState = 0;
    UINT newState = 0;
    // The handle's value from itemNew, or from itemOld for TVN_DELETEITEM; 0 for a notification
    // whose item is not copied.
    std::uint64_t treeItem = 0;
    UINT action = 0;
};

// Gives a test a visible parent window that records the WM_NOTIFY messages of its controls in
// heard_ and answers them through answer_. A test makes a control, clears heard_, acts on the
// control, lets the driver run until idle, and then compares what was heard.
class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent_ = parentClass_.Create({}, WS_VISIBLE | WS_OVERLAPPEDWINDOW);
        ASSERT_TRUE(parent_);
        MoveWindow(parent_, 0, 0, 640, 480, TRUE);
        SetActiveWindow(parent_);
        // lParam points at the sender's structure, which may be read only during this call, so the
        // fields are copied into a Heard. The pointer itself must not be kept.
        parentClass_.On(WM_NOTIFY, [this](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            Heard h;
            h.code = header->code;
            // The structure behind lParam depends on the sender and the code. Only the NMHDR at
            // its start is common, so the class name is looked up before a cast to anything
            // larger.
            if (GetClassNameOf(header->hwndFrom) == u"SysListView32") {
                const auto* n = reinterpret_cast<const NMLISTVIEW*>(lParam);
                // These two codes come with NMLVDISPINFO and NMLVKEYDOWN, not NMLISTVIEW; reading
                // them as the latter would record unrelated bytes as item and state.
                if (h.code != LVN_GETDISPINFO && h.code != LVN_KEYDOWN) {
                    h.item = n->iItem;
                    h.subItem = n->iSubItem;
                    h.oldState = n->uOldState;
                    h.newState = n->uNewState;
                }
            } else if (h.code == TVN_SELCHANGING || h.code == TVN_SELCHANGED || h.code == TVN_ITEMEXPANDING ||
                       h.code == TVN_ITEMEXPANDED || h.code == TVN_BEGINDRAG) {
                const auto* n = reinterpret_cast<const NMTREEVIEW*>(lParam);
                h.treeItem = n->itemNew.hItem.Value();
                h.action = n->action;
            } else if (h.code == TVN_DELETEITEM) {
                h.treeItem = reinterpret_cast<const NMTREEVIEW*>(lParam)->itemOld.hItem.Value();
            }
            // Recorded before answer_ runs, so a notification that gets vetoed is still heard, and
            // those caused from inside answer_ come after the one that caused them.
            heard_.push_back(h);
            return answer_ ? answer_(lParam) : 0;
        });
    }
    void TearDown() override {
        // Must come before DestroyWindow: a control may still notify while it is destroyed, and
        // some tests' lambdas capture locals by reference that ended with the test body.
        answer_ = nullptr;
        DestroyWindow(parent_);
    }
    static std::u16string GetClassNameOf(HWND window) {
        char16_t name[32] = {};
        GetClassName(window, name, 32);
        return name;
    }
    // The control sits at (10, 10) in the parent and is 400 by 300, so its rows fit without
    // scrolling in these tests. For a child window the HMENU argument carries the control's id. A
    // failure is only an EXPECT, so the test goes on with an empty handle.
    HWND Make(const char16_t* className, DWORD style, int id) {
        const HWND control = CreateWindowEx(0, className, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, 400, 300, parent_,
                                            HMENU{static_cast<std::uint64_t>(id)}, HINSTANCE{}, nullptr);
        EXPECT_TRUE(control);
        return control;
    }
    // Returns copies in the order heard, so the result stays usable after heard_ is cleared.
    std::vector<Heard> Heard_(UINT code) const {
        std::vector<Heard> picked;
        for (const Heard& h : heard_)
            if (h.code == code) picked.push_back(h);
        return picked;
    }
    std::vector<UINT> Codes() const {
        std::vector<UINT> codes;
        for (const Heard& h : heard_) codes.push_back(h.code);
        return codes;
    }

    UiDriver driver_;
    RecordingClass parentClass_{u"ViewsParent"};
    HWND parent_;
    // Grows from SetUp on and is not emptied between steps; a test clears it before the step whose
    // notifications it counts.
    std::vector<Heard> heard_;
    // Its result is what the control gets back from WM_NOTIFY: nonzero refuses a change for the
    // "changing" and "expanding" codes. While it is empty, the answer is 0, which lets things
    // proceed.
    std::function<LRESULT(LPARAM)> answer_;
};

class ListViewTest : public ViewsTest {
protected:
    // The columns are 120, 100 and 60 wide, so they begin at x 0, 120 and 220. The clicks and
    // rectangles in the tests are worked out from these widths.
    HWND MakeReport(DWORD style = 0) {
        const HWND list = Make(u"SysListView32", LVS_REPORT | style, 10);
        const char16_t* titles[] = {u"Word", u"Reading", u"Part"};
        const int widths[] = {120, 100, 60};
        for (int c = 0; c < 3; ++c) {
            LVCOLUMN column;
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = const_cast<char16_t*>(titles[c]);
            column.cx = widths[c];
            EXPECT_EQ(SendMessage(list, LVM_INSERTCOLUMN, c, reinterpret_cast<LPARAM>(&column)), c);
        }
        return list;
    }
    // The default position lies far past the end of these short lists, which makes the insertion
    // an append. The return value is the index the item really got.
    int Add(HWND list, const char16_t* text, LPARAM data, int at = 32768) {
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = at;
        item.pszText = const_cast<char16_t*>(text);
        item.lParam = data;
        return static_cast<int>(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
    }
    // The item's index travels in wParam, but the subitem's in the structure. The buffer starts
    // zeroed, so a message that writes nothing reads as an empty text.
    std::u16string TextOf(HWND list, int index, int subItem = 0) {
        char16_t buffer[64] = {};
        LVITEM item;
        item.iSubItem = subItem;
        item.pszText = buffer;
        item.cchTextMax = 64;
        SendMessage(list, LVM_GETITEMTEXT, index, reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
    std::vector<std::u16string> Texts(HWND list) {
        std::vector<std::u16string> texts;
        for (int i = 0; i < SendMessage(list, LVM_GETITEMCOUNT, 0, 0); ++i) texts.push_back(TextOf(list, i));
        return texts;
    }
    UINT StateOf(HWND list, int index, UINT mask) { return static_cast<UINT>(SendMessage(list, LVM_GETITEMSTATE, index, mask)); }
    // Clicks at the row's middle height, with x in the list's client coordinates. For row 1, with
    // the header 21 high and rows of 17, the bounds are 38 to 55 and y is 46. The ASSERT leaves
    // only this helper, not the calling test.
    void ClickRow(HWND list, int index, unsigned modifiers = 0, int x = 40) {
        RECT row;
        // The message reads from left which part of the row is wanted, then overwrites the whole
        // rectangle with the answer.
        row.left = LVIR_BOUNDS;
        ASSERT_TRUE(SendMessage(list, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&row)));
        driver_.Click(list, POINT{x, (row.top + row.bottom) / 2}, modifiers);
        driver_.RunUntilIdle();
    }
};

TEST_F(ListViewTest, InsertionPastTheEndAppendsAndCellsFollowTheirColumns) {
    const HWND list = MakeReport();
    // The list grows as b; b c; a b c; a b d c. The returned indexes are where the items landed,
    // 0, 1, 0, 2, never the 32768 that was asked for.
    EXPECT_EQ(Add(list, u"b", 2), 0);
    EXPECT_EQ(Add(list, u"c", 3), 1);
    EXPECT_EQ(Add(list, u"a", 1, 0), 0);
    EXPECT_EQ(Add(list, u"d", 4, 2), 2);
    EXPECT_EQ(Texts(list), (std::vector<std::u16string>{u"a", u"b", u"d", u"c"}));
    std::vector<int> inserted;
    for (const Heard& h : Heard_(LVN_INSERTITEM)) inserted.push_back(h.item);
    // The notifications name the final position too, so an append reports the real index.
    EXPECT_EQ(inserted, (std::vector<int>{0, 1, 0, 2}));
    LVITEM cell;
    cell.iSubItem = 2;
    cell.pszText = const_cast<char16_t*>(u"noun");
    ASSERT_TRUE(SendMessage(list, LVM_SETITEMTEXT, 1, reinterpret_cast<LPARAM>(&cell)));
    EXPECT_EQ(TextOf(list, 1, 2), u"noun");
    EXPECT_EQ(TextOf(list, 1, 1), u"");
    // A column inserted before moves the cells right.
    LVCOLUMN column;
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<char16_t*>(u"New");
    column.cx = 30;
    SendMessage(list, LVM_INSERTCOLUMN, 1, reinterpret_cast<LPARAM>(&column));
    // The text was set as subitem 2; the new column at 1 pushed it to 3. The columns are now 120,
    // 30, 100 and 60 wide.
    EXPECT_EQ(TextOf(list, 1, 3), u"noun");
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0), 30);
    SendMessage(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(150, 0));
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), 150);
    const HWND header{static_cast<std::uint64_t>(SendMessage(list, LVM_GETHEADER, 0, 0))};
    EXPECT_EQ(GetClassNameOf(header), u"SysHeader32");
    EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 4);
    // Geometry: header 21, rows 17; the subitem's rectangle is its column.
    RECT row;
    row.left = LVIR_BOUNDS;
    SendMessage(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
    // Row 2 spans y 55 to 72, and its width is the sum of the four columns, 340, not the width of
    // the control.
    EXPECT_EQ(row, (RECT{0, 21 + 2 * 17, 150 + 30 + 100 + 60, 21 + 3 * 17}));
    RECT sub;
    // Here top carries the subitem's index in and left the kind of rectangle. Column 2 begins
    // after 150 + 30 = 180 and is 100 wide.
    sub.top = 2;
    sub.left = LVIR_BOUNDS;
    SendMessage(list, LVM_GETSUBITEMRECT, 2, reinterpret_cast<LPARAM>(&sub));
    EXPECT_EQ(sub, (RECT{180, 21 + 34, 280, 21 + 51}));
    LVHITTESTINFO hit;
    // y 43 is 22 below the header, which falls in row 1, and x 200 lies in column 2 (180 to 280).
    // The message returns the row and writes the column into the structure.
    hit.pt = POINT{200, 21 + 17 + 5};
    EXPECT_EQ(SendMessage(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.iSubItem, 2);
    // y 191 would be row 10, but the list has four items.
    hit.pt = POINT{10, 21 + 17 * 10};
    EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    EXPECT_EQ(hit.flags, LVHT_NOWHERE);
    // A header click is a column click.
    heard_.clear();
    driver_.Click(header, POINT{200, 5});
    driver_.RunUntilIdle();
    ASSERT_EQ(Heard_(LVN_COLUMNCLICK).size(), 1u);
    EXPECT_EQ(Heard_(LVN_COLUMNCLICK)[0].subItem, 2);
}

TEST_F(ListViewTest, SortingByCallbackAndFinding) {
    const HWND list = MakeReport();
    // The parameter n is kept as the item's data beside its letter, giving d b e b f j c g. The
    // temporary string ends with this statement, so the later text checks also show that the list
    // kept its own copy.
    for (int n : {3, 1, 4, 1, 5, 9, 2, 6}) Add(list, std::u16string(1, static_cast<char16_t>(u'a' + n)).c_str(), n);
    SetWindowText(list, u"");  // nothing to do with the items
    // The list passes the two items' lParam values, not their indexes, and hands on the message's
    // wParam as the third argument. With sign 1, the values 3 and 9 give 6, so 9 goes first; with
    // -1 the order turns round.
    const PFNLVCOMPARE descending = [](LPARAM a, LPARAM b, LPARAM sign) -> int {
        return static_cast<int>(sign * (b - a));
    };
    ASSERT_TRUE(SendMessage(list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(descending)));
    EXPECT_EQ(Texts(list), (std::vector<std::u16string>{u"j", u"g", u"f", u"e", u"d", u"c", u"b", u"b"}));
    SendMessage(list, LVM_SORTITEMS, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(descending));
    EXPECT_EQ(Texts(list).front(), u"b");
    LVFINDINFO find;
    find.flags = LVFI_PARAM;
    find.lParam = 5;
    // After the ascending sort the data run 1 1 2 3 4 5 6 9, so the value 5 is at index 5.
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 5);
    find.flags = LVFI_STRING;
    find.psz = u"B";
    // The search begins after the index in wParam, so -1 means from the first item. "B" matches
    // both "b" items whatever their case: from -1 it finds 0, from 0 it finds 1, and from 1
    // nothing unless LVFI_WRAP lets it start over.
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 0);
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, 0, reinterpret_cast<LPARAM>(&find)), 1);
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, 1, reinterpret_cast<LPARAM>(&find)), -1);
    find.flags = LVFI_STRING | LVFI_WRAP;
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, 1, reinterpret_cast<LPARAM>(&find)), 0);
}

TEST_F(ListViewTest, StateChangesCarryTheOldAndNewStateAndCanBeVetoed) {
    const HWND list = MakeReport();
    for (const char16_t* word : {u"one", u"two", u"three", u"four"}) Add(list, word, 0);
    heard_.clear();
    ClickRow(list, 1);
    auto changed = Heard_(LVN_ITEMCHANGED);
    ASSERT_EQ(changed.size(), 2u);  // selected, then focused
    EXPECT_EQ(changed[0].item, 1);
    EXPECT_EQ(changed[0].oldState, 0u);
    EXPECT_EQ(changed[0].newState, LVIS_SELECTED);
    EXPECT_EQ(changed[1].oldState, LVIS_SELECTED);
    EXPECT_EQ(changed[1].newState, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(Codes().back(), NM_CLICK);
    // A veto keeps the selection where it was.
    heard_.clear();
    answer_ = [](LPARAM lParam) -> LRESULT {
        const auto* n = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // The XOR leaves the bits that would change, so only a change of the selection is refused.
        // A pure focus change, or any other notification, gets 0 and goes through.
        return n->hdr.code == LVN_ITEMCHANGING && ((n->uOldState ^ n->uNewState) & LVIS_SELECTED);
    };
    ClickRow(list, 3);
    EXPECT_EQ(StateOf(list, 1, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    EXPECT_TRUE(Heard_(LVN_ITEMCHANGED).size() <= 2u);  // the focus may move; the selection does not
    for (const Heard& h : Heard_(LVN_ITEMCHANGED)) EXPECT_EQ((h.oldState ^ h.newState) & LVIS_SELECTED, 0u);
    answer_ = nullptr;
    // With the veto gone, this click selects row 1 and makes it the mark. The Shift click on row 3
    // then covers 1 to 3, and the Ctrl click takes out row 2 but leaves the focus there.
    ClickRow(list, 1);
    // Shift extends from the mark; Ctrl switches one item.
    ClickRow(list, 3, kShift);
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 3);
    ClickRow(list, 2, kControl);
    EXPECT_EQ(StateOf(list, 2, LVIS_SELECTED), 0u);
    // The search starts after item 1 and passes over item 2, which was just switched off.
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, 1, LVNI_SELECTED), 3);
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
    // Keys: Down moves the focus and the selection.
    driver_.Key(VK_DOWN);
    driver_.RunUntilIdle();
    // Down went from the focus on 2 to 3 and dropped the selection of 1, so one item is left.
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    EXPECT_EQ(StateOf(list, 3, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_FALSE(Heard_(LVN_KEYDOWN).empty());
    // A single-selection list keeps one.
    const HWND single = Make(u"SysListView32", LVS_REPORT | LVS_SINGLESEL, 11);
    LVCOLUMN column;
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    SendMessage(single, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    for (const char16_t* word : {u"x", u"y"}) Add(single, word, 0);
    LVITEM state;
    // The mask names the bits to change and state gives their new values; bits outside the mask
    // stay as they are.
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessage(single, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    SendMessage(single, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
    // Selecting y by message took the selection from x, so the rule holds without any mouse or
    // keyboard input.
    EXPECT_EQ(SendMessage(single, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessage(single, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
}

TEST_F(ListViewTest, SpaceTogglesTheCheckBoxStateImage) {
    const HWND list = MakeReport();
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    for (const char16_t* word : {u"one", u"two"}) Add(list, word, 0);
    // State image 1 is the empty box and 2 the ticked one. The number is kept in bits 12 to 15 of
    // the state, so these are 0x1000 and 0x2000, and a new item starts unticked.
    EXPECT_EQ(StateOf(list, 0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    // x 200 is in the second column, away from the box, so this selects and focuses the row
    // without ticking it. Space acts on the focused row, so the click has to come first.
    ClickRow(list, 1, 0, 200);
    heard_.clear();
    driver_.Key(VK_SPACE);
    driver_.RunUntilIdle();
    EXPECT_EQ(StateOf(list, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
    const auto changed = Heard_(LVN_ITEMCHANGED);
    ASSERT_EQ(changed.size(), 1u);
    // The row is selected and focused as well, so the other state bits are masked off before
    // comparing.
    EXPECT_EQ(changed[0].oldState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(changed[0].newState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
    driver_.Key(VK_SPACE);
    driver_.RunUntilIdle();
    EXPECT_EQ(StateOf(list, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    // A click on the box switches it too, without selecting.
    ClickRow(list, 0, 0, 5);
    // The mask asks for both the image and the selection, so this one equality shows that the box
    // is ticked and the row is not selected.
    EXPECT_EQ(StateOf(list, 0, LVIS_STATEIMAGEMASK | LVIS_SELECTED), INDEXTOSTATEIMAGEMASK(2));
    LVHITTESTINFO hit;
    hit.pt = POINT{5, 21 + 5};
    SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.flags, LVHT_ONITEMSTATEICON);
}

TEST_F(ListViewTest, CallbacksDeletionsDragsAndOwnerDrawing) {
    const HWND list = MakeReport(LVS_OWNERDRAWFIXED);
    answer_ = [](LPARAM lParam) -> LRESULT {
        auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
        // Only hdr may be read before the code is known, because other notifications reach this
        // lambda with other structures.
        if (info->hdr.code == LVN_GETDISPINFO && (info->item.mask & LVIF_TEXT)) {
            const std::u16string text = u"item " + std::u16string(1, static_cast<char16_t>(u'0' + info->item.iItem)) +
                                        u"/" + std::u16string(1, static_cast<char16_t>(u'0' + info->item.iSubItem));
            std::copy(text.begin(), text.end(), info->item.pszText);
            // std::copy writes the characters alone, and the reader needs the terminating zero.
            // For item 2, subitem 0, the text is "item 2/0".
            info->item.pszText[text.size()] = 0;
        }
        return 0;
    };
    for (int i = 0; i < 3; ++i) {
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        // Stores no text; the list asks the parent with LVN_GETDISPINFO when it needs one, so
        // answer_ must be set before the text is read.
        item.pszText = LPSTR_TEXTCALLBACK;
        item.lParam = 100 + i;
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    EXPECT_EQ(TextOf(list, 2), u"item 2/0");
    std::vector<DRAWITEMSTRUCT> drawn;
    // Copies each structure, since its pointer ends with the call. The lambda holds a reference to
    // the local vector drawn and so must be replaced before the test returns.
    parentClass_.On(WM_DRAWITEM, [&](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
        drawn.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    });
    // Paints before returning, so drawn can be checked at once. There is one WM_DRAWITEM for each
    // item, not for each cell.
    UpdateWindow(list);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[1].CtlType, ODT_LISTVIEW);
    // The item's lParam, 100 + 1, arrives as itemData.
    EXPECT_EQ(drawn[1].itemData, 101u);
    EXPECT_EQ(drawn[1].rcItem.top, 21 + 17);
    // A drag from an item.
    heard_.clear();
    POINT from{40, 21 + 5};
    POINT screen = from;
    ClientToScreen(list, &screen);
    RouteMouseInput(WM_LBUTTONDOWN, screen, MK_LBUTTON);
    // Lets the list handle the press before the pointer moves; the drag is judged from the place
    // of the press.
    driver_.RunUntilIdle();
    RouteMouseInput(WM_MOUSEMOVE, POINT{screen.x + 10, screen.y + 10}, MK_LBUTTON);
    RouteMouseInput(WM_LBUTTONUP, POINT{screen.x + 10, screen.y + 10}, 0);
    driver_.RunUntilIdle();
    ASSERT_EQ(Heard_(LVN_BEGINDRAG).size(), 1u);
    EXPECT_EQ(Heard_(LVN_BEGINDRAG)[0].item, 0);
    heard_.clear();
    driver_.DoubleClick(list, from);
    driver_.RightClick(list, from);
    driver_.RunUntilIdle();
    EXPECT_EQ(Heard_(NM_DBLCLK).size(), 1u);
    EXPECT_EQ(Heard_(NM_RCLICK).size(), 1u);
    // Deleting: one, then all (each heard of unless the parent declines).
    heard_.clear();
    SendMessage(list, LVM_DELETEITEM, 1, 0);
    ASSERT_EQ(Heard_(LVN_DELETEITEM).size(), 1u);
    EXPECT_EQ(Heard_(LVN_DELETEITEM)[0].item, 1);
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    // The first entry is the single deletion above. Then the parent is asked about deleting all,
    // and because answer_ returns 0, the two remaining items are reported one by one.
    EXPECT_EQ(Codes(), (std::vector<UINT>{LVN_DELETEITEM, LVN_DELETEALLITEMS, LVN_DELETEITEM, LVN_DELETEITEM}));
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 0);
    // Replaces the handler that refers to drawn, as the parent window outlives that vector and
    // could still be asked to draw in TearDown.
    parentClass_.On(WM_DRAWITEM, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return TRUE; });
}

class TreeViewTest : public ViewsTest {
protected:
    // A children value of -2 means "not given"; -1 cannot serve for that, since it is the
    // control's own value for asking the parent by callback. A value of 1 marks the item as having
    // children before any is inserted.
    HTREEITEM Add(HWND tree, HTREEITEM parent, const char16_t* text, HTREEITEM after = TVI_LAST, int children = -2,
                  LPARAM data = 0) {
        TVINSERTSTRUCT in;
        in.hParent = parent;
        in.hInsertAfter = after;
        in.item.mask = TVIF_TEXT | TVIF_PARAM | (children != -2 ? TVIF_CHILDREN : 0);
        in.item.pszText = const_cast<char16_t*>(text);
        in.item.cChildren = children;
        in.item.lParam = data;
        return HTREEITEM{static_cast<std::uint64_t>(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)))};
    }
    // Gives an empty handle when there is no such item, which is what ends the loops in Children
    // and Shown.
    HTREEITEM Next(HWND tree, WPARAM code, HTREEITEM item = {}) {
        return HTREEITEM{static_cast<std::uint64_t>(SendMessage(tree, TVM_GETNEXTITEM, code, static_cast<LPARAM>(item.Value())))};
    }
    std::u16string TextOf(HWND tree, HTREEITEM item) {
        char16_t buffer[64] = {};
        TVITEM query;
        query.mask = TVIF_TEXT;
        query.hItem = item;
        query.pszText = buffer;
        query.cchTextMax = 64;
        SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query));
        return buffer;
    }
    // An empty parent stands for the top level and starts from the root's first item.
    std::vector<std::u16string> Children(HWND tree, HTREEITEM parent) {
        std::vector<std::u16string> names;
        for (HTREEITEM c = parent ? Next(tree, TVGN_CHILD, parent) : Next(tree, TVGN_ROOT); c; c = Next(tree, TVGN_NEXT, c))
            names.push_back(TextOf(tree, c));
        return names;
    }
    // Walks from the first visible item down, so items under a closed parent are left out. Its
    // size is how the tests tell whether a node is open.
    std::vector<std::u16string> Shown(HWND tree) {
        std::vector<std::u16string> names;
        for (HTREEITEM c = Next(tree, TVGN_FIRSTVISIBLE); c; c = Next(tree, TVGN_NEXTVISIBLE, c)) names.push_back(TextOf(tree, c));
        return names;
    }
};

TEST_F(TreeViewTest, ExpandingAnUnloadedNodeInsertsItsChildrenThen) {
    const HWND tree = Make(u"SysTreeView32", TVS_HASBUTTONS | TVS_LINESATROOT | TVS_HASLINES, 20);
    // Declared to have children though none exists yet, which is what allows it to be expanded.
    const HTREEITEM lazy = Add(tree, TVI_ROOT, u"Dictionaries", TVI_LAST, 1);
    const HTREEITEM other = Add(tree, TVI_ROOT, u"Styles");
    int loads = 0;
    answer_ = [&](LPARAM lParam) -> LRESULT {
        const auto* n = reinterpret_cast<const NMTREEVIEW*>(lParam);
        // The children go in while the expansion is still being asked about, so the tree finds
        // them when it goes on. The test for an existing child keeps a later expansion from
        // loading them twice.
        if (n->hdr.code == TVN_ITEMEXPANDING && n->action == TVE_EXPAND && n->itemNew.hItem == lazy &&
            !Next(tree, TVGN_CHILD, lazy)) {
            ++loads;
            Add(tree, lazy, u"user.dic");
            Add(tree, lazy, u"base.dic", TVI_SORT);
        }
        return 0;
    };
    EXPECT_TRUE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(lazy.Value())));
    EXPECT_EQ(loads, 1);
    // TVI_SORT placed "base.dic" by its text, ahead of the "user.dic" that was inserted first.
    EXPECT_EQ(Children(tree, lazy), (std::vector<std::u16string>{u"base.dic", u"user.dic"}));
    EXPECT_EQ(Shown(tree), (std::vector<std::u16string>{u"Dictionaries", u"base.dic", u"user.dic", u"Styles"}));
    // heard_ was not cleared since the tree was made, so this also shows that inserting items
    // sends no notification here.
    EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
    TVITEM query;
    query.mask = TVIF_STATE | TVIF_CHILDREN;
    query.hItem = lazy;
    SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query));
    EXPECT_EQ(query.state & (TVIS_EXPANDED | TVIS_EXPANDEDONCE), TVIS_EXPANDED | TVIS_EXPANDEDONCE);
    // An item without children does not expand: no notification.
    heard_.clear();
    EXPECT_FALSE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(other.Value())));
    EXPECT_TRUE(heard_.empty());
    // The button toggles: at depth 0 with lines at root, the button is x 0..19.
    RECT label;
    const std::uint64_t lazyValue = lazy.Value();
    // The 64-bit handle covers left and top together, so it is copied as bytes over the start of
    // the rectangle rather than stored in one field.
    std::memcpy(static_cast<void*>(&label), &lazyValue, sizeof lazyValue);  // the item travels in the rectangle
    ASSERT_TRUE(SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));
    // The label begins after the 19 wide button area and ends at 19 + 72 + 4 = 95.
    EXPECT_EQ(label, (RECT{19, 0, 19 + 12 * 6 + 4, 17}));  // "Dictionaries": 12 characters of 6
    TVHITTESTINFO hit;
    hit.pt = POINT{10, 5};
    EXPECT_EQ(SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), static_cast<LRESULT>(lazy.Value()));
    EXPECT_EQ(hit.flags, TVHT_ONITEMBUTTON);
    driver_.Click(tree, POINT{10, 5});
    driver_.RunUntilIdle();
    EXPECT_EQ(Shown(tree), (std::vector<std::u16string>{u"Dictionaries", u"Styles"}));
    driver_.Click(tree, POINT{10, 5});
    driver_.RunUntilIdle();
    EXPECT_EQ(loads, 1);  // loaded once
    EXPECT_EQ(Shown(tree).size(), 4u);
    // A refused expansion keeps the item closed.
    SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE, static_cast<LPARAM>(lazy.Value()));
    answer_ = [](LPARAM lParam) -> LRESULT { return reinterpret_cast<const NMHDR*>(lParam)->code == TVN_ITEMEXPANDING; };
    EXPECT_FALSE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(lazy.Value())));
    EXPECT_EQ(Shown(tree).size(), 2u);
}

TEST_F(TreeViewTest, AVetoedSelectionChangeKeepsTheSelection) {
    const HWND tree = Make(u"SysTreeView32", TVS_HASBUTTONS, 21);
    const HTREEITEM a = Add(tree, TVI_ROOT, u"a");
    const HTREEITEM b = Add(tree, TVI_ROOT, u"b");
    const HTREEITEM c = Add(tree, TVI_ROOT, u"c", TVI_FIRST);
    EXPECT_EQ(Children(tree, HTREEITEM{}), (std::vector<std::u16string>{u"c", u"a", u"b"}));
    EXPECT_TRUE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(a.Value())));
    EXPECT_EQ(Next(tree, TVGN_CARET), a);
    bool veto = true;
    // veto is captured by reference, so setting it to false later changes the answer without a new
    // lambda.
    answer_ = [&](LPARAM lParam) -> LRESULT { return reinterpret_cast<const NMHDR*>(lParam)->code == TVN_SELCHANGING && veto; };
    heard_.clear();
    EXPECT_FALSE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(b.Value())));
    SetFocus(tree);
    driver_.Key(VK_DOWN);
    // y 39 falls in row 2. Since c was inserted first, the rows are c, a, b, so this clicks b.
    driver_.Click(tree, POINT{5, 2 * 17 + 5});
    driver_.RunUntilIdle();
    EXPECT_EQ(Next(tree, TVGN_CARET), a);
    EXPECT_TRUE(Heard_(TVN_SELCHANGED).empty());
    const auto asked = Heard_(TVN_SELCHANGING);
    // One question for each attempt: the message, the Down key and the click. The refusals left
    // the selection on a, so both the key and the click aimed at b.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1].action, TVC_BYKEYBOARD);
    EXPECT_EQ(asked[2].action, TVC_BYMOUSE);
    EXPECT_EQ(asked[2].treeItem, b.Value());
    veto = false;
    driver_.Key(VK_UP);
    driver_.RunUntilIdle();
    // From a, Up leads to c, the item above it.
    EXPECT_EQ(Next(tree, TVGN_CARET), c);
    ASSERT_EQ(Heard_(TVN_SELCHANGED).size(), 1u);
    EXPECT_EQ(Heard_(TVN_SELCHANGED)[0].treeItem, c.Value());
}

TEST_F(TreeViewTest, DeletingASubtreeTellsOfEveryItemAndKeysWalkTheTree) {
    const HWND tree = Make(u"SysTreeView32", TVS_HASBUTTONS | TVS_LINESATROOT, 22);
    const HTREEITEM top = Add(tree, TVI_ROOT, u"top");
    const HTREEITEM left = Add(tree, top, u"left");
    const HTREEITEM leaf = Add(tree, left, u"leaf");
    const HTREEITEM right = Add(tree, top, u"right");
    const HTREEITEM alone = Add(tree, TVI_ROOT, u"alone");
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(Next(tree, TVGN_PARENT, leaf), left);
    EXPECT_EQ(Next(tree, TVGN_PREVIOUS, right), left);
    EXPECT_EQ(Next(tree, TVGN_PARENT, top), HTREEITEM{});
    // Keys: Right opens and goes in, Left goes out and closes, + and -.
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(top.Value()));
    SetFocus(tree);
    // One key press with the selection and the number of shown items expected after it. The rows
    // build on each other, so their order matters.
    struct Row {
        UINT key;
        HTREEITEM selected;
        std::size_t shown;
    };
    // Right first opens top (top, left, right, alone) and then steps to left; + opens left, which
    // shows leaf as the fifth. Left from leaf goes to its parent, the next Left closes that
    // parent, and another goes up to top, which - closes.
    const Row rows[] = {{VK_RIGHT, top, 4},  {VK_RIGHT, left, 4}, {VK_ADD, left, 5},     {VK_DOWN, leaf, 5},
                        {VK_LEFT, left, 5},  {VK_LEFT, left, 4},  {VK_LEFT, top, 4},     {VK_SUBTRACT, top, 2},
                        {VK_END, alone, 2}, {VK_HOME, top, 2}};
    for (const Row& row : rows) {
        driver_.Key(row.key);
        driver_.RunUntilIdle();
        EXPECT_EQ(Next(tree, TVGN_CARET), row.selected) << "row " << (&row - rows);
        EXPECT_EQ(Shown(tree).size(), row.shown) << "row " << (&row - rows);
    }
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(leaf.Value()));  // opens the way to it
    EXPECT_EQ(Shown(tree).size(), 5u);
    heard_.clear();
    ASSERT_TRUE(SendMessage(tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(top.Value())));
    std::vector<std::uint64_t> gone;
    for (const Heard& h : Heard_(TVN_DELETEITEM)) gone.push_back(h.treeItem);
    // Children are reported before their parent, and siblings in order, so a handler can free an
    // item's data while its parent still has its own.
    EXPECT_EQ(gone, (std::vector<std::uint64_t>{leaf.Value(), left.Value(), right.Value(), top.Value()}));
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 1);
    // The selected leaf went with the subtree, and the selection does not move on to the remaining
    // item.
    EXPECT_EQ(Next(tree, TVGN_CARET), HTREEITEM{});
    EXPECT_EQ(Next(tree, TVGN_ROOT), alone);
    // Sorting by callback over the items' data.
    Add(tree, TVI_ROOT, u"x", TVI_LAST, -2, 3);
    Add(tree, TVI_ROOT, u"y", TVI_LAST, -2, 1);
    TVSORTCB sort;
    sort.hParent = TVI_ROOT;
    sort.lpfnCompare = [](LPARAM a, LPARAM b, LPARAM) -> int { return static_cast<int>(a - b); };
    ASSERT_TRUE(SendMessage(tree, TVM_SORTCHILDRENCB, FALSE, reinterpret_cast<LPARAM>(&sort)));
    // The data are 0 for alone, 1 for y and 3 for x, so y comes before x; by text it would be the
    // other way, as the next sort shows.
    EXPECT_EQ(Children(tree, HTREEITEM{}), (std::vector<std::u16string>{u"alone", u"y", u"x"}));
    SendMessage(tree, TVM_SORTCHILDREN, FALSE, static_cast<LPARAM>(TVI_ROOT.Value()));
    EXPECT_EQ(Children(tree, HTREEITEM{}), (std::vector<std::u16string>{u"alone", u"x", u"y"}));
    heard_.clear();
    // Deleting TVI_ROOT empties the tree; the root is no item itself, so three deletions are
    // reported for the three items.
    SendMessage(tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(TVI_ROOT.Value()));
    EXPECT_EQ(Heard_(TVN_DELETEITEM).size(), 3u);
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 0);
}

}  // namespace
}  // namespace pennaro
