// Minimised, maximised and normal states, sizing limits, placement records,
// the last active popup, and painting held back.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "platform/sync/LastError.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowPlacement.h"

namespace pennaro {
namespace {

using testing::PumpWaiting;
using testing::Received;
using testing::RecordingClass;

// Takes windows through showing, sizing, placement, activation and painting calls and compares
// their rectangles, states and recorded messages with fixed figures. The figures assume a 1024 by
// 768 screen with a work area 740 high, so the tests that may change the screen use a fixture that
// puts it back. Painting tests gather update rectangles in a WM_PAINT handler and drain the queue
// themselves, since an invalidated area is painted only then or when UpdateWindow asks. The style
// here gives a frame of 4 pixels a side and a caption.
constexpr DWORD kFramed = WS_VISIBLE | WS_CAPTION | WS_THICKFRAME;

// Takes edges and passes on a width and height. A parent always makes the result a child, placed
// relative to the parent's client area, so an owned popup cannot be made this way.
HWND Make(RecordingClass& c, HWND parent, RECT r, DWORD style = WS_VISIBLE) {
    if (parent) style |= WS_CHILD;
    return CreateWindowEx(0, c.Name(), u"", style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, parent, HMENU{}, {}, nullptr);
}

// In screen coordinates, also for a child. ASSERT_ macros need a function returning void, so a
// failed call is reported here and the test goes on.
RECT WindowRect(HWND w) {
    RECT r;
    EXPECT_TRUE(GetWindowRect(w, &r));
    return r;
}

RECT ClientRect(HWND w) {
    RECT r;
    EXPECT_TRUE(GetClientRect(w, &r));
    return r;
}

// Packs a size as WM_SIZE carries it, height in the high word: Size(392, 272) is 272 * 65536 + 392
// = 17826184. Both values must be non-negative and fit in 16 bits, or the width would spill into
// the height.
LPARAM Size(LONG cx, LONG cy) { return (static_cast<LPARAM>(cy) << 16) | cx; }

TEST(Placement, ShowCommandsMinimiseMaximiseAndRestoreThroughTheSizingMessages) {
    RecordingClass recording(u"ShowStates");
    HWND w = Make(recording, {}, {100, 50, 500, 350}, kFramed);
    struct Step {
        int command;
        RECT rect;
        bool iconic;
        bool zoomed;
        WPARAM sizeType;
        LPARAM size;  // the client size WM_SIZE carries
        UINT showCmd;
        UINT flags;
    };
    // Frame: 4 on each side and a 20-pixel caption. A minimised window is
    // all caption; restoring one that was maximised maximises it again.
    const Step steps[] = {
        {SW_SHOWMAXIMIZED, {0, 0, 1024, 740}, false, true, SIZE_MAXIMIZED, Size(1016, 712), SW_SHOWMAXIMIZED, 0},
        {SW_MINIMIZE, {-32000, -32000, -31840, -31972}, true, false, SIZE_MINIMIZED, 0, SW_SHOWMINIMIZED,
         WPF_RESTORETOMAXIMIZED},
        {SW_RESTORE, {0, 0, 1024, 740}, false, true, SIZE_MAXIMIZED, Size(1016, 712), SW_SHOWMAXIMIZED, 0},
        {SW_RESTORE, {100, 50, 500, 350}, false, false, SIZE_RESTORED, Size(392, 272), SW_SHOWNORMAL, 0},
        {SW_SHOWMINIMIZED, {-32000, -32000, -31840, -31972}, true, false, SIZE_MINIMIZED, 0,
         SW_SHOWMINIMIZED, 0},
        {SW_RESTORE, {100, 50, 500, 350}, false, false, SIZE_RESTORED, Size(392, 272), SW_SHOWNORMAL, 0},
    };
    // Each step starts from the state the last one left. Maximised, the client is 1024 - 8 = 1016
    // by 740 - 8 - 20 = 712; minimised, the window is 160 by 28. The first restore returns to
    // maximised, the second to normal. Minimising from normal then leaves no flag, so the last
    // restore goes straight to normal.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        recording.Clear();
        ShowWindow(w, step.command);
        EXPECT_EQ(WindowRect(w), step.rect);
        EXPECT_EQ(IsIconic(w) != FALSE, step.iconic);
        EXPECT_EQ(IsZoomed(w) != FALSE, step.zoomed);
        const auto sizes = recording.Log({WM_SIZE});
        // Exactly one size message for each change; the assertion also guards the indexing below.
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0].wParam, step.sizeType);
        EXPECT_EQ(sizes[0].lParam, step.size);
        WINDOWPLACEMENT placement;
        // A zero length is accepted when reading, and the call fills in the real one.
        placement.length = 0;
        ASSERT_TRUE(GetWindowPlacement(w, &placement));
        EXPECT_EQ(placement.length, sizeof(WINDOWPLACEMENT));
        EXPECT_EQ(placement.showCmd, step.showCmd);
        EXPECT_EQ(placement.flags, step.flags);
        // The normal rectangle is kept through the other states, since restoring needs it. The
        // work area starts at 0,0 here, so it equals the screen position.
        EXPECT_EQ(placement.rcNormalPosition, (RECT{100, 50, 500, 350}));
    }
    EXPECT_EQ(ClientRect(w), (RECT{0, 0, 392, 272}));
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_EQ(ClientRect(w), (RECT{}));  // nothing of it to paint
    recording.Clear();
    ShowWindow(w, SW_MINIMIZE);  // already so: nothing happens
    EXPECT_EQ(recording.Log({WM_SIZE, WM_WINDOWPOSCHANGING}).size(), 0u);
    DestroyWindow(w);
}

