// Tool bars and status bars: their sizes from the fixed metrics, clicks and
// drop-down arrows, states, tips, saved arrangements, the customisation
// dialog, and the status bar's parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ModalLoops.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/ImageLists.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/ToolBarCustomize.h"
#include "platform/ui/testing/UiDriver.h"
#include "WindowTestSupport.h"

namespace pennaro {
namespace {

using pennaro::testing::RecordingClass;
using ui_testing::UiDriver;

constexpr int kNew = 100, kOpen = 101, kSave = 102, kFind = 103;

TBBUTTON Button(int image, int id, BYTE style = BTNS_BUTTON, int string = -1, BYTE state = TBSTATE_ENABLED) {
    TBBUTTON b;
    b.iBitmap = image;
    b.idCommand = id;
    b.fsStyle = style;
    b.fsState = state;
    b.iString = string;
    return b;
}

class BarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = frames.Create(HWND{}, WS_VISIBLE | WS_OVERLAPPEDWINDOW);
        ASSERT_TRUE(frame);
        MoveWindow(frame, 0, 0, 500, 300, TRUE);
    }
    void TearDown() override { DestroyWindow(frame); }
    HWND MakeBar(DWORD style, const std::vector<TBBUTTON>& buttons, bool labels) {
        const HWND bar = CreateWindowEx(0, kToolBarClassName, u"", WS_CHILD | WS_VISIBLE | CCS_NORESIZE | style, 0, 0,
                                        400, 60, frame, HMENU{7}, HINSTANCE{}, nullptr);
        EXPECT_TRUE(bar);
        if (labels) SendMessage(bar, TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"New\0Open\0Save as\0Find\0"));
        SendMessage(bar, TB_ADDBUTTONS, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
        return bar;
    }
    RECT ItemRect(HWND bar, int index) {
        RECT r{};
        EXPECT_TRUE(SendMessage(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
        return r;
    }

    UiDriver driver;
    RecordingClass frames{u"P6BarFrame"};
    HWND frame;
};

TEST_F(BarsTest, ButtonRectanglesFollowTheFixedMetrics) {
    // Bitmaps 16 x 15; buttons without labels 23 x 22; a separator 8 wide; a
    // drop-down with arrows 11 wider.
    const HWND plain = MakeBar(TBSTYLE_FLAT, {Button(0, kNew), Button(1, kOpen), Button(0, 0, BTNS_SEP),
                                              Button(2, kSave, BTNS_DROPDOWN)},
                               false);
    SendMessage(plain, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    const struct {
        int index;
        RECT rect;
    } plainRows[] = {
        {0, {0, 0, 23, 22}},
        {1, {23, 0, 46, 22}},
        {2, {46, 0, 54, 22}},
        {3, {54, 0, 88, 22}},
    };
    for (const auto& row : plainRows) EXPECT_EQ(ItemRect(plain, row.index), row.rect) << "plain " << row.index;

    // Labels under the images: every button as wide as the widest label
    // ("Save as", 7 half-width characters of 6) + 8 = 50; 15 + 7 + 15 + 2 = 39 high.
    const HWND labelled = MakeBar(0, {Button(0, kNew, BTNS_BUTTON, 0), Button(1, kOpen, BTNS_BUTTON, 1),
                                      Button(2, kSave, BTNS_BUTTON, 2)},
                                  true);
    EXPECT_EQ(ItemRect(labelled, 0), (RECT{0, 0, 50, 39}));
    EXPECT_EQ(ItemRect(labelled, 2), (RECT{100, 0, 150, 39}));

    // Labels beside the images: 23 + the label + 8 each; 22 high.
    const HWND list = MakeBar(TBSTYLE_LIST, {Button(0, kNew, BTNS_BUTTON, 0), Button(1, kFind, BTNS_BUTTON, 3)}, true);
    EXPECT_EQ(ItemRect(list, 0), (RECT{0, 0, 23 + 18 + 8, 22}));
    EXPECT_EQ(ItemRect(list, 1), (RECT{49, 0, 49 + 23 + 24 + 8, 22}));

    // A hidden button takes no room; a wrapped one starts a new row; a least size widens them.
    SendMessage(plain, TB_SETSTATE, kOpen, TBSTATE_ENABLED | TBSTATE_HIDDEN);
    EXPECT_EQ(ItemRect(plain, 2).left, 23);
    SendMessage(plain, TB_SETSTATE, kOpen, TBSTATE_ENABLED);
    SendMessage(plain, TB_SETSTATE, kNew, TBSTATE_ENABLED | TBSTATE_WRAP);
    EXPECT_EQ(ItemRect(plain, 1), (RECT{0, 22, 23, 44}));
    EXPECT_EQ(SendMessage(plain, TB_GETROWS, 0, 0), 2);
    SendMessage(plain, TB_SETBUTTONSIZE, 0, MAKELPARAM(30, 26));
    EXPECT_EQ(ItemRect(plain, 0), (RECT{0, 0, 30, 26}));
    // An indent starts every row that far in.
    SendMessage(plain, TB_SETINDENT, 8, 0);
    EXPECT_EQ(ItemRect(plain, 0), (RECT{8, 0, 38, 26}));
    EXPECT_EQ(ItemRect(plain, 1), (RECT{8, 26, 38, 52}));
}

TEST_F(BarsTest, AClickSendsTheCommandAndTheArrowTheDropDownWithTheRectangle) {
    const HWND bar = MakeBar(TBSTYLE_FLAT, {Button(0, kNew), Button(2, kSave, BTNS_DROPDOWN),
                                            Button(1, kOpen, BTNS_CHECK), Button(1, kFind, BTNS_BUTTON, -1, 0)},
                             false);
    SendMessage(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    RECT dropped{};
    UINT droppedItem = 0;
    frames.On(WM_NOTIFY, [&](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
        const auto* n = reinterpret_cast<const NMTOOLBAR*>(lParam);
        if (n->hdr.code == TBN_DROPDOWN) {
            dropped = n->rcButton;
            droppedItem = static_cast<UINT>(n->iItem);
        }
        return TBDDRET_DEFAULT;
    });
    driver.Click(bar, POINT{5, 5});
    driver.Click(bar, POINT{23 + 5, 5});          // the button part of the drop-down
    driver.Click(bar, POINT{23 + 34 - 3, 5});     // its arrow
    driver.Click(bar, POINT{57 + 5, 5});          // the check button, twice
    driver.Click(bar, POINT{57 + 5, 5});
    driver.Click(bar, POINT{80 + 5, 5});          // a disabled one: nothing
    driver.RunUntilIdle();
    std::vector<WPARAM> commands;
    for (const auto& r : frames.Log({WM_COMMAND})) commands.push_back(LOWORD(r.wParam));
    EXPECT_EQ(commands, (std::vector<WPARAM>{kNew, kSave, kOpen, kOpen}));
    EXPECT_EQ(droppedItem, static_cast<UINT>(kSave));
    EXPECT_EQ(dropped, (RECT{23, 0, 57, 22}));
    EXPECT_FALSE(SendMessage(bar, TB_ISBUTTONCHECKED, kOpen, 0));  // checked, then unchecked
    EXPECT_EQ(SendMessage(bar, TB_GETSTATE, kNew, 0), TBSTATE_ENABLED);
    SendMessage(bar, TB_ENABLEBUTTON, kNew, FALSE);
    EXPECT_EQ(SendMessage(bar, TB_GETSTATE, kNew, 0), 0);
    TBBUTTON read;
    ASSERT_TRUE(SendMessage(bar, TB_GETBUTTON, 1, reinterpret_cast<LPARAM>(&read)));
    EXPECT_EQ(read.idCommand, kSave);
    EXPECT_EQ(read.fsStyle, BTNS_DROPDOWN);
    EXPECT_EQ(SendMessage(bar, TB_COMMANDTOINDEX, kOpen, 0), 2);
}

TEST_F(BarsTest, ATipAsksTheOwnerForItsTextAfterTheDelay) {
    const HWND bar = MakeBar(TBSTYLE_TOOLTIPS, {Button(0, kNew), Button(1, kOpen)}, false);
    UINT asked = 0;
    frames.On(WM_NOTIFY, [&](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
        auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
        if (info->hdr.code != TTN_GETDISPINFO) return 0;
        asked = static_cast<UINT>(info->hdr.idFrom);
        std::u16string text = u"Open a document";
        std::copy(text.begin(), text.end(), info->szText);
        return 0;
    });
    driver.MouseMove(bar, POINT{30, 5});
    driver.AdvanceClock(600);
    const HWND tips{static_cast<std::uint64_t>(SendMessage(bar, TB_GETTOOLTIPS, 0, 0))};
    ASSERT_TRUE(tips);
    EXPECT_EQ(asked, static_cast<UINT>(kOpen));
    EXPECT_TRUE(IsWindowVisible(tips));
    EXPECT_EQ(driver.Text(tips), u"Open a document");
}

TEST_F(BarsTest, TheArrangementIsSavedAndRestoredThroughTheRegistry) {
    const HWND bar = MakeBar(0, {Button(0, kNew), Button(1, kOpen), Button(2, kSave)}, false);
    TBSAVEPARAMS where;
    where.hkr = HKEY_CURRENT_USER;
    where.pszSubKey = u"Software\\Pennaro Tests\\Bars";
    where.pszValueName = u"Main";
    SendMessage(bar, TB_DELETEBUTTON, 1, 0);
    ASSERT_TRUE(SendMessage(bar, TB_SAVERESTORE, TRUE, reinterpret_cast<LPARAM>(&where)));
    const HWND again = MakeBar(0, {Button(0, kNew), Button(1, kOpen), Button(2, kSave)}, false);
    ASSERT_TRUE(SendMessage(again, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&where)));
    ASSERT_EQ(SendMessage(again, TB_BUTTONCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(again, TB_COMMANDTOINDEX, kSave, 0), 1);
    EXPECT_EQ(SendMessage(again, TB_COMMANDTOINDEX, kOpen, 0), -1);
    where.pszValueName = u"Missing";
    EXPECT_FALSE(SendMessage(again, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&where)));
}

TEST_F(BarsTest, TheCustomizeDialogSendsTheAdjustNotificationsInOrder) {
    const std::vector<TBBUTTON> offered = {Button(0, kNew), Button(1, kOpen), Button(2, kSave), Button(3, kFind)};
    const HWND bar = MakeBar(0, {Button(0, kNew), Button(1, kOpen), Button(2, kSave)}, false);
    std::vector<std::string> heard;
    frames.On(WM_NOTIFY, [&](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
        auto* n = reinterpret_cast<NMTOOLBAR*>(lParam);
        switch (n->hdr.code) {
            case TBN_BEGINADJUST: heard.push_back("begin"); return 0;
            case TBN_ENDADJUST: heard.push_back("end"); return 0;
            case TBN_QUERYINSERT: heard.push_back("query insert"); return TRUE;
            case TBN_QUERYDELETE: heard.push_back("query delete"); return TRUE;
            case TBN_TOOLBARCHANGE: heard.push_back("change"); return 0;
            case TBN_RESET: {
                heard.push_back("reset");
                while (SendMessage(bar, TB_BUTTONCOUNT, 0, 0) > 0) SendMessage(bar, TB_DELETEBUTTON, 0, 0);
                SendMessage(bar, TB_ADDBUTTONS, 3, reinterpret_cast<LPARAM>(offered.data()));
                return 0;
            }
            case TBN_GETBUTTONINFOW:
                if (n->iItem >= static_cast<int>(offered.size())) return FALSE;
                n->tbButton = offered[static_cast<std::size_t>(n->iItem)];
                return TRUE;
            default: return 0;
        }
    });
    driver.Script().OnDialog(u"", [&](HWND dialog) {
        EXPECT_EQ(driver.Text(dialog), u"Customize Toolbar");
        // Remove "Open" (the second), add "Find" (the only one left to add, after the separator).
        SendDlgItemMessage(dialog, kCustomizeCurrentId, LB_SETCURSEL, 1, 0);
        PressDialogButton(dialog, kCustomizeRemoveId);
        SendDlgItemMessage(dialog, kCustomizeAvailableId, LB_SETCURSEL, 2, 0);
        SendDlgItemMessage(dialog, kCustomizeCurrentId, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        PressDialogButton(dialog, kCustomizeAddId);
        EXPECT_EQ(SendMessage(bar, TB_COMMANDTOINDEX, kFind, 0), 2);
        EXPECT_EQ(SendMessage(bar, TB_COMMANDTOINDEX, kOpen, 0), -1);
        PressDialogButton(dialog, kCustomizeResetId);
        PressDialogButton(dialog, IDCANCEL);
    });
    EXPECT_TRUE(SendMessage(bar, TB_CUSTOMIZE, 0, 0));
    EXPECT_EQ(heard, (std::vector<std::string>{"begin", "query delete", "change", "query insert", "change", "reset",
                                               "end"}));
    EXPECT_EQ(SendMessage(bar, TB_BUTTONCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(bar, TB_COMMANDTOINDEX, kOpen, 0), 1);  // reset
    driver.Script().ExpectAllUsed();
}

TEST_F(BarsTest, StatusBarPartsFollowTheFixedMetrics) {
    const HWND status = CreateWindowEx(0, kStatusBarClassName, u"Ready", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0,
                                       0, 0, frame, HMENU{8}, HINSTANCE{}, nullptr);
    ASSERT_TRUE(status);
    RECT client, bar;
    GetClientRect(frame, &client);
    GetWindowRect(status, &bar);
    MapWindowPoints(HWND{}, frame, reinterpret_cast<POINT*>(&bar), 2);
    // 15 + 2 + 2 * 2 = 21 high, along the parent's bottom.
    EXPECT_EQ(bar, (RECT{0, client.bottom - 21, client.right, client.bottom}));
    const int edges[] = {100, 160, -1};
    ASSERT_TRUE(SendMessage(status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
    RECT part{};
    SendMessage(status, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part));
    EXPECT_EQ(part, (RECT{102, 2, 160, 19}));
    SendMessage(status, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&part));
    EXPECT_EQ(part, (RECT{162, 2, client.right - 21, 19}));  // less the grip, as wide as the bar is high
    SendMessage(status, SB_SETTEXT, 1 | SBT_POPOUT, reinterpret_cast<LPARAM>(u"NUM"));
    char16_t text[16] = {};
    const LRESULT lengthAndFlags = SendMessage(status, SB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::u16string(text), u"NUM");
    EXPECT_EQ(lengthAndFlags & 0xFFFF, 3);
    EXPECT_EQ((lengthAndFlags >> 16) & 0xFFFF, static_cast<LRESULT>(SBT_POPOUT));
    SendMessage(status, SB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::u16string(text), u"Ready");  // the window's text is part 0's
    int borders[3] = {};
    SendMessage(status, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    EXPECT_EQ(borders[1], kStatusBorderY);
    SendMessage(status, SB_SIMPLE, TRUE, 0);
    SendMessage(status, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part));
    EXPECT_EQ(part.left, 0);
    EXPECT_TRUE(SendMessage(status, SB_ISSIMPLE, 0, 0));
}

}  // namespace
}  // namespace pennaro
