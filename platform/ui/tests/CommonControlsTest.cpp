// Scroll bars, progress bars, sliders, tabs, headers and tool tips.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/CommonControls.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/ScrollBars.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/testing/UiDriver.h"
#include "platform/ui/tests/WindowTestSupport.h"

namespace pennaro {
namespace {

using testing::RecordingClass;
using ui_testing::UiDriver;

// Drives the common controls and window scroll bars and checks their answers, geometry and reports
// to the parent. The parent's class records scroll messages, while a WM_NOTIFY handler keeps the
// codes in order and passes each notification to an optional answer set by the test, which is how
// a test vetoes a change or supplies text. Mouse and key input goes through the real routing, and
// delays pass only when a test advances the driver's clock. Tables of rows mostly run against one
// control, so a row starts from the state the row before left.
class CommonControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent_ = parentClass_.Create({}, WS_VISIBLE | WS_OVERLAPPEDWINDOW);
        ASSERT_TRUE(parent_);
        // A fixed place and size keep the points used in the tests inside the parent.
        MoveWindow(parent_, 0, 0, 640, 480, TRUE);
        SetActiveWindow(parent_);
        parentClass_.On(WM_NOTIFY, [this](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            codes_.push_back(header->code);
            return answer_ ? answer_(header) : 0;
        });
    }
    void TearDown() override {
        // Destroying the parent can still send notifications, so the answer has to go first.
        answer_ = nullptr;  // it may refer to the test's locals
        DestroyWindow(parent_);
    }
    void ClearLog() {
        // Notification codes are kept apart from the class's message log, so both are emptied
        // together.
        parentClass_.Clear();
        codes_.clear();
    }

    HWND Make(const char16_t* className, DWORD style, int id, RECT place) {
        const HWND control = CreateWindowEx(0, className, u"", WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                                            place.right - place.left, place.bottom - place.top, parent_,
                                            HMENU{static_cast<std::uint64_t>(id)}, HINSTANCE{}, nullptr);
        EXPECT_TRUE(control);
        return control;
    }
    // WM_NOTIFY codes the parent got, in order.
    std::vector<UINT> NotifyCodes() const { return codes_; }
    // The SB_/TB_ codes of the scroll messages `window` got.
    std::vector<WORD> ScrollCodes(const RecordingClass& of, UINT message) const {
        std::vector<WORD> codes;
        // The low word of a scroll message's wParam is the code; the high word, where used, is the
        // position.
        for (const auto& r : of.Log({message})) codes.push_back(LOWORD(r.wParam));
        return codes;
    }
    // The mouse as the pointing device moves it, one step at a time (input
    // is routed as it comes, so a capture taken by one step holds the next).
    void Mouse(HWND window, UINT message, POINT client, WPARAM keys = 0) {
        POINT screen = client;
        // The point may lie outside the client area, as it does for a window's own scroll bar or
        // for a drag that has left the window.
        ClientToScreen(window, &screen);
        RouteMouseInput(message, screen, keys);
        driver_.RunUntilIdle();
    }

    UiDriver driver_;
    RecordingClass parentClass_{u"CommonParent"};
    HWND parent_;
    std::vector<UINT> codes_;
    // The parent's answer to a notification (0 without one).
    std::function<LRESULT(const NMHDR*)> answer_;
};

