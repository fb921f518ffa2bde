// Timers on the manual tick clock, invalid areas and WM_PAINT, and the
// order in which a queue hands its messages out.
#include <gtest/gtest.h>

#include <thread>

#include "WindowTestSupport.h"
#include "platform/sync/Event.h"
#include "platform/sync/LastError.h"
#include "platform/sync/Thread.h"
#include "platform/sync/TickCount.h"
#include "platform/sync/Wait.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Timers.h"

namespace pennaro {
namespace {

using testing::kGenerousMs;
using testing::PumpWaiting;
using testing::Received;
using testing::RecordingClass;

class ManualClock : public ::testing::Test {
protected:
    // Moves the clock 1 ms at a time, handling what falls due at each step.
    void Advance(ULONGLONG ms) {
        for (ULONGLONG i = 0; i < ms; ++i) {
            clock_.Advance(1);
            PumpWaiting();
        }
    }
    ManualTickClock clock_{1000};
    ScopedTickClock scoped_{clock_};
};

using Timers = ManualClock;
using Painting = ManualClock;
using RetrievalOrder = ManualClock;

TEST_F(Timers, FireOncePerPeriodAsTheClockAdvances) {
    RecordingClass recording(u"TimerTable");
    struct Case {
        UINT period;
        ULONGLONG advance;
        int expected;
    };
    for (const Case& c : {Case{250, 1000, 4}, Case{250, 249, 0}, Case{100, 350, 3},
                          Case{1, 30, 3} /* raised to the minimum of 10 ms */}) {
        HWND w = recording.Create();
        recording.Clear();
        ASSERT_EQ(SetTimer(w, 7, c.period, nullptr), 7u);
        Advance(c.advance);
        EXPECT_EQ(recording.Count(WM_TIMER), c.expected) << c.period << " ms over " << c.advance;
        for (const Received& r : recording.Log({WM_TIMER})) EXPECT_EQ(r.wParam, 7u);
        DestroyWindow(w);
    }
}

TEST_F(Timers, ATimerHasAtMostOneWmTimerWaiting) {
    RecordingClass recording(u"OnePending");
    HWND w = recording.Create();
    SetTimer(w, 1, 100, nullptr);
    clock_.Advance(1000);  // ten periods pass unnoticed
    EXPECT_EQ(PumpWaiting(), 1);
    EXPECT_EQ(recording.Count(WM_TIMER), 1);
    DestroyWindow(w);
}

TEST_F(Timers, KillTimerInsideItsOwnHandlerStopsIt) {
    RecordingClass recording(u"KillInHandler");
    HWND w = recording.Create();
    recording.On(WM_TIMER, [](HWND h, UINT, WPARAM id, LPARAM) -> LRESULT {
        EXPECT_TRUE(KillTimer(h, id));
        return 0;
    });
    SetTimer(w, 3, 50, nullptr);
    Advance(500);
    EXPECT_EQ(recording.Count(WM_TIMER), 1);
    EXPECT_FALSE(KillTimer(w, 3));
    DestroyWindow(w);
}

TEST_F(Timers, ADestroyedWindowsTimerNeverFires) {
    RecordingClass recording(u"DestroyedTimer");
    HWND w = recording.Create();
    HWND survivor = recording.Create();
    SetTimer(w, 1, 50, nullptr);
    SetTimer(survivor, 1, 50, nullptr);
    DestroyWindow(w);
    Advance(200);
    EXPECT_EQ(recording.Log({WM_TIMER}),
              (std::vector<Received>(4, Received{survivor, WM_TIMER, 1, 0})));
    DestroyWindow(survivor);
}

TEST_F(Timers, ThreadTimersAndTimerProceduresAreCalledByDispatch) {
    std::vector<std::pair<UINT_PTR, DWORD>> calls;
    const UINT_PTR id = SetTimer(HWND{}, 0, 40, [&](HWND w, UINT m, UINT_PTR timer, DWORD tick) {
        EXPECT_FALSE(w);
        EXPECT_EQ(m, WM_TIMER);
        calls.emplace_back(timer, tick);
    });
    ASSERT_NE(id, 0u);
    Advance(100);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(id, DWORD{1040}));
    EXPECT_EQ(calls[1], std::make_pair(id, DWORD{1080}));
    EXPECT_NE(SetTimer(HWND{}, 0, 40, nullptr), id);  // a new thread timer has its own id
    EXPECT_TRUE(KillTimer(HWND{}, id));
    EXPECT_TRUE(KillTimer(HWND{}, id + 1));
}

TEST_F(Timers, AWaitingLoopWakesWhenTheManualClockReachesATimer) {
    // The timer's thread sleeps in GetMessage; moving the clock from another
    // thread wakes it.
    RecordingClass recording(u"WakingTimer");
    HANDLE armed = CreateEvent(TRUE, FALSE);
    HANDLE thread = CreateThread([&]() -> DWORD {
        HWND w = recording.Create();
        SetTimer(w, 1, 500, nullptr);
        SetEvent(armed);
        MSG msg;
        GetMessage(&msg, HWND{}, 0, 0);
        DispatchMessage(&msg);
        DestroyWindow(w);
        return 0;
    });
    ASSERT_EQ(WaitForSingleObject(armed, kGenerousMs), WAIT_OBJECT_0);
    clock_.Advance(500);
    ASSERT_EQ(WaitForSingleObject(thread, kGenerousMs), WAIT_OBJECT_0) << "the loop slept on";
    CloseHandle(thread);
    CloseHandle(armed);
    EXPECT_EQ(recording.Count(WM_TIMER), 1);
}

TEST_F(Painting, TwoInvalidatedRectanglesGiveOnePaintWithTheirUnion) {
    RecordingClass recording(u"PaintUnion");
    HWND w = recording.Create();
    std::vector<RECT> painted;
    recording.On(WM_PAINT, [&](HWND h, UINT, WPARAM, LPARAM) -> LRESULT {
        PAINTSTRUCT ps;
        EXPECT_TRUE(BeginPaint(h, &ps));
        painted.push_back(ps.rcPaint);
        EndPaint(h, &ps);
        return 0;
    });
    const RECT a{10, 10, 20, 20};
    const RECT b{30, 5, 40, 15};
    InvalidateRect(w, &a, TRUE);
    InvalidateRect(w, &b, FALSE);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update, (RECT{10, 5, 40, 20}));
    PumpWaiting();
    EXPECT_EQ(painted, std::vector<RECT>{(RECT{10, 5, 40, 20})});
    EXPECT_EQ(recording.Count(WM_ERASEBKGND), 1);  // asked for by the first
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    DestroyWindow(w);
}

