// The list box and the combo box.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/Input.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/testing/UiDriver.h"
#include "platform/ui/tests/WindowTestSupport.h"

namespace pennaro {
namespace {

using testing::RecordingClass;
using ui_testing::kAlt;
using ui_testing::kControl;
using ui_testing::kShift;
using ui_testing::UiDriver;

// These tests create list box and combo box controls under a recording parent window, work them
// with window messages and injected input, and check three things: the answers to messages, the
// state read back, and the WM_COMMAND codes the parent logged. ListControlsTest holds the shared
// window, the driver and the helpers; ComboBoxTest adds a combo box with four known items.
// Injected input takes effect when the driver runs until idle, so a test runs it before reading
// state. Many tests walk a table whose rows build on each other, so the order of those rows is
// part of the test. Tests that look at one step's notifications clear the log first.
LPARAM Text(const char16_t* text) { return reinterpret_cast<LPARAM>(text); }

// Each test gets its own parent window, and its controls are children of that window. A control's
// id is what separates its notifications from those of other controls, so controls that share a
// test use different ids.
class ListControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent_ = parentClass_.Create({}, WS_VISIBLE | WS_OVERLAPPEDWINDOW);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null parent.
        ASSERT_TRUE(parent_);
        MoveWindow(parent_, 0, 0, 640, 480, TRUE);
        // The parent is made active so that the focus and key input of the tests have an active
        // window to work in.
        SetActiveWindow(parent_);
    }
    // This runs after the locals of the test body are gone but before the fixture's members are. A
    // test whose message handlers capture locals by reference must therefore destroy its controls
    // itself if destroying them sends messages to those handlers.
    void TearDown() override { DestroyWindow(parent_); }

    // The id travels in the menu argument, as it does for any child window. The height decides how
    // many rows show: at 15 pixels an item, the default of 150 gives ten.
    HWND Make(const char16_t* className, DWORD style, int id, int height = 150) {
        const HWND control = CreateWindowEx(0, className, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, 120, height,
                                            parent_, HMENU{static_cast<std::uint64_t>(id)}, HINSTANCE{}, nullptr);
        // ASSERT_TRUE can't be used here because it returns without a value, so a failed creation
        // is reported and the null handle still reaches the caller.
        EXPECT_TRUE(control);
        return control;
    }
    // The caller passes the add message, so one item table can fill both a list box (LB_ADDSTRING)
    // and a combo box (CB_ADDSTRING).
    void Fill(HWND control, UINT add, std::vector<const char16_t*> items) {
        for (const char16_t* item : items) SendMessage(control, add, 0, Text(item));
    }
    // Asks for the length first, then lets the control write into a string of that size; the
    // terminating null lands on the string's own terminator. The index must be valid: LB_ERR as a
    // length would turn into a huge size and make the string constructor throw.
    std::u16string ItemText(HWND list, int index, UINT get = LB_GETTEXT, UINT length = LB_GETTEXTLEN) {
        std::u16string text(static_cast<std::size_t>(SendMessage(list, length, index, 0)), u'\0');
        SendMessage(list, get, index, reinterpret_cast<LPARAM>(text.data()));
        return text;
    }
    // The notifications the parent got from control `id`, in order.
    std::vector<UINT> Notifications(int id) const {
        std::vector<UINT> codes;
        // WM_COMMAND carries the control id in the low word of wParam and the notification code in
        // the high word. The log is read from its last Clear, or from the start of the test.
        for (const auto& r : parentClass_.Log({WM_COMMAND}))
            if (LOWORD(r.wParam) == id) codes.push_back(HIWORD(r.wParam));
        return codes;
    }
    // A click in the middle of item `index` of a list box.
    void ClickItem(HWND list, int index, unsigned modifiers = 0) {
        // The rectangle is in client coordinates of the list, so the item must be scrolled into
        // view for the click to reach it. A failed ASSERT here leaves only this helper; the
        // calling test goes on.
        RECT item;
        ASSERT_NE(SendMessage(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)), LB_ERR);
        driver_.Click(list, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2}, modifiers);
        driver_.RunUntilIdle();
    }
    // The buffer has room for every item, so a full selection fits. A single-selection list
    // answers LB_GETSELITEMS with LB_ERR, which becomes an empty result here.
    std::vector<int> Selected(HWND list) {
        std::vector<int> picked(static_cast<std::size_t>(SendMessage(list, LB_GETCOUNT, 0, 0)));
        const LRESULT n = SendMessage(list, LB_GETSELITEMS, picked.size(), reinterpret_cast<LPARAM>(picked.data()));
        picked.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
        return picked;
    }

    UiDriver driver_;
    RecordingClass parentClass_{u"ListParent"};
    HWND parent_;
};

