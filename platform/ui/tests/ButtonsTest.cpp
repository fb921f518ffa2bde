// The button control.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ui/Controls.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/testing/UiDriver.h"
#include "platform/ui/tests/WindowTestSupport.h"

namespace pennaro {
namespace {

using testing::RecordingClass;
using ui_testing::UiDriver;

// Exercises the button control, and the static control's clicks and images, against a real parent
// window. The fixture creates a parent whose class records the messages it gets; buttons become
// its children, so their WM_COMMAND messages land in that log and are read back by control id.
// Tests act by sending messages straight to a control or by feeding mouse and keyboard input
// through the driver. Input is followed by a run until idle before states or notifications are
// read. Controls within one test need distinct ids, or their notifications would be mixed.
class ButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent_ = parentClass_.Create({}, WS_VISIBLE | WS_OVERLAPPEDWINDOW);
        ASSERT_TRUE(parent_);
        SetActiveWindow(parent_);
    }
    void TearDown() override { DestroyWindow(parent_); }

    // Children go below their earlier siblings, as a dialog lays them out.
    HWND Make(DWORD style, int id, const char16_t* text = u"Button", int y = 0) {
        // Buttons are 20 high and placed at 10 + y, so steps of 20 in y stack them edge to edge
        // without overlap, and a click at (5, 5) hits just the one meant.
        const HWND button = CreateWindowEx(0, u"Button", text, WS_CHILD | WS_VISIBLE | style, 10, 10 + y, 80, 20,
                                          parent_, HMENU{static_cast<std::uint64_t>(id)}, HINSTANCE{}, nullptr);
        EXPECT_TRUE(button);
        // Going to the bottom makes sibling order equal to creation order. Radio groups are runs
        // of siblings that start at a WS_GROUP, so without this the groups would not follow the
        // order of the Make calls.
        SetWindowPos(button, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return button;
    }

    // The notifications the parent got from control `id`, in order.
    std::vector<UINT> Notifications(int id) const {
        std::vector<UINT> codes;
        // The low word of WM_COMMAND's wParam is the control id and the high word is the
        // notification code.
        for (const auto& r : parentClass_.Log({WM_COMMAND}))
            if (static_cast<int>(r.wParam & 0xFFFF) == id) codes.push_back(static_cast<UINT>(r.wParam >> 16));
        return codes;
    }

    UiDriver driver_;
    RecordingClass parentClass_{u"ButtonParent"};
    HWND parent_;
};

// Four clicks, one more than there are states, so that the step from unchecked back to checked is
// seen as well.
TEST_F(ButtonsTest, TheAutomaticThreeStateCycle) {
    const HWND box = Make(BS_AUTO3STATE, 10);
    std::vector<LRESULT> states;
    for (int i = 0; i < 4; ++i) {
        driver_.Click(box, POINT{5, 5});
        driver_.RunUntilIdle();
        states.push_back(SendMessage(box, BM_GETCHECK, 0, 0));
    }
    EXPECT_EQ(states, (std::vector<LRESULT>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED, BST_CHECKED}));
    EXPECT_EQ(Notifications(10), (std::vector<UINT>{BN_CLICKED, BN_CLICKED, BN_CLICKED, BN_CLICKED}));
    // A two-state automatic box never reaches the third state.
    const HWND two = Make(BS_AUTOCHECKBOX, 11, u"Two", 30);
    SendMessage(two, BM_CLICK, 0, 0);
    SendMessage(two, BM_CLICK, 0, 0);
    // Two clicks go unchecked, checked, unchecked. A three-state box would stand at indeterminate
    // here.
    EXPECT_EQ(SendMessage(two, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    // Setting the third state directly on a two-state box is stored as checked, not refused.
    SendMessage(two, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessage(two, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
}

// The group runs from a, which has WS_GROUP, up to the next sibling with WS_GROUP, so it holds a,
// b and c but not the fourth button.
TEST_F(ButtonsTest, AutomaticRadioButtonsKeepTheirGroupExclusive) {
    const HWND a = Make(BS_AUTORADIOBUTTON | WS_GROUP, 21, u"A", 0);
    const HWND b = Make(BS_AUTORADIOBUTTON, 22, u"B", 20);
    const HWND c = Make(BS_AUTORADIOBUTTON, 23, u"C", 40);
    const HWND other = Make(BS_AUTORADIOBUTTON | WS_GROUP, 24, u"Other group", 60);
    // The other group's button is checked first and must stay 1 in each row; a clearing loop that
    // ran past the group's end would turn it to 0.
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    struct Row {
        HWND click;
        std::vector<LRESULT> expected;  // a, b, c, other
    };
    // The rows share one set of buttons and build on each other. The last repeats b to show that a
    // click on a checked radio button leaves it checked.
    const Row rows[] = {{a, {1, 0, 0, 1}}, {c, {0, 0, 1, 1}}, {b, {0, 1, 0, 1}}, {b, {0, 1, 0, 1}}};
    for (const Row& row : rows) {
        driver_.Click(row.click, POINT{5, 5});
        driver_.RunUntilIdle();
        std::vector<LRESULT> states;
        for (HWND w : {a, b, c, other}) states.push_back(SendMessage(w, BM_GETCHECK, 0, 0));
        EXPECT_EQ(states, row.expected);
    }
}

// BM_SETSTYLE changes the kind of button but leaves the check state alone, even where the new kind
// could not be set to that state directly.
TEST_F(ButtonsTest, AStyleSwitchedAtRunTimeKeepsTheState) {
    struct Row {
        DWORD from;
        WPARAM set;
        DWORD to;
        LRESULT expected;
    };
    // The first and third rows carry indeterminate into a two-state kind. BM_SETCHECK on a
    // two-state automatic box would have made it checked, so the style change must not pass the
    // state through that rule.
    const Row rows[] = {{BS_AUTO3STATE, BST_INDETERMINATE, BS_AUTOCHECKBOX, BST_INDETERMINATE},
                        {BS_AUTOCHECKBOX, BST_CHECKED, BS_AUTO3STATE, BST_CHECKED},
                        {BS_3STATE, BST_INDETERMINATE, BS_CHECKBOX, BST_INDETERMINATE}};
    int id = 30;
    for (const Row& row : rows) {
        const HWND box = Make(row.from, ++id);
        SendMessage(box, BM_SETCHECK, row.set, 0);
        SendMessage(box, BM_SETSTYLE, row.to, TRUE);
        // The kind sits in the BS_TYPEMASK bits, so the other style bits are masked off before
        // comparing.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLong(box, GWL_STYLE)) & BS_TYPEMASK, row.to);
        EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), row.expected);
        // The new style replaces button bits only; losing WS_VISIBLE here would mean the whole
        // style word had been overwritten.
        EXPECT_TRUE(GetWindowLong(box, GWL_STYLE) & WS_VISIBLE);
    }
    // The automatic cycle goes on from the kept state in the new kind.
    const HWND box = Make(BS_AUTO3STATE, 40);
    SendMessage(box, BM_SETCHECK, BST_INDETERMINATE, 0);
    SendMessage(box, BM_SETSTYLE, BS_AUTOCHECKBOX, FALSE);
    SendMessage(box, BM_CLICK, 0, 0);
    // From indeterminate, a click in the two-state kind goes to unchecked, just as it would from
    // checked.
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
}

// Follows one owner-drawn button through a press, a release, a forced pressed look and an
// abandoned press, checking the item state the parent is handed and what it paints.
TEST_F(ButtonsTest, AnOwnerDrawnButtonDrawsItsPressedState) {
    std::vector<UINT> states;
    parentClass_.On(WM_DRAWITEM, [&](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        EXPECT_EQ(item->CtlType, ODT_BUTTON);
        EXPECT_EQ(item->CtlID, 50u);
        states.push_back(item->itemState);
        // The text depends on the state, so the button's display list tells which look was painted
        // last.
        const char16_t* text = (item->itemState & ODS_SELECTED) ? u"pressed" : u"raised";
        TextOut(item->hDC, 2, 2, text, static_cast<int>(std::u16string_view(text).size()));
        return TRUE;
    });
    const HWND button = Make(BS_OWNERDRAW, 50);
    driver_.RunUntilIdle();
    // Drops the states of the first paint, so that what is checked below comes from the press.
    states.clear();
    POINT at{5, 5};
    // RouteMouseInput takes screen coordinates, so the point inside the button is converted once
    // and used for all the input below.
    ClientToScreen(button, &at);
    ASSERT_TRUE(RouteMouseInput(WM_LBUTTONDOWN, at, MK_LBUTTON));
    driver_.RunUntilIdle();
    ASSERT_FALSE(states.empty());
    EXPECT_TRUE(states.back() & ODS_SELECTED);
    EXPECT_TRUE(states.back() & ODS_FOCUS);
    EXPECT_NE(driver_.DisplayList(button).find("pressed"), std::string::npos) << driver_.DisplayList(button);
    // BM_GETSTATE also reports check and focus bits, and the button has the focus now, so just the
    // pushed bit is compared.
    EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    ASSERT_TRUE(RouteMouseInput(WM_LBUTTONUP, at, 0));
    driver_.RunUntilIdle();
    EXPECT_FALSE(states.back() & ODS_SELECTED);
    // A single code is expected although the button also took the focus: without BS_NOTIFY the
    // parent is not told of focus changes.
    EXPECT_EQ(Notifications(50), std::vector<UINT>{BN_CLICKED});
    // BM_SETSTATE draws the pressed look too.
    states.clear();
    SendMessage(button, BM_SETSTATE, TRUE, 0);
    // There is no run until idle before this check, so the redraw must happen within the
    // BM_SETSTATE call.
    ASSERT_FALSE(states.empty());
    EXPECT_TRUE(states.back() & ODS_SELECTED);
    // A press released outside the button is no click.
    SendMessage(button, BM_SETSTATE, FALSE, 0);
    ASSERT_TRUE(RouteMouseInput(WM_LBUTTONDOWN, at, MK_LBUTTON));
    driver_.RunUntilIdle();
    // The button is 80 wide and the press was at x = 5, so 200 further right is well outside it.
    POINT outside{at.x + 200, at.y};
    RouteMouseInput(WM_MOUSEMOVE, outside, MK_LBUTTON);
    RouteMouseInput(WM_LBUTTONUP, outside, 0);
    driver_.RunUntilIdle();
    // Still the one click from the first press: neither BM_SETSTATE nor the abandoned press added
    // another.
    EXPECT_EQ(Notifications(50).size(), 1u);
}

TEST_F(ButtonsTest, SpaceAndEnterActivateAndDoubleClicksNotify) {
    const HWND push = Make(BS_PUSHBUTTON, 60);
    const HWND notify = Make(BS_PUSHBUTTON | BS_NOTIFY, 61, u"Notify", 30);
    // Keys go to the window with the focus, so it has to be set before either key is sent.
    SetFocus(push);
    driver_.Key(VK_SPACE);
    driver_.RunUntilIdle();
    driver_.Key(VK_RETURN);
    driver_.RunUntilIdle();
    EXPECT_EQ(Notifications(60), (std::vector<UINT>{BN_CLICKED, BN_CLICKED}));
    driver_.DoubleClick(notify, POINT{5, 5});
    driver_.RunUntilIdle();
    const auto codes = Notifications(61);
    EXPECT_NE(std::find(codes.begin(), codes.end(), BN_DOUBLECLICKED), codes.end());
    // The first press of the double click moves the focus to the button, and that is reported
    // ahead of the click codes because the button has BS_NOTIFY.
    EXPECT_EQ(codes.front(), BN_SETFOCUS);
    // A disabled button does nothing.
    EnableWindow(push, FALSE);
    SendMessage(push, BM_CLICK, 0, 0);
    // The count stays at the two clicks made by the keys, so even a BM_CLICK sent directly is
    // ignored while the button is disabled.
    EXPECT_EQ(Notifications(60).size(), 2u);
}

TEST_F(ButtonsTest, ImagesAndStatics) {
    const HWND button = Make(BS_PUSHBUTTON | BS_ICON, 70);
    const HICON icon = LoadIcon(HINSTANCE{}, ResourceName(static_cast<std::uint64_t>(IDI_QUESTION)));
    ASSERT_TRUE(icon);
    // BM_SETIMAGE answers with the image held before, which is 0 for a new button.
    EXPECT_EQ(SendMessage(button, BM_SETIMAGE, IMAGE_ICON, static_cast<LPARAM>(icon.Value())), 0);
    EXPECT_EQ(SendMessage(button, BM_GETIMAGE, IMAGE_ICON, 0), static_cast<LRESULT>(icon.Value()));
    UpdateWindow(button);
    EXPECT_NE(driver_.DisplayList(button).find("icon IDI_QUESTION"), std::string::npos) << driver_.DisplayList(button);

    // SS_NOPREFIX keeps the ampersand as plain text, where it would otherwise mark the next
    // letter; SS_NOTIFY makes clicks reach the parent.
    const HWND label = CreateWindowEx(0, u"Static", u"&Name", WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_NOPREFIX, 0,
                                      60, 80, 16, parent_, HMENU{71}, HINSTANCE{}, nullptr);
    ASSERT_TRUE(label);
    UpdateWindow(label);
    EXPECT_NE(driver_.DisplayList(label).find("&Name"), std::string::npos) << driver_.DisplayList(label);
    driver_.Click(label, POINT{2, 2});
    driver_.RunUntilIdle();
    EXPECT_EQ(Notifications(71), std::vector<UINT>{STN_CLICKED});
    // The same kind of control without SS_NOTIFY, so the click below must leave no WM_COMMAND for
    // id 72.
    const HWND silent = CreateWindowEx(0, u"Static", u"Plain", WS_CHILD | WS_VISIBLE, 100, 60, 80, 16, parent_,
                                       HMENU{72}, HINSTANCE{}, nullptr);
    driver_.Click(silent, POINT{2, 2});
    driver_.RunUntilIdle();
    EXPECT_TRUE(Notifications(72).empty());
    const HWND picture = CreateWindowEx(0, u"Static", u"", WS_CHILD | WS_VISIBLE | SS_ICON, 0, 80, 32, 32, parent_,
                                        HMENU{73}, HINSTANCE{}, nullptr);
    EXPECT_EQ(SendMessage(picture, STM_SETIMAGE, IMAGE_ICON, static_cast<LPARAM>(icon.Value())), 0);
    EXPECT_EQ(SendMessage(picture, STM_GETIMAGE, IMAGE_ICON, 0), static_cast<LRESULT>(icon.Value()));
}

}  // namespace
}  // namespace pennaro