TEST_F(Painting, ValidatingTheWholeAreaCancelsThePaint) {
    RecordingClass recording(u"PaintCancelled");
    HWND w = recording.Create();
    const RECT part{0, 0, 5, 5};
    InvalidateRect(w, nullptr, FALSE);
    ValidateRect(w, &part);  // a part leaves the area invalid
    RECT update;
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    ValidateRect(w, nullptr);
    EXPECT_EQ(PumpWaiting(), 0);
    EXPECT_EQ(recording.Count(WM_PAINT), 0);
    DestroyWindow(w);
}

TEST_F(Painting, HiddenWindowsGetNoPaintAndUpdateWindowPaintsAtOnce) {
    RecordingClass recording(u"PaintHidden");
    HWND hidden = recording.Create(HWND{}, 0);
    HWND shown = recording.Create();
    InvalidateRect(hidden, nullptr, FALSE);
    InvalidateRect(shown, nullptr, FALSE);
    EXPECT_TRUE(UpdateWindow(shown));
    EXPECT_EQ(recording.Log({WM_PAINT}), (std::vector<Received>{{shown, WM_PAINT, 0, 0}}));
    EXPECT_EQ(PumpWaiting(), 0);  // the default procedure validated it
    DestroyWindow(hidden);
    DestroyWindow(shown);
}

TEST_F(RetrievalOrder, SentThenPostedThenPaintThenTimerThenQuit) {
    RecordingClass recording(u"Order");
    HWND w = recording.Create();
    SetTimer(w, 1, 10, nullptr);
    clock_.Advance(10);
    InvalidateRect(w, nullptr, FALSE);
    PostQuitMessage(3);
    PostMessage(w, WM_USER, 1, 0);
    PostMessage(w, WM_USER, 2, 0);
    HANDLE sender = CreateThread([&]() -> DWORD {
        SendMessage(w, WM_USER + 9, 0, 0);
        return 0;
    });
    // Wait until the sent message is there, without serving it (the manual
    // clock stands still, so the bound is counted in looks).
    for (long looks = 0; !(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE); ++looks) {
        ASSERT_LT(looks, 100000000L) << "no message was sent";
        std::this_thread::yield();
    }
    std::vector<UINT> order;
    MSG msg;
    while (GetMessage(&msg, HWND{}, 0, 0)) {
        order.push_back(msg.message);
        if (msg.message == WM_TIMER) KillTimer(w, 1);
        DispatchMessage(&msg);  // the default WM_PAINT validates
    }
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(recording.Log({WM_USER + 9, WM_USER, WM_PAINT, WM_TIMER}),
              (std::vector<Received>{{w, WM_USER + 9, 0, 0},
                                     {w, WM_USER, 1, 0},
                                     {w, WM_USER, 2, 0},
                                     {w, WM_PAINT, 0, 0},
                                     {w, WM_TIMER, 1, 0}}));
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER, WM_PAINT, WM_TIMER}));
    ASSERT_EQ(WaitForSingleObject(sender, kGenerousMs), WAIT_OBJECT_0);
    CloseHandle(sender);
    DestroyWindow(w);
}

TEST_F(RetrievalOrder, NoPaintIsRetrievedWhilePostedMessagesWait) {
    RecordingClass recording(u"PaintAfterPosted");
    HWND w = recording.Create();
    InvalidateRect(w, nullptr, FALSE);
    PostMessage(w, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, HWND{}, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_TRUE(PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_TRUE(PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    // A filter that leaves WM_PAINT out does not see it.
    EXPECT_FALSE(PeekMessage(&msg, HWND{}, WM_USER, WM_USER, PM_REMOVE));
    ValidateRect(w, nullptr);
    DestroyWindow(w);
}

}  // namespace
}  // namespace pennaro