TEST_F(ListControlsTest, SearchesIgnoreCaseStartAfterTheIndexAndWrap) {
    const HWND list = Make(u"ListBox", LBS_NOTIFY, 10);
    const HWND combo = Make(u"ComboBox", CBS_DROPDOWNLIST, 11);
    // "Ａpple" begins with a full-width A.
    const std::vector<const char16_t*> items = {u"apple", u"Apricot", u"banana", u"APPLE pie", u"\uFF21pple", u"cherry"};
    Fill(list, LB_ADDSTRING, items);
    Fill(combo, CB_ADDSTRING, items);
    // One row serves both controls: the list box and combo box messages must give the same answer
    // for the same start and text.
    struct Row {
        UINT listMessage, comboMessage;
        int start;
        const char16_t* text;
        LRESULT expected;
    };
    // The search starts with the item after the start index and reaches the start item last. From
    // 0, an exact "apple" passes 1 to 5 and comes back to 0, while the prefix "ap" already stops
    // at 1. From 1, "ap" skips "banana" and finds 3.
    const Row rows[] = {
        {LB_FINDSTRINGEXACT, CB_FINDSTRINGEXACT, -1, u"APPLE", 0},
        {LB_FINDSTRINGEXACT, CB_FINDSTRINGEXACT, 0, u"apple", 0},  // wraps round to the start
        {LB_FINDSTRINGEXACT, CB_FINDSTRINGEXACT, -1, u"apple pie", 3},
        {LB_FINDSTRINGEXACT, CB_FINDSTRINGEXACT, -1, u"\uFF41pple", 4},  // full-width letters fold among themselves
        {LB_FINDSTRINGEXACT, CB_FINDSTRINGEXACT, 4, u"apple", 0},         // ...never to ASCII
        {LB_FINDSTRINGEXACT, CB_FINDSTRINGEXACT, -1, u"appl", LB_ERR},
        {LB_FINDSTRING, CB_FINDSTRING, -1, u"ap", 0},
        {LB_FINDSTRING, CB_FINDSTRING, 0, u"ap", 1},
        {LB_FINDSTRING, CB_FINDSTRING, 1, u"ap", 3},
        {LB_FINDSTRING, CB_FINDSTRING, 4, u"AP", 0},  // near the end: wraps
        {LB_FINDSTRING, CB_FINDSTRING, 5, u"b", 2},
        {LB_FINDSTRING, CB_FINDSTRING, 99, u"cherry", 5},  // beyond the end: from the first
        {LB_FINDSTRING, CB_FINDSTRING, -1, u"kiwi", LB_ERR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "start " << row.start << " row " << (&row - rows));
        // The cast turns a start of -1 into a WPARAM with all bits set, the form in which the
        // message takes "before the first item".
        EXPECT_EQ(SendMessage(list, row.listMessage, static_cast<WPARAM>(row.start), Text(row.text)), row.expected);
        EXPECT_EQ(SendMessage(combo, row.comboMessage, static_cast<WPARAM>(row.start), Text(row.text)), row.expected);
    }

    // Selecting by prefix: wraps, and a miss leaves the selection.
    struct SelectRow {
        int start;
        const char16_t* text;
        LRESULT answer;
        LRESULT selectionAfter;
    };
    // From 4, "a" passes "cherry", wraps and takes "apple" at 0. From 0, "A" takes "Apricot" at 1,
    // and "zebra" then fails and leaves 1 selected.
    const SelectRow selects[] = {{-1, u"b", 2, 2}, {4, u"a", 0, 0}, {0, u"A", 1, 1}, {-1, u"zebra", CB_ERR, 1}};
    for (const SelectRow& row : selects) {
        // Only the first letter goes into the trace, narrowed to char; that is enough to tell
        // these ASCII rows apart.
        SCOPED_TRACE(::testing::Message() << "select " << std::string(row.text, row.text + 1));
        EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(row.start), Text(row.text)), row.answer);
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), row.selectionAfter);
        // CB_ERR and LB_ERR are both -1, so one answer column fits both controls.
        EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(row.start), Text(row.text)), row.answer);
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), row.selectionAfter);
    }
    // The failed search for "zebra" left item 1 selected, and a CBS_DROPDOWNLIST combo box shows
    // its selected item as its text.
    EXPECT_EQ(driver_.Text(combo), u"Apricot");
    // Programs' selections do not notify.
    EXPECT_TRUE(Notifications(10).empty());
    EXPECT_TRUE(Notifications(11).empty());
}