// The page is limited to max - min + 1 and the position to min..max - (page - 1); a page of 0 or 1
// lets the position reach max.
TEST_F(CommonControlsTest, ScrollInformationIsClampedToRangeAndPage) {
    const HWND bar = Make(u"ScrollBar", SBS_VERT, 10, RECT{10, 10, 26, 210});
    struct Row {
        int min, max;
        UINT page;
        int pos;
        UINT pageBack;
        int posBack;
    };
    // For 0..100 with page 10 the last position is 100 - 9 = 91, so 95 becomes 91. A page of 500
    // is cut to 101, which leaves 0 as the one position. For -50..50 with page 20 the limit is 50
    // - 19 = 31.
    const Row rows[] = {
        {0, 100, 10, 50, 10, 50},   {0, 100, 10, 95, 10, 91},   {0, 100, 10, -5, 10, 0},
        {0, 100, 0, 100, 0, 100},   {0, 100, 1, 100, 1, 100},   {0, 100, 101, 30, 101, 0},
        {0, 100, 500, 30, 101, 0},  {-50, 50, 20, 45, 20, 31},  {10, 10, 0, 3, 0, 10},
        {0, 9, 3, 9, 3, 7},         {5, 1, 0, 9, 0, 5},  // max below min: the range is empty
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.min << ".." << row.max << " page " << row.page << " pos " << row.pos);
        SCROLLINFO info;
        info.fMask = SIF_ALL;
        info.nMin = row.min;
        info.nMax = row.max;
        info.nPage = row.page;
        info.nPos = row.pos;
        // SetScrollInfo answers with the position after clamping, unlike SetScrollPos below, which
        // answers with the one before.
        EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), row.posBack);
        SCROLLINFO back;
        back.fMask = SIF_ALL;
        ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &back));
        EXPECT_EQ(back.nPage, row.pageBack);
        EXPECT_EQ(back.nPos, row.posBack);
        EXPECT_EQ(SendMessage(bar, SBM_GETPOS, 0, 0), row.posBack);
    }
    SetScrollRange(bar, SB_CTL, 0, 20, FALSE);
    // The last row left position 5, which also fits the new range 0..20; 30 is then cut to 20.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 30, TRUE), 5);  // the previous position
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
    EXPECT_EQ(SetScrollRange(bar, SB_CTL, 0, 10, FALSE), TRUE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10);  // kept within the new range

    // A window's own bar hides when it cannot scroll, or stays disabled.
    const HWND pane = Make(parentClass_.Name(), WS_VSCROLL, 11, RECT{100, 10, 300, 210});
    RECT client;
    GetClientRect(pane, &client);
    // The pane is 300 - 100 = 200 wide, and its vertical bar is taken out of the client area.
    EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMax = 9;
    // Ten lines, 0..9, all fit on a page of 10, so there is nothing to scroll and the bar goes
    // away, giving its width back to the client area.
    info.nPage = 10;
    SetScrollInfo(pane, SB_VERT, &info, TRUE);
    EXPECT_FALSE(GetWindowLong(pane, GWL_STYLE) & WS_VSCROLL);
    GetClientRect(pane, &client);
    EXPECT_EQ(client.right, 200);
    // With this flag a bar that cannot scroll is shown disabled instead of hidden, so the style
    // comes back although the range is the same.
    info.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(pane, SB_VERT, &info, TRUE);
    EXPECT_TRUE(GetWindowLong(pane, GWL_STYLE) & WS_VSCROLL);
    info.nMax = 99;
    SetScrollInfo(pane, SB_VERT, &info, TRUE);
    EXPECT_TRUE(GetWindowLong(pane, GWL_STYLE) & WS_VSCROLL);
    EXPECT_TRUE(ShowScrollBar(pane, SB_VERT, FALSE));
    EXPECT_FALSE(GetWindowLong(pane, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(GetSystemMetrics(SM_CYVSCROLL), 16);
}

TEST_F(CommonControlsTest, DraggingTheThumbTracksThenSetsThePosition) {
    // A class of its own keeps the pane's scroll messages out of the parent's log, so the two can
    // be checked separately.
    RecordingClass paneClass{u"ScrollingPane"};
    const HWND pane = CreateWindowEx(0, paneClass.Name(), u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 10, 10, 216, 232,
                                     parent_, HMENU{20}, HINSTANCE{}, nullptr);
    ASSERT_TRUE(pane);
    // 232 high: arrows of 16, a track of 200; a page of 50 in 0..199 makes a
    // thumb of 50 that moves over 150 pixels for positions 0..150.
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMax = 199;
    info.nPage = 50;
    info.nPos = 0;
    SetScrollInfo(pane, SB_VERT, &info, FALSE);
    // The pane is 216 wide and the bar 16, so the client area ends at 200 and this is the middle
    // of the bar.
    const int x = 200 + 8;  // the bar, outside the client area
    // Past the 16-pixel arrow and 25 into the 50-pixel thumb, so it is grabbed at its middle. One
    // pixel then equals one position: 150 pixels for 150 positions.
    Mouse(pane, WM_LBUTTONDOWN, POINT{x, 16 + 25}, MK_LBUTTON);
    Mouse(pane, WM_MOUSEMOVE, POINT{x, 16 + 25 + 30}, MK_LBUTTON);
    Mouse(pane, WM_MOUSEMOVE, POINT{x, 16 + 25 + 75}, MK_LBUTTON);
    info.fMask = SIF_TRACKPOS | SIF_POS;
    GetScrollInfo(pane, SB_VERT, &info);
    EXPECT_EQ(info.nTrackPos, 75);
    EXPECT_EQ(info.nPos, 0);  // the program moves the position itself
    // Far below the track, the thumb stops at its last position, 199 - 49 = 150, instead of
    // following the pointer.
    Mouse(pane, WM_MOUSEMOVE, POINT{x, 500}, MK_LBUTTON);
    Mouse(pane, WM_LBUTTONUP, POINT{x, 500});
    // The press sends no code of its own: there is one SB_THUMBTRACK for each of the three moves,
    // then the final position and the end of scrolling.
    EXPECT_EQ(ScrollCodes(paneClass, WM_VSCROLL),
              (std::vector<WORD>{SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
    std::vector<int> positions;
    for (const auto& r : paneClass.Log({WM_VSCROLL})) positions.push_back(HIWORD(r.wParam));
    // SB_ENDSCROLL carries no position, hence the last 0.
    EXPECT_EQ(positions, (std::vector<int>{30, 75, 150, 150, 0}));
    // A zero lParam marks a window's own bar; a control passes its handle there, as checked
    // further down.
    for (const auto& r : paneClass.Log({WM_VSCROLL})) EXPECT_EQ(r.lParam, 0);
    EXPECT_FALSE(GetCapture());

    // An arrow held down repeats on the clock: after 250 ms, then every 50.
    paneClass.Clear();
    // The lower arrow covers 216 to 232, so 227 is on it.
    Mouse(pane, WM_LBUTTONDOWN, POINT{x, 232 - 5}, MK_LBUTTON);
    EXPECT_EQ(ScrollCodes(paneClass, WM_VSCROLL), std::vector<WORD>{SB_LINEDOWN});
    // One millisecond short of the first repeat, to pin the delay exactly.
    driver_.AdvanceClock(249);
    EXPECT_EQ(paneClass.Count(WM_VSCROLL), 1);
    driver_.AdvanceClock(1);
    EXPECT_EQ(paneClass.Count(WM_VSCROLL), 2);
    // Two more repeats, 300 and 350 ms after the press, bring the count from 2 to 4.
    driver_.AdvanceClock(100);
    EXPECT_EQ(paneClass.Count(WM_VSCROLL), 4);
    Mouse(pane, WM_LBUTTONUP, POINT{x, 232 - 5});
    // Long enough for many repeats, so this shows that the release stopped the timer.
    driver_.AdvanceClock(500);
    EXPECT_EQ(ScrollCodes(paneClass, WM_VSCROLL),
              (std::vector<WORD>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
    // A page area below the thumb pages down; a disabled arrow does nothing.
    paneClass.Clear();
    // The pane never moved its position from 0, so the thumb still covers 16 to 66 and 200 lies
    // below it.
    Mouse(pane, WM_LBUTTONDOWN, POINT{x, 200}, MK_LBUTTON);
    Mouse(pane, WM_LBUTTONUP, POINT{x, 200});
    EXPECT_EQ(ScrollCodes(paneClass, WM_VSCROLL), (std::vector<WORD>{SB_PAGEDOWN, SB_ENDSCROLL}));
    EnableScrollBar(pane, SB_VERT, ESB_DISABLE_RTDN);
    Mouse(pane, WM_LBUTTONDOWN, POINT{x, 232 - 5}, MK_LBUTTON);
    Mouse(pane, WM_LBUTTONUP, POINT{x, 232 - 5});
    // Still the two messages of the page click; the disabled arrow does not even send
    // SB_ENDSCROLL.
    EXPECT_EQ(paneClass.Count(WM_VSCROLL), 2);

    // A scroll-bar control tells its parent, naming itself.
    parentClass_.Clear();
    const HWND bar = Make(u"ScrollBar", SBS_HORZ, 21, RECT{10, 300, 210, 316});
    SendMessage(bar, SBM_SETRANGE, 0, 10);
    Mouse(bar, WM_LBUTTONDOWN, POINT{3, 8}, MK_LBUTTON);
    Mouse(bar, WM_LBUTTONUP, POINT{3, 8});
    const auto got = parentClass_.Log({WM_HSCROLL});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(LOWORD(got[0].wParam), SB_LINELEFT);
    EXPECT_EQ(got[0].lParam, static_cast<LPARAM>(bar.Value()));
    DestroyWindow(pane);  // before its class goes
}

TEST_F(CommonControlsTest, ScrollWindowMovesChildrenAndInvalidatesWhatItUncovers) {
    const HWND pane = Make(parentClass_.Name(), 0, 30, RECT{0, 0, 200, 100});
    const HWND child = CreateWindowEx(0, parentClass_.Name(), u"", WS_CHILD | WS_VISIBLE, 10, 40, 20, 20, pane,
                                      HMENU{31}, HINSTANCE{}, nullptr);
    // Clears the update region left by creation, so that what is found later comes from the scroll
    // alone.
    ValidateRect(pane, nullptr);
    RECT update;
    // Moving the content up by 15 in a pane 100 high uncovers the strip from 85 to 100.
    EXPECT_EQ(ScrollWindowEx(pane, 0, -15, nullptr, nullptr, HRGN{}, &update, SW_INVALIDATE | SW_SCROLLCHILDREN),
              SIMPLEREGION);
    EXPECT_EQ(update, (RECT{0, 85, 200, 100}));
    RECT invalid;
    ASSERT_TRUE(GetUpdateRect(pane, &invalid, FALSE));
    EXPECT_EQ(invalid, update);
    RECT moved;
    GetWindowRect(child, &moved);
    POINT corner{moved.left, moved.top};
    ScreenToClient(pane, &corner);
    EXPECT_EQ(corner.x, 10);
    // The child moves along with the content, from y = 40 to 40 - 15 = 25.
    EXPECT_EQ(corner.y, 25);
    // With a rectangle, the children stay.
    const RECT top{0, 0, 200, 20};
    EXPECT_TRUE(ScrollWindow(pane, 5, 0, &top, nullptr));
    GetWindowRect(child, &moved);
    POINT again{moved.left, moved.top};
    ScreenToClient(pane, &again);
    EXPECT_EQ(again.x, 10);
    EXPECT_EQ(again.y, 25);
    // A scroll by nothing uncovers nothing, so the region is empty even with SW_INVALIDATE.
    EXPECT_EQ(ScrollWindowEx(pane, 0, 0, nullptr, nullptr, HRGN{}, &update, SW_INVALIDATE), NULLREGION);
}

TEST_F(CommonControlsTest, ProgressBarsClampAndWrap) {
    const HWND bar = Make(u"msctls_progress32", 0, 40, RECT{10, 10, 210, 30});
    struct Row {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
        int pos;
    };
    // The answer is the old value of whatever the message sets: position, step or range. Stepping
    // by 40 from 80 gives 120, which wraps to 120 - 100 = 20, while PBM_DELTAPOS stops at the
    // limit. A new range pulls the position in, so 10 becomes 1000 when the range starts there.
    const Row rows[] = {
        {PBM_SETPOS, 50, 0, 0, 50},
        {PBM_SETPOS, 150, 0, 50, 100},
        {PBM_DELTAPOS, static_cast<WPARAM>(-30), 0, 100, 70},
        {PBM_SETPOS, static_cast<WPARAM>(-1), 0, 70, 0},
        {PBM_SETSTEP, 40, 0, 10, 0},
        {PBM_STEPIT, 0, 0, 0, 40},
        {PBM_STEPIT, 0, 0, 40, 80},
        {PBM_STEPIT, 0, 0, 80, 20},  // past the end: from the start again
        {PBM_SETRANGE, 0, MAKELPARAM(10, 30), MAKELONG(0, 100), 20},
        {PBM_SETPOS, 5, 0, 20, 10},
        {PBM_SETRANGE32, 1000, 100000, MAKELONG(10, 30), 1000},
        {PBM_SETPOS, 70000, 0, 1000, 70000},
        {PBM_DELTAPOS, 50000, 0, 70000, 100000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "row " << (&row - rows));
        EXPECT_EQ(SendMessage(bar, row.message, row.wParam, row.lParam), row.answer);
        EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), row.pos);
    }
    PBRANGE range;
    // TRUE asks for the low limit as the answer; the structure receives the limits as well. 100000
    // would not fit the 16-bit halves of the older range message.
    EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 1000);
    EXPECT_EQ(range.iHigh, 100000);
}

TEST_F(CommonControlsTest, SliderKeysMoveTheThumbAndTellTheParent) {
    const HWND slider = Make(u"msctls_trackbar32", TBS_AUTOTICKS | WS_TABSTOP, 50, RECT{10, 10, 326, 40});
    SendMessage(slider, TBM_SETRANGE, FALSE, MAKELPARAM(100, 1000));
    SendMessage(slider, TBM_SETTICFREQ, 100, 0);
    SendMessage(slider, TBM_SETPOS, TRUE, 500);
    // Ticks at 100, 200 and so on up to 1000 make ten, with both ends counted.
    EXPECT_EQ(SendMessage(slider, TBM_GETNUMTICS, 0, 0), 10);
    // Index 0 is the first tick after the start of the range, not the one at 100.
    EXPECT_EQ(SendMessage(slider, TBM_GETTIC, 0, 0), 200);
    // The range spans 900, and 900 / 5 = 180.
    EXPECT_EQ(SendMessage(slider, TBM_GETPAGESIZE, 0, 0), 180);  // a fifth of the range
    SetFocus(slider);
    struct Row {
        UINT key;
        int pos;
        WORD code;
    };
    // Each key starts from the position the last one left: 500 + 1 = 501, then 501 + 180 = 681. At
    // either end the position stays put, yet the parent is still told of the key.
    const Row rows[] = {{VK_RIGHT, 501, TB_LINEDOWN}, {VK_NEXT, 681, TB_PAGEDOWN}, {VK_END, 1000, TB_BOTTOM},
                        {VK_RIGHT, 1000, TB_LINEDOWN}, {VK_PRIOR, 820, TB_PAGEUP},  {VK_HOME, 100, TB_TOP},
                        {VK_LEFT, 100, TB_LINEUP}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "key " << row.key);
        parentClass_.Clear();
        driver_.Key(row.key);
        driver_.RunUntilIdle();
        EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), row.pos);
        // The code comes with the key and TB_ENDTRACK closes it, so one key gives two messages.
        EXPECT_EQ(ScrollCodes(parentClass_, WM_HSCROLL), (std::vector<WORD>{row.code, TB_ENDTRACK}));
        for (const auto& r : parentClass_.Log({WM_HSCROLL})) EXPECT_EQ(r.lParam, static_cast<LPARAM>(slider.Value()));
    }
    // The mouse drags the thumb: 300 pixels of channel for 900.
    SendMessage(slider, TBM_SETPOS, TRUE, 400);  // centre at 8 + 100
    parentClass_.Clear();
    Mouse(slider, WM_LBUTTONDOWN, POINT{108, 15}, MK_LBUTTON);
    // 50 pixels right is 50 * 900 / 300 = 150 positions, so 400 becomes 550.
    Mouse(slider, WM_MOUSEMOVE, POINT{158, 15}, MK_LBUTTON);
    Mouse(slider, WM_LBUTTONUP, POINT{158, 15});
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 550);
    EXPECT_EQ(ScrollCodes(parentClass_, WM_HSCROLL), (std::vector<WORD>{TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}));
    // Entry 1 is TB_THUMBPOSITION, whose high word has the final position.
    EXPECT_EQ(HIWORD(parentClass_.Log({WM_HSCROLL})[1].wParam), 550);
}

