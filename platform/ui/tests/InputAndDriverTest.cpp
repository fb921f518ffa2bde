// Geometry, visibility, input state and the test driver.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "platform/sync/Thread.h"
#include "platform/ui/Input.h"
#include "platform/ui/LoopStep.h"
#include "platform/ui/Timers.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro {
namespace {

using testing::Received;
using testing::RecordingClass;
using ui_testing::kShift;
using ui_testing::UiDriver;

HWND Make(RecordingClass& c, HWND parent, RECT r, DWORD style = WS_VISIBLE, int id = 0,
          const char16_t* text = u"") {
    if (parent) style |= WS_CHILD;
    return CreateWindowEx(0, c.Name(), text, style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, parent, HMENU{static_cast<std::uint64_t>(id)}, {}, nullptr);
}

TEST(Geometry, TheFrameGivesTheClientAreaAndPointsMapThroughIt) {
    RecordingClass recording(u"Framed");
    HWND frame = Make(recording, {}, {100, 50, 500, 350}, WS_VISIBLE | WS_CAPTION | WS_THICKFRAME);
    HWND child = Make(recording, frame, {10, 20, 110, 70}, WS_VISIBLE | WS_BORDER | WS_VSCROLL);
    RECT client;
    ASSERT_TRUE(GetClientRect(frame, &client));
    EXPECT_EQ(client, (RECT{0, 0, 400 - 8, 300 - 8 - 20}));
    ASSERT_TRUE(GetClientRect(child, &client));
    EXPECT_EQ(client, (RECT{0, 0, 100 - 2 - 16, 50 - 2}));
    RECT screen;
    GetWindowRect(child, &screen);
    // The frame's client area starts at (104, 74) on the screen.
    EXPECT_EQ(screen, (RECT{114, 94, 214, 144}));
    POINT p{0, 0};
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 115);
    EXPECT_EQ(p.y, 95);
    ScreenToClient(frame, &p);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 21);
    struct Hit {
        POINT at;
        LRESULT expected;
    };
    for (const Hit& h : {Hit{{300, 200}, HTCLIENT}, Hit{{300, 60}, HTCAPTION}, Hit{{101, 200}, HTBORDER},
                         Hit{{20, 20}, HTNOWHERE}}) {
        EXPECT_EQ(SendMessage(frame, WM_NCHITTEST, 0, static_cast<LPARAM>((h.at.y << 16) | h.at.x)), h.expected)
            << h.at.x << "," << h.at.y;
    }
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    RECT work;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work, (RECT{0, 0, 1024, 740}));
    DestroyWindow(frame);
}