TEST_F(ListControlsTest, SortedListsInsertInCaseInsensitiveOrder) {
    struct Row {
        std::vector<const char16_t*> added;
        std::vector<std::u16string> order;
        std::vector<LRESULT> answers;  // where each one went
    };
    // The answers are positions at the moment of insertion, not final ones: "pear" goes to 0,
    // "Apple" before it to 0, "banana" between them to 1. Comparison goes by character and not by
    // number, so "item10" sorts before "item9", and "Item1", being a prefix of "item10", sorts
    // before both.
    const Row rows[] = {
        {{u"pear", u"Apple", u"banana"}, {u"Apple", u"banana", u"pear"}, {0, 0, 1}},
        {{u"b", u"B", u"a", u"b"}, {u"a", u"b", u"B", u"b"}, {0, 1, 0, 3}},  // equals keep their arrival order
        {{u"item10", u"item9", u"Item1"}, {u"Item1", u"item10", u"item9"}, {0, 1, 0}},
        {{u"\uFF42", u"z", u"\uFF21"}, {u"z", u"\uFF21", u"\uFF42"}, {0, 0, 1}},  // full-width after ASCII
    };
    int id = 20;
    for (const Row& row : rows) {
        const HWND list = Make(u"ListBox", LBS_SORT, ++id);
        std::vector<LRESULT> answers;
        for (const char16_t* item : row.added) answers.push_back(SendMessage(list, LB_ADDSTRING, 0, Text(item)));
        std::vector<std::u16string> order;
        for (int i = 0; i < static_cast<int>(row.added.size()); ++i) order.push_back(ItemText(list, i));
        EXPECT_EQ(order, row.order);
        EXPECT_EQ(answers, row.answers);
        // Inserting at an index never sorts; -1 appends; past the end fails.
        EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0, Text(u"zzz")), 0);
        // "zzz" at the front and "aaa" at the end are the reverse of sorted order, which shows
        // that LBS_SORT has no part in this message. With three items added, "zzz" makes four, so
        // "aaa" gets index 4.
        EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), Text(u"aaa")),
                  static_cast<LRESULT>(row.added.size() + 1));
        EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 99, Text(u"x")), LB_ERR);
        DestroyWindow(list);
    }
}

TEST_F(ListControlsTest, ItemsTheirDataStorageAndDeletion) {
    const HWND list = Make(u"ListBox", LBS_NOTIFY, 30);
    // Reserving storage answers with the number of items there is room for but adds none: the
    // count after the three additions is 3.
    EXPECT_EQ(SendMessage(list, LB_INITSTORAGE, 100, 4000), 100);
    Fill(list, LB_ADDSTRING, {u"one", u"two", u"three"});
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 2, 0), 5);
    EXPECT_EQ(ItemText(list, 2), u"three");
    // Index 3 is one past the last of three items, the nearest index that must fail.
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 3, 0), LB_ERR);
    // The value needs more than 32 bits, so a control that cut item data to 32 bits would fail the
    // comparison.
    const LPARAM wide = static_cast<LPARAM>(0x1234567890ABCDEFLL);
    EXPECT_EQ(SendMessage(list, LB_SETITEMDATA, 1, wide), TRUE);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1, 0), wide);
    // The selection sits on "three" so that deleting an earlier item shows it staying with its
    // item: index 2 becomes 1.
    SendMessage(list, LB_SETCURSEL, 2, 0);
    // A successful deletion answers with the number of items left.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 0, 0), wide);  // data moves with its item
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 5, 0), LB_ERR);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // Single selection refuses the multiple-selection calls.
    EXPECT_EQ(SendMessage(list, LB_SETSEL, TRUE, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), LB_ERR);
}

TEST_F(ListControlsTest, GeometryFollowsTheFontMetrics) {
    // 150 high at 15 pixels an item: 10 rows.
    const HWND list = Make(u"ListBox", 0, 40);
    for (int i = 0; i < 30; ++i) SendMessage(list, LB_ADDSTRING, 0, Text(u"row"));
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 15);
    RECT client;
    GetClientRect(list, &client);
    RECT item;
    SendMessage(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&item));
    // Item 3 starts at 3 * 15 = 45 and ends at 60, and it spans the client width.
    EXPECT_EQ(item, (RECT{0, 45, client.right, 60}));
    // The low word is the item and the high word tells whether the point is outside the client
    // area. A y of 50 falls in item 3, which covers 45 to 60.
    EXPECT_EQ(SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 50)), MAKELONG(3, 0));
    // With a client height of 150 the point is at y 155. Item 10 would cover 150 to 165, so it is
    // still named, with 1 in the high word because it lies below the client area.
    EXPECT_EQ(SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, static_cast<WORD>(client.bottom + 5))),
              MAKELONG(10, 1));
    // The top index stops where the last page is full.
    SendMessage(list, LB_SETTOPINDEX, 25, 0);
    // Ten of the thirty rows fit, so the highest top index is 20 and the request for 25 stops
    // there.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 30 - client.bottom / 15);
    SendMessage(list, LB_SETTOPINDEX, 5, 0);
    SendMessage(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&item));
    // Items above the top get negative coordinates: with 5 on top, item 3 starts at (3 - 5) * 15 =
    // -30.
    EXPECT_EQ(item.top, -30);
    // Selecting an item below the window brings it in.
    SendMessage(list, LB_SETCURSEL, 20, 0);
    // The list scrolls just far enough to make item 20 the last full row: 20 - 10 + 1 = 11 on top.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 20 - client.bottom / 15 + 1);
    SendMessage(list, LB_SETITEMHEIGHT, 0, 20);
    SendMessage(list, LB_GETITEMRECT, 20, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.bottom - item.top, 20);
    // A height of 300 is refused with LB_ERR.
    EXPECT_EQ(SendMessage(list, LB_SETITEMHEIGHT, 0, 300), LB_ERR);
}