TEST_F(CommonControlsTest, ATabChangeCanBeVetoed) {
    const HWND tabs = Make(u"SysTabControl32", 0, 60, RECT{10, 10, 410, 310});
    for (const char16_t* title : {u"General", u"Dictionaries", u"Style"}) {
        TCITEM item;
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = const_cast<char16_t*>(title);
        item.lParam = 7;
        // The insertion index is the current count, which appends each tab after the last.
        SendMessage(tabs, TCM_INSERTITEM, SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&item));
    }
    // The first tab inserted becomes the selected one without any message to select it.
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 0);
    // "General": 7 half-width characters of 6 pixels + 12.
    RECT second;
    SendMessage(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    // "Dictionaries" is 12 * 6 + 12 = 84 wide and starts where "General" ends, at 2 + 54 = 56.
    EXPECT_EQ(second, (RECT{2 + 54, 2, 2 + 54 + 84, 23}));
    RECT display{0, 0, 400, 300};
    SendMessage(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    EXPECT_EQ(display, (RECT{4, 27, 396, 296}));
    // TRUE runs the calculation backwards, from the display area to the whole control, and must
    // undo the call before it exactly.
    SendMessage(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&display));
    EXPECT_EQ(display, (RECT{0, 0, 400, 300}));

    bool veto = true;
    answer_ = [&](const NMHDR* header) -> LRESULT {
        EXPECT_EQ(header->hwndFrom, tabs);
        EXPECT_EQ(header->idFrom, 60u);
        // A nonzero answer to TCN_SELCHANGING refuses the change. The flag is captured by
        // reference, so clearing it later lets changes through without a new answer.
        return header->code == TCN_SELCHANGING && veto;
    };
    driver_.Click(tabs, POINT{second.left + 5, second.top + 5});
    driver_.RunUntilIdle();
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 0);
    // A refused change ends there: TCN_SELCHANGE is not sent and the selection stays at 0.
    EXPECT_EQ(NotifyCodes(), std::vector<UINT>{TCN_SELCHANGING});
    veto = false;
    ClearLog();
    driver_.Click(tabs, POINT{second.left + 5, second.top + 5});
    // The click selects tab 1 and the arrow key moves on to tab 2, each with its own pair of
    // notifications.
    driver_.Key(VK_RIGHT);
    driver_.RunUntilIdle();
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(NotifyCodes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, TCN_SELCHANGING, TCN_SELCHANGE}));
    TCHITTESTINFO hit;
    hit.pt = POINT{second.left + 1, 10};
    EXPECT_EQ(SendMessage(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    // The last tab, "Style", is 5 * 6 + 12 = 42 wide and ends at 182, so 300 is past all of them.
    hit.pt = POINT{300, 10};
    EXPECT_EQ(SendMessage(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    EXPECT_EQ(hit.flags, TCHT_NOWHERE);
    char16_t text[8];
    TCITEM item;
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    item.cchTextMax = 8;
    SendMessage(tabs, TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::u16string(text), u"Diction");  // cut to the buffer
    EXPECT_EQ(item.lParam, 7);
    SendMessage(tabs, TCM_DELETEITEM, 0, 0);
    // Tab 2 was selected; removing tab 0 moves it down to 1, so the same tab stays selected.
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 1);
}

TEST_F(CommonControlsTest, DraggingAHeaderDividerChangesTheWidth) {
    const HWND header = Make(u"SysHeader32", HDS_BUTTONS, 70, RECT{0, 0, 400, 21});
    for (int width : {100, 80}) {
        HDITEM item;
        item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
        item.cxy = width;
        item.pszText = const_cast<char16_t*>(u"Column");
        item.fmt = HDF_CENTER | HDF_STRING;
        // Index 5 is past the end in both passes, so the item is appended: widths 100 and then 80.
        SendMessage(header, HDM_INSERTITEM, 5, reinterpret_cast<LPARAM>(&item));
    }
    std::vector<int> trackWidths;
    std::vector<int> items;
    answer_ = [&](const NMHDR* header) -> LRESULT {
        const auto* n = reinterpret_cast<const NMHEADER*>(header);
        // The width has to be copied during the call, since the item belongs to the notification.
        if (n->hdr.code == HDN_TRACK) trackWidths.push_back(n->pitem->cxy);
        items.push_back(n->iItem);
        return FALSE;
    };
    // The divider is at 100 and the press at 101. That offset of 1 is kept through the drag, so a
    // pointer at 120 gives 119 and one at 151 gives 150.
    Mouse(header, WM_LBUTTONDOWN, POINT{101, 10}, MK_LBUTTON);
    Mouse(header, WM_MOUSEMOVE, POINT{120, 10}, MK_LBUTTON);
    Mouse(header, WM_MOUSEMOVE, POINT{151, 10}, MK_LBUTTON);
    Mouse(header, WM_LBUTTONUP, POINT{151, 10});
    EXPECT_EQ(NotifyCodes(), (std::vector<UINT>{HDN_BEGINTRACK, HDN_TRACK, HDN_TRACK, HDN_ENDTRACK, HDN_ITEMCHANGING,
                                                HDN_ITEMCHANGED}));
    EXPECT_EQ(trackWidths, (std::vector<int>{119, 150}));
    HDITEM item;
    item.mask = HDI_WIDTH | HDI_FORMAT;
    SendMessage(header, HDM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.cxy, 150);
    EXPECT_EQ(item.fmt, HDF_CENTER | HDF_STRING);
    RECT second;
    SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(second.left, 150);
    // The second item keeps its width of 80 and is pushed along: 150 + 80 = 230.
    EXPECT_EQ(second.right, 230);

    // A refused change keeps the width; a click on an item reports it.
    EXPECT_EQ(items, (std::vector<int>{0, 0, 0, 0, 0, 0}));
    ClearLog();
    answer_ = [&](const NMHDR* header) -> LRESULT {
        items.push_back(reinterpret_cast<const NMHEADER*>(header)->iItem);
        // A nonzero answer to HDN_ITEMCHANGING refuses the new width, so the drag below must leave
        // the item's right edge at 230.
        return header->code == HDN_ITEMCHANGING;
    };
    Mouse(header, WM_LBUTTONDOWN, POINT{229, 10}, MK_LBUTTON);
    Mouse(header, WM_MOUSEMOVE, POINT{300, 10}, MK_LBUTTON);
    Mouse(header, WM_LBUTTONUP, POINT{300, 10});
    SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(second.right, 230);
    ClearLog();
    // The test's own list is not touched by ClearLog, so it is emptied separately.
    items.clear();
    driver_.Click(header, POINT{50, 10});
    driver_.RunUntilIdle();
    EXPECT_EQ(NotifyCodes(), std::vector<UINT>{HDN_ITEMCLICK});
    EXPECT_EQ(items, std::vector<int>{0});
    HDHITTESTINFO hit;
    // Two pixels past the last item's edge at 230 still counts as its divider, so the last column
    // can be grabbed from outside.
    hit.pt = POINT{232, 5};
    EXPECT_EQ(SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, HHT_ONDIVIDER);
    RECT area{0, 0, 400, 300};
    WINDOWPOS pos;
    // The layout call takes the area to share out, places the header along its top in pos, and
    // moves the area's top down by the header's height of 21.
    HDLAYOUT layout{&area, &pos};
    SendMessage(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    EXPECT_EQ(pos.cy, 21);
    EXPECT_EQ(area.top, 21);
}

TEST_F(CommonControlsTest, AToolTipShowsOnlyAfterTheDelayWithTheTextItWasGiven) {
    const HWND tool = Make(parentClass_.Name(), 0, 80, RECT{50, 50, 150, 100});
    const HWND tip = CreateWindowEx(WS_EX_TOPMOST, u"tooltips_class32", u"", WS_POPUP, 0, 0, 0, 0, parent_, HMENU{},
                                    HINSTANCE{}, nullptr);
    ASSERT_TRUE(tip);
    TOOLINFO info;
    // TTF_IDISHWND means that uId is a window handle, so the whole window is the tool.
    // TTF_SUBCLASS lets the tip see the mouse messages by itself.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = parent_;
    info.uId = tool.Value();
    // No text is stored; the parent is asked for it by notification when the tip is to be shown.
    info.lpszText = LPSTR_TEXTCALLBACK;
    ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
    int asked = 0;
    answer_ = [&](const NMHDR* header) -> LRESULT {
        if (header->code != TTN_NEEDTEXTW) return 0;
        auto* display = const_cast<NMTTDISPINFO*>(reinterpret_cast<const NMTTDISPINFO*>(header));
        ++asked;
        EXPECT_EQ(display->hdr.idFrom, tool.Value());
        std::u16string text = u"Translate the selection";
        std::copy(text.begin(), text.end(), display->szText);
        return 0;
    };
    // A rectangle of the parent, with a fixed text.
    TOOLINFO area;
    area.uFlags = TTF_SUBCLASS;
    area.hwnd = parent_;
    // Here uId is a plain number and the tool is the rectangle below, in client coordinates of the
    // parent.
    area.uId = 9;
    area.rect = RECT{300, 300, 400, 350};
    area.lpszText = const_cast<char16_t*>(u"Area");
    ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&area)));
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 2);

    driver_.MouseMove(tool, POINT{10, 10});
    driver_.RunUntilIdle();
    // One millisecond before the 500 ms delay is up there is neither a window nor a request for
    // text.
    driver_.AdvanceClock(499);
    EXPECT_FALSE(driver_.Visible(tip));
    EXPECT_EQ(asked, 0);
    driver_.AdvanceClock(1);
    ASSERT_TRUE(driver_.Visible(tip));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(driver_.Text(tip), u"Translate the selection");
    // The tip appears below the pointer, its left edge at the pointer's x and its top 20 lower.
    POINT pointer{10, 10};
    ClientToScreen(tool, &pointer);
    // 23 half-width characters of 6 pixels + 8, one line of 15 + 6.
    EXPECT_EQ(driver_.Rect(tip), (RECT{pointer.x, pointer.y + 20, pointer.x + 23 * 6 + 8, pointer.y + 20 + 21}));
    // The auto-pop delay hides it.
    driver_.AdvanceClock(5000);
    EXPECT_FALSE(driver_.Visible(tip));
    // Leaving the tool before the delay shows nothing.
    driver_.MouseMove(parent_, POINT{200, 200});
    driver_.MouseMove(tool, POINT{20, 20});
    driver_.RunUntilIdle();
    driver_.AdvanceClock(300);
    driver_.MouseMove(parent_, POINT{200, 200});
    driver_.RunUntilIdle();
    // Far more than the delay in total, so a timer that survived leaving the tool would have shown
    // the tip by now.
    driver_.AdvanceClock(1000);
    EXPECT_FALSE(driver_.Visible(tip));
    EXPECT_EQ(asked, 1);
    driver_.MouseMove(parent_, POINT{310, 310});
    driver_.RunUntilIdle();
    driver_.AdvanceClock(500);
    EXPECT_TRUE(driver_.Visible(tip));
    EXPECT_EQ(driver_.Text(tip), u"Area");
    SendMessage(tip, TTM_POP, 0, 0);
    EXPECT_FALSE(driver_.Visible(tip));
    // Events relayed by the program work as the subclassed ones do.
    MSG relayed;
    relayed.hwnd = parent_;
    relayed.message = WM_MOUSEMOVE;
    // The relayed position is in client coordinates of the parent and lies outside the area. This
    // leaves the tool first, so that the move to (320, 320) enters it again after the pop.
    relayed.lParam = MAKELPARAM(200, 200);
    SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    relayed.lParam = MAKELPARAM(320, 320);
    SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    driver_.AdvanceClock(500);
    EXPECT_TRUE(driver_.Visible(tip));
    char16_t text[80] = {};
    TOOLINFO query;
    query.hwnd = parent_;
    // A tool is found by its window and id together, so the flags and rectangle need not be filled
    // in.
    query.uId = 9;
    query.lpszText = text;
    EXPECT_TRUE(SendMessage(tip, TTM_GETTEXT, 80, reinterpret_cast<LPARAM>(&query)));
    EXPECT_EQ(std::u16string(text), u"Area");
}

}  // namespace
}  // namespace pennaro