TEST(Placement, AMaximisedChildFillsItsParentsClientAreaWithItsFrameOutside) {
    RecordingClass recording(u"MaximisedChild");
    HWND frame = Make(recording, {}, {0, 0, 300, 200}, kFramed);
    HWND child = Make(recording, frame, {10, 10, 60, 60}, WS_VISIBLE | WS_BORDER);
    ShowWindow(child, SW_SHOWMAXIMIZED);
    POINT origin{0, 0};
    ClientToScreen(child, &origin);
    POINT frameOrigin{0, 0};
    ClientToScreen(frame, &frameOrigin);
    // The client origins are compared, not the window corners, because the child's border lies
    // beyond the parent's client area.
    EXPECT_EQ(origin.x, frameOrigin.x);
    EXPECT_EQ(origin.y, frameOrigin.y);
    EXPECT_EQ(ClientRect(child), ClientRect(frame));
    ShowWindow(child, SW_RESTORE);
    // The parent's client area starts at 4,24, below its frame and caption, so 10,10 becomes 14,34
    // on the screen and 60,60 becomes 64,84.
    EXPECT_EQ(WindowRect(child), (RECT{14, 34, 64, 84}));
    DestroyWindow(frame);
}

TEST(Placement, GetMinMaxInfoLimitsSizingAndPlacesTheMaximisedWindow) {
    RecordingClass recording(u"MinMax");
    HWND w = Make(recording, {}, {0, 0, 300, 300}, kFramed);
    // Installed after creation, so it answers only the calls below. The defaults are checked each
    // time it is asked, which shows that limits from an earlier answer are not carried over.
    recording.On(WM_GETMINMAXINFO, [](HWND, UINT, WPARAM, LPARAM lp) -> LRESULT {
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        // The defaults it is handed first.
        EXPECT_EQ(info->ptMaxSize.x, 1024);
        // The default maximised size is the work area, 740 high, while the largest tracking height
        // below is the full screen's 768.
        EXPECT_EQ(info->ptMaxSize.y, 740);
        EXPECT_EQ(info->ptMinTrackSize.x, kMinTrackWidth);
        EXPECT_EQ(info->ptMaxTrackSize.y, 768);
        info->ptMinTrackSize = {200, 150};
        info->ptMaxTrackSize = {600, 400};
        info->ptMaxSize = {500, 300};
        info->ptMaxPosition = {10, 20};
        return 0;
    });
    struct Case {
        int cx, cy;
        RECT expected;
    };
    // From 5,5 a width and height of 50 are raised to 200 by 150, ending at 205,155; 900 is cut to
    // 600 by 400, ending at 605,405; 300 by 250 lies within the limits and stays.
    for (const Case& c : {Case{50, 50, {5, 5, 205, 155}}, Case{900, 900, {5, 5, 605, 405}},
                          Case{300, 250, {5, 5, 305, 255}}}) {
        recording.Clear();
        MoveWindow(w, 5, 5, c.cx, c.cy, FALSE);
        EXPECT_EQ(WindowRect(w), c.expected) << c.cx << "x" << c.cy;
        EXPECT_EQ(recording.Count(WM_GETMINMAXINFO), 1);
    }
    recording.Clear();
    MoveWindow(w, 7, 7, 300, 250, FALSE);  // moved only: still asked, the size may be limited
    // With SWP_NOSIZE the size cannot change, so the window is not asked and the count stays at
    // the one from MoveWindow.
    SetWindowPos(w, HWND{}, 9, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(recording.Count(WM_GETMINMAXINFO), 1);
    ShowWindow(w, SW_SHOWMAXIMIZED);
    // The handler's position and size replace the work area: 10 + 500 = 510 and 20 + 300 = 320.
    EXPECT_EQ(WindowRect(w), (RECT{10, 20, 510, 320}));
    // A plain child is not asked; a captioned window has a default minimum.
    HWND child = Make(recording, w, {0, 0, 50, 50});
    recording.Clear();
    MoveWindow(child, 0, 0, 5, 5, FALSE);
    EXPECT_EQ(recording.Count(WM_GETMINMAXINFO), 0);
    EXPECT_EQ(ClientRect(child), (RECT{0, 0, 5, 5}));
    DestroyWindow(w);
    // A second class without the handler, so that the built-in minimum shows. It applies to the
    // captioned window and not to the bare popup.
    RecordingClass plain(u"MinMaxDefaults");
    HWND captioned = Make(plain, {}, {0, 0, 300, 300}, kFramed);
    HWND popup = Make(plain, {}, {0, 0, 300, 300}, WS_VISIBLE | WS_POPUP);
    MoveWindow(captioned, 0, 0, 10, 10, FALSE);
    MoveWindow(popup, 0, 0, 10, 10, FALSE);
    EXPECT_EQ(WindowRect(captioned), (RECT{0, 0, kMinTrackWidth, kMinTrackHeight}));
    EXPECT_EQ(WindowRect(popup), (RECT{0, 0, 10, 10}));
    DestroyWindow(captioned);
    DestroyWindow(popup);
}

class WorkArea : public ::testing::Test {
protected:
    // The screen set by a test would otherwise carry over to later ones. Being in the destructor,
    // this also runs when an assertion ends a test early.
    ~WorkArea() override { SetScreenSize(1024, 768, RECT{0, 0, 1024, 740}); }
};

TEST_F(WorkArea, APlacementRecordRoundTripsInWorkAreaCoordinates) {
    // The work area now starts at y = 30, so placement and screen coordinates differ by 30 and a
    // mix-up between them would show.
    SetScreenSize(1024, 768, RECT{0, 30, 1024, 768});  // a bar along the top
    RecordingClass recording(u"Placed");
    HWND w = Make(recording, {}, {0, 0, 300, 300}, kFramed);
    WINDOWPLACEMENT wanted;
    wanted.showCmd = SW_SHOWMAXIMIZED;
    wanted.rcNormalPosition = RECT{20, 10, 420, 310};
    ASSERT_TRUE(SetWindowPlacement(w, &wanted));
    EXPECT_TRUE(IsZoomed(w));
    EXPECT_EQ(WindowRect(w), (RECT{0, 30, 1024, 768}));
    WINDOWPLACEMENT seen;
    ASSERT_TRUE(GetWindowPlacement(w, &seen));
    EXPECT_EQ(seen.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(seen.rcNormalPosition, wanted.rcNormalPosition);
    ShowWindow(w, SW_RESTORE);
    // The record's 10 and 310 are counted from the top of the work area: 10 + 30 = 40 and 310 + 30
    // = 340.
    EXPECT_EQ(WindowRect(w), (RECT{20, 40, 420, 340}));  // on the screen

    // Minimised, to come back maximised; then a normal placement moves it.
    wanted.showCmd = SW_SHOWMINIMIZED;
    // The window is in its normal state at this point, so only the first flag can make the later
    // restore maximise it. The second makes ptMinPosition count, in place of the usual spot at
    // -32000.
    wanted.flags = WPF_RESTORETOMAXIMIZED | WPF_SETMINPOSITION;
    wanted.ptMinPosition = POINT{0, 700};
    ASSERT_TRUE(SetWindowPlacement(w, &wanted));
    EXPECT_TRUE(IsIconic(w));
    EXPECT_EQ(WindowRect(w).left, 0);
    // The minimised position is used as given, without the 30 added to the normal rectangle.
    EXPECT_EQ(WindowRect(w).top, 700);
    ShowWindow(w, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(w));
    // Starts from a fresh record so that the flags and minimised position above do not carry over.
    wanted = WINDOWPLACEMENT{};
    wanted.showCmd = SW_SHOWNORMAL;
    wanted.rcNormalPosition = RECT{50, 60, 250, 160};
    ASSERT_TRUE(SetWindowPlacement(w, &wanted));
    EXPECT_FALSE(IsZoomed(w));
    EXPECT_EQ(WindowRect(w), (RECT{50, 90, 250, 190}));
    DestroyWindow(w);
}

TEST_F(WorkArea, BadPlacementRecordsAreRefusedAndOffScreenOnesBroughtBack) {
    RecordingClass recording(u"BadPlacement");
    HWND w = Make(recording, {}, {10, 10, 210, 110}, kFramed);
    struct Case {
        const char* name;
        UINT length;
        RECT normal;
    };
    // The first two lengths lie below and above the record's real size; the third record has the
    // right length but its right and bottom edges come before its left and top.
    for (const Case& c : {Case{"short record", 40, {0, 0, 100, 100}},
                          Case{"long record", 48, {0, 0, 100, 100}},
                          Case{"upside down", sizeof(WINDOWPLACEMENT), {100, 100, 0, 0}}}) {
        WINDOWPLACEMENT bad;
        bad.length = c.length;
        bad.showCmd = SW_SHOWNORMAL;
        bad.rcNormalPosition = c.normal;
        // Cleared so that the code left by the previous case cannot pass for this one's.
        SetLastError(0);
        EXPECT_FALSE(SetWindowPlacement(w, &bad)) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.name;
        EXPECT_EQ(WindowRect(w), (RECT{10, 10, 210, 110})) << c.name;
    }
    EXPECT_FALSE(SetWindowPlacement(w, nullptr));
    // Saved on a larger screen: wholly off this one.
    WINDOWPLACEMENT far;
    far.showCmd = SW_SHOWNORMAL;
    far.rcNormalPosition = RECT{1500, 900, 1700, 1000};
    ASSERT_TRUE(SetWindowPlacement(w, &far));
    // The size, 200 by 100, is kept and only the position changes, to the corner of the work area.
    EXPECT_EQ(WindowRect(w), (RECT{0, 0, 200, 100}));
    DestroyWindow(w);
}

TEST(LastActivePopup, FollowsActivationAmongOwnedWindows) {
    RecordingClass recording(u"Popups");
    HWND owner = Make(recording, {}, {0, 0, 100, 100});
    // Make would turn these into children; here the window passed as parent becomes the owner of a
    // popup.
    auto makeOwned = [&](HWND by) {
        return CreateWindowEx(0, recording.Name(), u"", WS_VISIBLE | WS_POPUP, 0, 0, 10, 10, by,
                              HMENU{}, {}, nullptr);
    };
    HWND popup = makeOwned(owner);
    HWND inner = makeOwned(popup);
    HWND stranger = Make(recording, {}, {0, 0, 10, 10});
    EXPECT_EQ(GetLastActivePopup(owner), owner);  // nothing activated yet
    SetActiveWindow(popup);
    EXPECT_EQ(GetLastActivePopup(owner), popup);
    SetActiveWindow(inner);
    // Activating the innermost popup is noted all the way up the chain, so both owner and popup
    // answer with it.
    EXPECT_EQ(GetLastActivePopup(owner), inner);
    EXPECT_EQ(GetLastActivePopup(popup), inner);
    SetActiveWindow(stranger);  // owns nothing of theirs: they keep theirs
    EXPECT_EQ(GetLastActivePopup(owner), inner);
    EnableWindow(inner, FALSE);
    // A disabled popup is passed over, and the answer falls back to the window asked about, not to
    // the popup in between.
    EXPECT_EQ(GetLastActivePopup(owner), owner);
    // Enabled again first, so that hiding alone accounts for the next answer; likewise it is shown
    // again before being destroyed.
    EnableWindow(inner, TRUE);
    ShowWindow(inner, SW_HIDE);
    EXPECT_EQ(GetLastActivePopup(owner), owner);
    ShowWindow(inner, SW_SHOW);
    DestroyWindow(inner);
    EXPECT_EQ(GetLastActivePopup(owner), owner);
    SetActiveWindow(owner);
    EXPECT_EQ(GetLastActivePopup(owner), owner);
    // The handle is stale by now, so the answer is null with an error, unlike a live window
    // without popups, which answers itself.
    EXPECT_FALSE(GetLastActivePopup(inner));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    DestroyWindow(owner);
    DestroyWindow(stranger);
}

class HeldBack : public ::testing::Test {
protected:
    HeldBack() {
        // Records which window painted and which area. BeginPaint also validates that area;
        // without it WM_PAINT would keep coming and the queue would never run dry.
        recording_.On(WM_PAINT, [this](HWND h, UINT, WPARAM, LPARAM) -> LRESULT {
            PAINTSTRUCT ps;
            BeginPaint(h, &ps);
            painted_.push_back({h, ps.rcPaint});
            EndPaint(h, &ps);
            return 0;
        });
        parent_ = Make(recording_, {}, {0, 0, 200, 200});
        child_ = Make(recording_, parent_, {0, 0, 50, 50});
        other_ = Make(recording_, {}, {0, 0, 30, 30});
        // Lets the first painting after creation happen, then forgets it, so the tests see only
        // what they invalidate themselves.
        PumpWaiting();
        painted_.clear();
    }
    // The child goes with its parent. The windows are destroyed before painted_, which their paint
    // handler writes to.
    ~HeldBack() override {
        DestroyWindow(parent_);
        DestroyWindow(other_);
    }
    struct Painted {
        HWND window;
        RECT area;
        friend bool operator==(const Painted&, const Painted&) = default;
    };
    RecordingClass recording_{u"HeldBack"};
    std::vector<Painted> painted_;
    HWND parent_;
    HWND child_;
    HWND other_;
};

TEST_F(HeldBack, ALockedWindowPaintsNothingUntilUnlockedThenOnceWhole) {
    // Locking the parent holds back its child as well, as the child's two invalidations below
    // show.
    ASSERT_TRUE(LockWindowUpdate(parent_));
    EXPECT_FALSE(LockWindowUpdate(other_));  // one at a time
    const RECT part{1, 1, 5, 5};
    InvalidateRect(parent_, &part, FALSE);
    InvalidateRect(child_, &part, FALSE);
    InvalidateRect(child_, nullptr, FALSE);
    InvalidateRect(other_, &part, FALSE);  // not locked: paints
    // The pending paint belongs to the unlocked window. Once it has painted, the flag is clear
    // although the locked windows still have areas waiting.
    EXPECT_TRUE(GetQueueStatus(QS_PAINT) & QS_PAINT);
    UpdateWindow(child_);
    PumpWaiting();
    EXPECT_EQ(painted_, (std::vector<Painted>{{other_, part}}));
    EXPECT_FALSE(GetQueueStatus(QS_PAINT) & QS_PAINT);
    painted_.clear();
    ASSERT_TRUE(LockWindowUpdate(HWND{}));
    PumpWaiting();
    // Unlocking repaints each window whole, not just the 4 by 4 part invalidated in the parent,
    // and the parent comes before its child.
    EXPECT_EQ(painted_, (std::vector<Painted>{{parent_, {0, 0, 200, 200}}, {child_, {0, 0, 50, 50}}}));
    EXPECT_EQ(PumpWaiting(), 0);
    // A locked window that goes lets the lock go.
    HWND doomed = Make(recording_, {}, {0, 0, 10, 10});
    ASSERT_TRUE(LockWindowUpdate(doomed));
    DestroyWindow(doomed);
    // This would be refused if the destroyed window still held the lock. The next call releases it
    // for the tests that follow.
    EXPECT_TRUE(LockWindowUpdate(other_));
    EXPECT_TRUE(LockWindowUpdate(HWND{}));
}

TEST_F(HeldBack, RedrawOffHoldsPaintingBackAndRedrawOnPaintsWhatWasInvalidatedOnce) {
    // Turning redraw off on the parent also holds back the child, even though the message goes to
    // the parent alone.
    SendMessage(parent_, WM_SETREDRAW, FALSE, 0);
    const RECT a{1, 1, 5, 5};
    const RECT b{20, 20, 30, 30};
    InvalidateRect(parent_, &a, FALSE);
    InvalidateRect(parent_, &b, FALSE);
    InvalidateRect(child_, &a, FALSE);
    UpdateWindow(parent_);
    EXPECT_EQ(PumpWaiting(), 0);
    EXPECT_TRUE(painted_.empty());
    SendMessage(parent_, WM_SETREDRAW, TRUE, 0);
    PumpWaiting();
    // The two areas are joined into the smallest rectangle around both, from 1,1 to 30,30. Unlike
    // unlocking, this does not widen the painting to the whole window.
    EXPECT_EQ(painted_, (std::vector<Painted>{{parent_, {1, 1, 30, 30}}, {child_, a}}));
    // Off and on again with nothing invalidated meanwhile: nothing paints.
    painted_.clear();
    SendMessage(parent_, WM_SETREDRAW, FALSE, 0);
    SendMessage(parent_, WM_SETREDRAW, TRUE, 0);
    EXPECT_EQ(PumpWaiting(), 0);
}

}  // namespace
}  // namespace pennaro