TEST_F(ListControlsTest, ExtendedSelectionWithShiftAndControlClicks) {
    const HWND list = Make(u"ListBox", LBS_EXTENDEDSEL | LBS_NOTIFY, 50);
    Fill(list, LB_ADDSTRING, {u"a", u"b", u"c", u"d", u"e", u"f"});
    // Each row starts from the selection, anchor and caret that the rows before it left.
    struct Row {
        int item;
        unsigned modifiers;
        std::vector<int> selected;
        int caret;
    };
    // A Shift click takes the range from the anchor and leaves the anchor in place. After the
    // Control click on 5, Shift on 4 gives 4 and 5, and Shift+Control on 0 still reaches from 5
    // down to 0, which is the whole list.
    const Row rows[] = {
        {1, 0, {1}, 1},
        {3, kShift, {1, 2, 3}, 3},
        {5, kControl, {1, 2, 3, 5}, 5},   // adds, and moves the anchor
        {4, kShift, {4, 5}, 4},           // range from the new anchor
        {0, kShift | kControl, {0, 1, 2, 3, 4, 5}, 0},
        {2, kControl, {0, 1, 3, 4, 5}, 2},  // toggles off
        {3, 0, {3}, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "click on " << row.item << " modifiers " << row.modifiers);
        ClickItem(list, row.item, row.modifiers);
        EXPECT_EQ(Selected(list), row.selected);
        EXPECT_EQ(SendMessage(list, LB_GETCARETINDEX, 0, 0), row.caret);
    }
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 1);
    // Shift+Down extends from the anchor, a plain Down selects one.
    driver_.Key(VK_DOWN, kShift);
    driver_.RunUntilIdle();
    // The last click set the anchor and caret to 3, so Shift+Down moves the caret to 4 and selects
    // 3 and 4. The plain Down that follows starts from the caret and selects 5 alone.
    EXPECT_EQ(Selected(list), (std::vector<int>{3, 4}));
    driver_.Key(VK_DOWN);
    driver_.RunUntilIdle();
    EXPECT_EQ(Selected(list), (std::vector<int>{5}));
    const auto codes = Notifications(50);
    // The first click gives the list the focus before it changes the selection.
    EXPECT_EQ(codes.front(), LBN_SETFOCUS);
    // Seven clicks and two Down keys, one notification for each.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), LBN_SELCHANGE), 9);

    // A multiple-selection list toggles items by click and Space.
    const HWND multiple = Make(u"ListBox", LBS_MULTIPLESEL, 51);
    Fill(multiple, LB_ADDSTRING, {u"a", u"b", u"c"});
    // Item 0 is switched on and off again, which leaves only 2 selected. The last click also puts
    // the caret on 0, so the Down below takes it to 1 and Space toggles item 1.
    ClickItem(multiple, 0);
    ClickItem(multiple, 2);
    ClickItem(multiple, 0);
    EXPECT_EQ(Selected(multiple), std::vector<int>{2});
    driver_.Key(VK_DOWN);  // moves only the caret
    driver_.RunUntilIdle();
    EXPECT_EQ(Selected(multiple), std::vector<int>{2});
    driver_.Key(VK_SPACE);
    driver_.RunUntilIdle();
    EXPECT_EQ(Selected(multiple), (std::vector<int>{1, 2}));
    // Index -1 addresses the whole list, so the count that follows is 3.
    EXPECT_EQ(SendMessage(multiple, LB_SETSEL, TRUE, -1), LB_OKAY);
    EXPECT_EQ(SendMessage(multiple, LB_GETSELCOUNT, 0, 0), 3);
    // A first index greater than the last clears the range instead of setting it: items 1 and 2
    // go, and 0 stays selected.
    SendMessage(multiple, LB_SELITEMRANGEEX, 2, 1);  // backwards: deselects
    EXPECT_EQ(Selected(multiple), std::vector<int>{0});
}