TEST(Geometry, MovingAndSizingSendTheirMessages) {
    RecordingClass recording(u"Moving");
    HWND w = Make(recording, {}, {0, 0, 100, 100});
    recording.Clear();
    recording.On(WM_WINDOWPOSCHANGING, [](HWND, UINT, WPARAM, LPARAM lp) -> LRESULT {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        pos->cx = std::min(pos->cx, 300);  // the handler may limit the size
        return 0;
    });
    ASSERT_TRUE(MoveWindow(w, 10, 20, 500, 60, FALSE));
    EXPECT_EQ(recording.Log({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}).size(), 4u);
    EXPECT_EQ(recording.Log({WM_MOVE})[0].lParam, (20 << 16) | 10);
    EXPECT_EQ(recording.Log({WM_SIZE})[0].lParam, (60 << 16) | 300);
    recording.Clear();
    SetWindowPos(w, HWND{}, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(recording.Count(WM_MOVE) + recording.Count(WM_SIZE), 0);
    DestroyWindow(w);
}

TEST(Visibility, AHiddenParentMakesAVisibleChildInvisible) {
    RecordingClass recording(u"HiddenParent");
    HWND parent = Make(recording, {}, {0, 0, 100, 100});
    HWND child = Make(recording, parent, {0, 0, 10, 10});
    EXPECT_TRUE(IsWindowVisible(child));
    recording.Clear();
    EXPECT_TRUE(ShowWindow(parent, SW_HIDE));  // it was visible
    EXPECT_EQ(recording.Log({WM_SHOWWINDOW}), (std::vector<Received>{{parent, WM_SHOWWINDOW, FALSE, 0}}));
    EXPECT_FALSE(IsWindowVisible(child));
    EXPECT_TRUE(static_cast<DWORD>(GetWindowLong(child, GWL_STYLE)) & WS_VISIBLE);
    EXPECT_FALSE(ShowWindow(parent, SW_SHOWMAXIMIZED));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(IsZoomed(parent));
    ShowWindow(parent, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(parent));
    DestroyWindow(parent);
}

class Driver : public ::testing::Test {
protected:
    UiDriver driver_;
};

TEST_F(Driver, AClickReachesTheTopmostVisibleChildAtThePoint) {
    RecordingClass recording(u"ClickTarget");
    HWND frame = Make(recording, {}, {0, 0, 300, 300});
    HWND below = Make(recording, frame, {0, 0, 100, 100}, WS_VISIBLE, 1);
    HWND above = Make(recording, frame, {50, 50, 150, 150}, WS_VISIBLE, 2);  // newer: on top
    HWND hidden = Make(recording, frame, {60, 60, 90, 90}, 0, 3);
    recording.Clear();
    ASSERT_TRUE(driver_.Click(frame, {70, 70}));
    driver_.RunUntilIdle();
    EXPECT_EQ(recording.Log({WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<Received>{{above, WM_LBUTTONDOWN, MK_LBUTTON, (20 << 16) | 20},
                                     {above, WM_LBUTTONUP, 0, (20 << 16) | 20}}));
    recording.Clear();
    ASSERT_TRUE(driver_.Click(frame, {10, 10}));
    driver_.RunUntilIdle();
    EXPECT_EQ(recording.Log({WM_LBUTTONDOWN})[0].window, below);
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 10);
    (void)hidden;
    DestroyWindow(frame);
}

TEST_F(Driver, AClickOnADisabledChildGoesNowhere) {
    RecordingClass recording(u"DisabledTarget");
    HWND frame = Make(recording, {}, {0, 0, 300, 300});
    HWND child = Make(recording, frame, {0, 0, 100, 100});
    recording.Clear();
    EXPECT_TRUE(EnableWindow(child, FALSE) == FALSE);  // it was enabled
    EXPECT_EQ(recording.Log({WM_ENABLE}), (std::vector<Received>{{child, WM_ENABLE, FALSE, 0}}));
    EXPECT_FALSE(driver_.Click(frame, {10, 10}));
    driver_.RunUntilIdle();
    EXPECT_EQ(recording.Count(WM_LBUTTONDOWN) + recording.Count(WM_LBUTTONUP), 0);
    EXPECT_FALSE(WindowFromPoint(POINT{10, 10}));
    EnableWindow(child, TRUE);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), child);
    DestroyWindow(frame);
}

TEST_F(Driver, TypedTextGivesKeyAndCharacterMessagesWithTheShiftStateSeen) {
    RecordingClass recording(u"Typing");
    HWND w = Make(recording, {}, {0, 0, 100, 100});
    std::vector<std::pair<WPARAM, bool>> shiftAtKeyDown;
    recording.On(WM_KEYDOWN, [&](HWND, UINT, WPARAM vk, LPARAM) -> LRESULT {
        shiftAtKeyDown.emplace_back(vk, GetKeyState(VK_SHIFT) < 0);
        return 0;
    });
    EXPECT_FALSE(driver_.TypeText(u"x"));  // nothing has the focus
    SetFocus(w);
    EXPECT_TRUE(driver_.Focused(w));
    recording.Clear();
    ASSERT_TRUE(driver_.TypeText(u"Ab"));
    driver_.RunUntilIdle();
    std::vector<Received> keys;
    for (const Received& r : recording.Log({WM_KEYDOWN, WM_CHAR, WM_KEYUP}))
        keys.push_back({r.window, r.message, r.wParam, 0});
    EXPECT_EQ(keys, (std::vector<Received>{{w, WM_KEYDOWN, VK_SHIFT, 0},
                                           {w, WM_KEYDOWN, 'A', 0},
                                           {w, WM_CHAR, u'A', 0},
                                           {w, WM_KEYUP, 'A', 0},
                                           {w, WM_KEYUP, VK_SHIFT, 0},
                                           {w, WM_KEYDOWN, 'B', 0},
                                           {w, WM_CHAR, u'b', 0},
                                           {w, WM_KEYUP, 'B', 0}}));
    EXPECT_EQ(shiftAtKeyDown, (std::vector<std::pair<WPARAM, bool>>{
                                  {VK_SHIFT, true}, {'A', true}, {'B', false}}));
    EXPECT_FALSE(GetKeyState(VK_SHIFT) < 0);
    recording.Clear();
    ASSERT_TRUE(driver_.TypeText(u"\u65E5\u3002"));  // Japanese text comes as characters
    driver_.RunUntilIdle();
    std::vector<WPARAM> chars;
    for (const Received& r : recording.Log({WM_CHAR})) chars.push_back(r.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{0x65E5, 0x3002}));
    DestroyWindow(w);
    EXPECT_FALSE(GetFocus());
}