TEST_F(ListControlsTest, KeyboardMovesTheSelection) {
    const HWND list = Make(u"ListBox", LBS_NOTIFY, 60, 60);  // 4 rows: a page moves 3
    Fill(list, LB_ADDSTRING, {u"alpha", u"beta", u"gamma", u"delta", u"epsilon", u"eta", u"theta", u"Apex"});
    SetFocus(list);
    struct Row {
        UINT key;
        char16_t character;  // typed instead when not 0
        LRESULT selection;
    };
    // Nothing is selected at first, so the first Down lands on 0. Page Down goes from 1 to 4 and
    // Page Up from 6 to 3. A typed letter looks for the next item starting with it, after the
    // current one: "e" finds 4, "E" then 5, "a" passes "theta" to "Apex" at 7, and the next "a"
    // wraps to 0. No item starts with "z", and Up on the first item stays there.
    const Row rows[] = {{VK_DOWN, 0, 0},  {VK_DOWN, 0, 1},  {VK_NEXT, 0, 4},  {VK_END, 0, 7},
                        {VK_UP, 0, 6},    {VK_PRIOR, 0, 3}, {VK_HOME, 0, 0},  {0, u'e', 4},
                        {0, u'E', 5},     {0, u'a', 7},     {0, u'a', 0},     {0, u'z', 0},
                        {VK_UP, 0, 0}};
    for (const Row& row : rows) {
        if (row.character) driver_.TypeText(std::u16string(1, row.character));
        else driver_.Key(row.key);
        driver_.RunUntilIdle();
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), row.selection) << "row " << (&row - rows);
    }
    const auto codes = Notifications(60);
    // Thirteen rows less the two that leave the selection alone, "z" and the last Up.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), LBN_SELCHANGE), 11);
}

TEST_F(ListControlsTest, VirtualKeyToItemAnswersSteerTheKeys) {
    const HWND list = Make(u"ListBox", LBS_WANTKEYBOARDINPUT | LBS_NOTIFY, 70);
    Fill(list, LB_ADDSTRING, {u"a", u"b", u"c", u"d"});
    SendMessage(list, LB_SETCURSEL, 1, 0);
    SetFocus(list);
    // The handler reads this variable by reference, so each assignment below changes how the next
    // key is answered.
    LRESULT answer = -2;
    std::vector<WPARAM> asked;
    parentClass_.On(WM_VKEYTOITEM, [&](HWND, UINT, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // The message names the asking list box in lParam.
        EXPECT_EQ(lParam, static_cast<LPARAM>(list.Value()));
        asked.push_back(wParam);
        return answer;
    });
    driver_.Key(VK_DOWN);
    driver_.RunUntilIdle();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);  // -2: the list did nothing
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], MAKEWPARAM(VK_DOWN, 1));  // the key and the caret
    answer = -1;
    driver_.Key(VK_DOWN);
    driver_.RunUntilIdle();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);  // -1: the usual move
    answer = 0;
    driver_.Key(VK_DOWN);
    driver_.RunUntilIdle();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);  // an index: that item
    const auto codes = Notifications(70);
    // Only the answers -1 and 0 moved the selection. The answer -2 left it alone, and the
    // LB_SETCURSEL at the start came from the program, which does not notify.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), LBN_SELCHANGE), 2);
}