TEST_F(Driver, FocusAndCaptureChangesAreAnnounced) {
    RecordingClass recording(u"FocusCapture");
    HWND frame = Make(recording, {}, {0, 0, 300, 300});
    HWND a = Make(recording, frame, {0, 0, 100, 100});
    HWND b = Make(recording, frame, {100, 0, 200, 100});
    SetFocus(a);
    recording.Clear();
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(recording.Log({WM_KILLFOCUS, WM_SETFOCUS}),
              (std::vector<Received>{{a, WM_KILLFOCUS, b.Value(), 0}, {b, WM_SETFOCUS, a.Value(), 0}}));
    EXPECT_EQ(GetActiveWindow(), frame);
    // The capture takes the mouse input wherever the point is.
    SetCapture(a);
    recording.Clear();
    ASSERT_TRUE(driver_.Click(frame, {150, 50}));
    driver_.RunUntilIdle();
    EXPECT_EQ(recording.Log({WM_LBUTTONDOWN})[0].window, a);
    SetCapture(b);
    EXPECT_EQ(recording.Log({WM_CAPTURECHANGED}),
              (std::vector<Received>{{a, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(b.Value())}}));
    // Hiding the window with the focus and the capture takes both away.
    ShowWindow(b, SW_HIDE);
    EXPECT_FALSE(GetFocus());
    EXPECT_FALSE(GetCapture());
    DestroyWindow(frame);
}

TEST_F(Driver, AdvancingTheClockRunsEveryDueTimer) {
    RecordingClass recording(u"DriverTimer");
    HWND w = Make(recording, {}, {0, 0, 10, 10});
    SetTimer(w, 1, 250, nullptr);
    driver_.AdvanceClock(1000);
    EXPECT_EQ(recording.Count(WM_TIMER), 4);
    EXPECT_EQ(driver_.Clock().Milliseconds(), 2000u);
    DestroyWindow(w);
    driver_.AdvanceClock(1000);
    EXPECT_EQ(recording.Count(WM_TIMER), 4);
}

TEST_F(Driver, AStormOfSelfPostingMessagesFailsRunUntilIdle) {
    RecordingClass recording(u"Storm");
    HWND w = Make(recording, {}, {0, 0, 10, 10});
    recording.On(WM_USER, [](HWND h, UINT m, WPARAM, LPARAM) -> LRESULT {
        PostMessage(h, m, 0, 0);
        return 0;
    });
    PostMessage(w, WM_USER, 0, 0);
    EXPECT_NONFATAL_FAILURE(driver_.RunUntilIdle(50), "still busy after 50 messages");
    DestroyWindow(w);
    driver_.RunUntilIdle();  // the storm ends with its window
}

TEST_F(Driver, PumpingGoesThroughTheThreadsOwnLoopStep) {
    int steps = 0;
    SetThreadLoopStep([&] {
        MSG msg;
        if (!PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) return false;
        ++steps;
        DispatchMessage(&msg);
        return true;
    });
    PostThreadMessage(GetCurrentThreadId(), WM_USER, 0, 0);
    PostThreadMessage(GetCurrentThreadId(), WM_USER, 0, 0);
    EXPECT_TRUE(driver_.RunUntilIdle());
    EXPECT_EQ(steps, 2);
    SetThreadLoopStep(nullptr);
}

TEST_F(Driver, QueriesFindWindowsAndDumpATree) {
    RecordingClass recording(u"Queried");
    HWND frame = Make(recording, {}, {10, 10, 210, 110}, WS_VISIBLE, 0, u"Main");
    HWND ok = Make(recording, frame, {5, 5, 55, 25}, WS_VISIBLE, 1, u"OK");
    HWND cancel = Make(recording, frame, {60, 5, 110, 25}, WS_VISIBLE | WS_DISABLED, 2, u"Cancel");
    HWND note = Make(recording, frame, {5, 30, 105, 50}, 0, 3, u"\u6CE8");
    EXPECT_EQ(driver_.FindByClass(u"queried"), frame);
    EXPECT_EQ(driver_.FindByText(u"Cancel"), cancel);
    EXPECT_EQ(driver_.FindById(1, frame), ok);
    EXPECT_FALSE(driver_.FindById(1, cancel));
    EXPECT_FALSE(driver_.Enabled(cancel));
    EXPECT_FALSE(driver_.Visible(note));
    EXPECT_EQ(driver_.Text(ok), u"OK");
    EXPECT_EQ(driver_.Rect(ok), (RECT{15, 15, 65, 35}));
    SetFocus(ok);
    EXPECT_EQ(driver_.Dump(frame),
              "Queried \"Main\" (10,10 200x100)\n"
              "  Queried \"\\u6CE8\" #3 (5,30 100x20) hidden\n"
              "  Queried \"Cancel\" #2 (60,5 50x20) disabled\n"
              "  Queried \"OK\" #1 (5,5 50x20) focus\n");
    DestroyWindow(frame);
}

}  // namespace
}  // namespace pennaro