TEST_F(ListControlsTest, OwnerDrawnListsAreMeasuredDrawnAndToldOfDeletions) {
    // The handlers below hold these vectors by reference, and destroying a list sends
    // WM_DELETEITEM for its remaining items. Both lists must be destroyed in the body, since
    // TearDown runs after the vectors are gone.
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    std::vector<DELETEITEMSTRUCT> deleted;
    parentClass_.On(WM_MEASUREITEM, [&](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // The copy is taken before the height is set, so the vector keeps the height the control
        // proposed; the check of 15 further down depends on this order.
        measured.push_back(*m);
        // The height depends on the item's data, so 1, 5 and 9 give 21, 25 and 29, and a mix-up
        // between items would show in their rectangles.
        m->itemHeight = 20 + static_cast<UINT>(m->itemData);
        return TRUE;
    });
    parentClass_.On(WM_DRAWITEM, [&](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
        drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    });
    parentClass_.On(WM_DELETEITEM, [&](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
        deleted.push_back(*reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
        return TRUE;
    });
    const HWND variable = Make(u"ListBox", LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, 80);
    for (LPARAM data : {1, 5, 9}) SendMessage(variable, LB_ADDSTRING, 0, data);
    ASSERT_EQ(measured.size(), 3u);
    EXPECT_EQ(measured[1].CtlType, ODT_LISTBOX);
    EXPECT_EQ(measured[1].itemID, 1u);
    EXPECT_EQ(measured[1].itemData, 5u);
    RECT item;
    SendMessage(variable, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    // Item 2 lies under items of 21 and 25 pixels, so it runs from 46 to 75.
    EXPECT_EQ(item.top, 21 + 25);
    EXPECT_EQ(item.bottom, 21 + 25 + 29);
    // Without LBS_HASSTRINGS an item is its data, also for the searches.
    EXPECT_EQ(SendMessage(variable, LB_FINDSTRING, static_cast<WPARAM>(-1), 9), 2);
    // UpdateWindow paints at once, so the draw requests are in before the count is checked.
    UpdateWindow(variable);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(drawn[2].rcItem, item);
    drawn.clear();
    ClickItem(variable, 1);
    // The click may cause other draw requests too, so the loop looks for the two that matter, in
    // whatever order they come.
    bool selectDrawn = false, focusDrawn = false;
    for (const DRAWITEMSTRUCT& d : drawn) {
        if (d.itemAction == ODA_SELECT && d.itemID == 1 && (d.itemState & ODS_SELECTED)) selectDrawn = true;
        if (d.itemAction == ODA_FOCUS && d.itemID == 1 && (d.itemState & ODS_FOCUS)) focusDrawn = true;
    }
    EXPECT_TRUE(selectDrawn);
    EXPECT_TRUE(focusDrawn);
    SendMessage(variable, LB_DELETESTRING, 0, 0);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].itemData, 1u);
    EXPECT_EQ(deleted[0].CtlID, 80u);
    DestroyWindow(variable);
    EXPECT_EQ(deleted.size(), 3u);  // the rest go with the window

    // A fixed owner-drawn list is measured once, at creation.
    measured.clear();
    const HWND fixed = Make(u"ListBox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 81);
    ASSERT_EQ(measured.size(), 1u);
    EXPECT_EQ(measured[0].itemHeight, 15u);  // proposed: a line of the font
    SendMessage(fixed, LB_ADDSTRING, 0, Text(u"kept"));
    // At creation there is no item and the data is 0, so the handler's 20 + itemData gives 20 for
    // the whole list.
    EXPECT_EQ(SendMessage(fixed, LB_GETITEMHEIGHT, 0, 0), 20);
    EXPECT_EQ(ItemText(fixed, 0), u"kept");
    EXPECT_EQ(measured.size(), 1u);
    DestroyWindow(fixed);  // while the handlers' vectors live
    // Three deletions from the first list and one for "kept".
    EXPECT_EQ(deleted.size(), 4u);
}

class ComboBoxTest : public ListControlsTest {
protected:
    // No sort style is given, so the indexes follow the order of adding: red 0, green 1, blue 2,
    // cyan 3. The tests below count on these positions.
    HWND MakeCombo(DWORD kind, int id) {
        const HWND combo = Make(u"ComboBox", kind | WS_TABSTOP, id, 200);
        Fill(combo, CB_ADDSTRING, {u"red", u"green", u"blue", u"cyan"});
        return combo;
    }
};

TEST_F(ComboBoxTest, TheEditAndListPartsAreAnnouncedToTheParent) {
    for (DWORD kind : {CBS_SIMPLE, CBS_DROPDOWN, CBS_DROPDOWNLIST}) {
        SCOPED_TRACE(::testing::Message() << "kind " << kind);
        // The combo box destroyed at the end of the previous pass also notified the parent.
        // Without clearing the log, its WM_DESTROY would fail the WM_CREATE check below.
        parentClass_.Clear();
        const HWND combo = MakeCombo(kind, 100);
        // id -> class of the window announced
        std::map<int, std::u16string> announced;
        for (const auto& r : parentClass_.Log({WM_PARENTNOTIFY})) {
            ASSERT_EQ(LOWORD(r.wParam), WM_CREATE);
            char16_t name[32] = {};
            GetClassName(HWND{static_cast<std::uint64_t>(r.lParam)}, name, 32);
            // The high word of wParam is the id of the new child. Using it as the key makes the
            // comparison independent of the order of creation.
            announced[HIWORD(r.wParam)] = name;
        }
        std::map<int, std::u16string> expected{{kComboListId, u"ComboLBox"}, {100, u"ComboBox"}};
        // A CBS_DROPDOWNLIST combo box has no edit control; its field only shows the selection.
        if (kind != CBS_DROPDOWNLIST) expected[kComboEditId] = u"Edit";
        EXPECT_EQ(announced, expected);
        EXPECT_EQ(static_cast<bool>(GetDlgItem(combo, kComboEditId)), kind != CBS_DROPDOWNLIST);
        DestroyWindow(combo);
    }
    // WS_EX_NOPARENTNOTIFY keeps a window's creation (and its parts') from its parent.
    parentClass_.Clear();
    const HWND quiet = CreateWindowEx(WS_EX_NOPARENTNOTIFY, u"ComboBox", u"", WS_CHILD | CBS_DROPDOWN, 0, 0, 100, 100,
                                      parent_, HMENU{101}, HINSTANCE{}, nullptr);
    ASSERT_TRUE(quiet);
    EXPECT_EQ(parentClass_.Count(WM_PARENTNOTIFY), 0);
}

TEST_F(ComboBoxTest, AltDownDownEnterChoosesTheNextItem) {
    for (DWORD kind : {CBS_DROPDOWNLIST, CBS_DROPDOWN}) {
        SCOPED_TRACE(::testing::Message() << "kind " << kind);
        parentClass_.Clear();
        const HWND combo = MakeCombo(kind, 110);
        SendMessage(combo, CB_SETCURSEL, 1, 0);
        SetFocus(combo);
        driver_.RunUntilIdle();
        driver_.Key(VK_DOWN, kAlt);
        driver_.RunUntilIdle();
        EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
        // Each pass destroys its combo box and, with it, the popup list, so the search by class
        // can't find the list of an earlier pass.
        const HWND list = driver_.FindByClass(u"ComboLBox");
        ASSERT_TRUE(list);
        EXPECT_TRUE(driver_.Visible(list));
        // The open list holds the mouse capture, which is how it learns of presses outside itself.
        EXPECT_EQ(GetCapture(), list);
        driver_.Key(VK_DOWN);
        driver_.Key(VK_RETURN);
        driver_.RunUntilIdle();
        EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
        EXPECT_FALSE(driver_.Visible(list));
        EXPECT_FALSE(GetCapture());
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
        EXPECT_EQ(driver_.Text(combo), u"blue");
        std::vector<UINT> codes;
        // Focus and edit codes are left out because the kind with an edit control sends some that
        // the other does not; what remains must be the same for both.
        for (UINT code : Notifications(110))
            if (code != CBN_SETFOCUS && code != CBN_EDITUPDATE && code != CBN_EDITCHANGE) codes.push_back(code);
        EXPECT_EQ(codes, (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
        DestroyWindow(combo);
        EXPECT_FALSE(IsWindow(list));  // the popup list goes with its combo box
    }
}

TEST_F(ComboBoxTest, DismissingTheListRestoresTheSelection) {
    const HWND combo = MakeCombo(CBS_DROPDOWNLIST, 120);
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    SetFocus(combo);
    driver_.Key(VK_F4);
    driver_.Key(VK_DOWN);
    driver_.Key(VK_DOWN);
    driver_.RunUntilIdle();
    // While the list is open the moves already count as the current selection, 0 to 2. Escape must
    // therefore put back the index from before the opening.
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    parentClass_.Clear();
    driver_.Key(VK_ESCAPE);
    driver_.RunUntilIdle();
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Notifications(120), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    // Arrows in the closed list move and notify; no drop-down.
    parentClass_.Clear();
    driver_.Key(VK_DOWN);
    driver_.TypeText(u"c");
    driver_.RunUntilIdle();
    // Down moves from the restored 0 to 1, and "c" then finds "cyan" at 3, with one CBN_SELCHANGE
    // for each.
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Notifications(120), (std::vector<UINT>{CBN_SELCHANGE, CBN_SELCHANGE}));
    // CB_SHOWDROPDOWN opens and closes without choosing.
    parentClass_.Clear();
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    RECT dropped;
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    const RECT field = driver_.Rect(combo);
    // A 15-pixel text line plus 6 for the frame of the field; the creation height of 200 does not
    // count towards it.
    EXPECT_EQ(field.bottom - field.top, 15 + 6);
    // The list starts right under the field, has its width and is only as tall as its four items
    // need: 4 * 15 + 2 = 62.
    EXPECT_EQ(dropped, (RECT{field.left, field.bottom, field.right, field.bottom + 4 * 15 + 2}));
    EXPECT_EQ(driver_.Rect(driver_.FindByClass(u"ComboLBox")), dropped);
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    // Closing by message sends neither CBN_SELENDOK nor CBN_SELENDCANCEL.
    EXPECT_EQ(Notifications(120), (std::vector<UINT>{CBN_DROPDOWN, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, TheMouseOpensFollowsAndChoosesInTheList) {
    const HWND combo = MakeCombo(CBS_DROPDOWNLIST, 130);
    driver_.Click(combo, POINT{10, 5});
    driver_.RunUntilIdle();
    ASSERT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);  // the release on the field keeps it open
    const HWND list = driver_.FindByClass(u"ComboLBox");
    // A y of 22 falls in row 1, which covers 15 to 30. Merely moving over a row selects it; the
    // click at 37 then takes row 2, which accounts for the two CBN_SELCHANGE codes below.
    driver_.MouseMove(list, POINT{10, 15 + 7});
    driver_.RunUntilIdle();
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    driver_.Click(list, POINT{10, 2 * 15 + 7});
    driver_.RunUntilIdle();
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Notifications(130), (std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE,
                                                     CBN_SELENDOK, CBN_CLOSEUP}));
    // A press outside the open list dismisses it.
    parentClass_.Clear();
    driver_.Click(combo, POINT{10, 5});
    driver_.RunUntilIdle();  // input is routed as it is injected: the capture first
    // The point is well clear of both the field and the list under it.
    driver_.Click(parent_, POINT{300, 300});
    driver_.RunUntilIdle();
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(Notifications(130), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
}

TEST_F(ComboBoxTest, TypingInTheEditNotifiesAndTheLimitHolds) {
    const HWND combo = MakeCombo(CBS_DROPDOWN, 140);
    SendMessage(combo, CB_LIMITTEXT, 4, 0);
    SetFocus(combo);
    const HWND edit = GetDlgItem(combo, kComboEditId);
    // Focus given to the combo box is passed on to its edit control, so the typed text arrives
    // there.
    EXPECT_EQ(GetFocus(), edit);
    driver_.TypeText(u"purple");
    driver_.RunUntilIdle();
    EXPECT_EQ(driver_.Text(combo), u"purp");
    const auto codes = Notifications(140);
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[0], CBN_SETFOCUS);
    EXPECT_EQ(codes[1], CBN_EDITUPDATE);
    EXPECT_EQ(codes[2], CBN_EDITCHANGE);
    // The limit of 4 lets "purp" through, one change for each character; the two rejected letters
    // report no change.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_EDITCHANGE), 4);
    // The 9s can't be the right answer, so the check fails if the message leaves the variables
    // unwritten. The expected 4 and 4 mean an empty selection after the last character.
    DWORD start = 9, end = 9;
    SendMessage(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 4u);
    EXPECT_EQ(end, 4u);
    SendMessage(combo, CB_SETEDITSEL, 0, MAKELPARAM(1, 3));
    // With null pointers the answer itself carries the range, start in the low word and end in the
    // high word.
    EXPECT_EQ(SendMessage(combo, CB_GETEDITSEL, 0, 0), MAKELONG(1, 3));
    // A selection made by the program writes the edit without edit notifications.
    parentClass_.Clear();
    SendMessage(combo, CB_SETCURSEL, 3, 0);
    EXPECT_EQ(driver_.Text(combo), u"cyan");
    EXPECT_TRUE(Notifications(140).empty());
    EXPECT_EQ(SendMessage(MakeCombo(CBS_DROPDOWNLIST, 141), CB_GETEDITSEL, 0, 0), CB_ERR);
}

TEST_F(ComboBoxTest, ASimpleComboBoxKeepsItsListUnderTheField) {
    const HWND combo = MakeCombo(CBS_SIMPLE, 150);
    // The list of a simple combo box is a child of it and can be found by id.
    const HWND list = GetDlgItem(combo, kComboListId);
    ASSERT_TRUE(list);
    EXPECT_TRUE(driver_.Visible(list));
    RECT place = driver_.Rect(list);
    const RECT whole = driver_.Rect(combo);
    // The list begins where the field ends, at 15 + 6 pixels.
    EXPECT_EQ(place.top - whole.top, 21);
    ClickItem(list, 2);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(driver_.Text(combo), u"blue");
    // A click in the list leaves the focus in the edit control. The Up key below is therefore
    // typed into the edit, yet it moves the list selection from 2 to 1.
    EXPECT_EQ(GetFocus(), GetDlgItem(combo, kComboEditId));
    driver_.Key(VK_UP);
    driver_.RunUntilIdle();
    EXPECT_EQ(driver_.Text(combo), u"green");
    RECT item;
    SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    driver_.DoubleClick(list, POINT{5, 5});
    driver_.RunUntilIdle();
    const auto codes = Notifications(150);
    // One each for the click, the Up key and the first press of the double click, which moves the
    // selection from 1 to 0.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_SELCHANGE), 3);
    EXPECT_EQ(codes.back(), CBN_DBLCLK);
    // The message still answers TRUE, but a list that is always shown never counts as dropped.
    EXPECT_EQ(SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0), TRUE);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
}

TEST_F(ComboBoxTest, OwnerDrawnComboBoxesDrawTheFieldAndItemsThroughTheParent) {
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    parentClass_.On(WM_MEASUREITEM, [&](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        measured.push_back(*m);
        // An item id of -1 asks about the field and any other about the list items. The two
        // heights differ so that a swap would show.
        m->itemHeight = m->itemID == static_cast<UINT>(-1) ? 16 : 24;
        return TRUE;
    });
    parentClass_.On(WM_DRAWITEM, [&](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
        drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    });
    const HWND combo = Make(u"ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 160, 200);
    // One request for the field and one for the items; with a fixed height, adding strings needs
    // no more.
    ASSERT_EQ(measured.size(), 2u);
    EXPECT_EQ(measured[0].CtlType, ODT_COMBOBOX);
    EXPECT_EQ(measured[0].CtlID, 160u);
    // The height reported for the field includes its 6 pixels of frame, so 16 becomes 22; item
    // heights come back unchanged.
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 16 + 6);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), 24);
    Fill(combo, CB_ADDSTRING, {u"one", u"two"});
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    UpdateWindow(combo);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().itemID, 1u);
    // The state flag tells the parent that it is drawing the field and not a row of the list.
    EXPECT_TRUE(drawn.back().itemState & ODS_COMBOBOXEDIT);
    EXPECT_EQ(drawn.back().hwndItem, combo);
    // Dropping the field's draw requests leaves only the two rows of the opened list to count.
    drawn.clear();
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    UpdateWindow(driver_.FindByClass(u"ComboLBox"));
    ASSERT_EQ(drawn.size(), 2u);
    // Rows of the popup list are announced as parts of a combo box, not of a list box.
    EXPECT_EQ(drawn[0].CtlType, ODT_COMBOBOX);
    EXPECT_FALSE(drawn[0].itemState & ODS_COMBOBOXEDIT);
    EXPECT_TRUE(drawn[1].itemState & ODS_SELECTED);
    EXPECT_EQ(drawn[1].rcItem.top, 24);
    DestroyWindow(combo);  // while the handlers' vectors live
}

}  // namespace
}  // namespace pennaro
