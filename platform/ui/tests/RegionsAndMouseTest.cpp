// Regions, window regions in hit testing, and how mouse input finds its
// window: hit tests, click activation, the cursor, non-client messages.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "platform/sync/LastError.h"
#include "platform/ui/Input.h"
#include "platform/ui/Regions.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro {
namespace {

using testing::Received;
using testing::RecordingClass;
using ui_testing::UiDriver;

// Takes the corners of the outer rectangle and passes on position and size, so {100, 100, 200,
// 200} becomes a 100 by 100 window at (100, 100). With a parent, WS_CHILD is added, which puts the
// position in the parent's client area instead of on the screen.
HWND Make(RecordingClass& c, HWND parent, RECT r, DWORD style = WS_VISIBLE) {
    if (parent) style |= WS_CHILD;
    return CreateWindowEx(0, c.Name(), u"", style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, parent, HMENU{}, {}, nullptr);
}

// Packs the lParam shared by WM_MOUSEACTIVATE and WM_SETCURSOR: the hit code in the low word, the
// mouse message that caused it in the high word. The mask is needed for negative codes such as
// HTTRANSPARENT, whose sign bits would otherwise run over the message.
LPARAM HitParam(LRESULT hit, UINT message) { return static_cast<LPARAM>((message << 16) | (hit & 0xFFFF)); }

TEST(Regions, CombiningTwoOverlappingSquares) {
    struct Case {
        int mode;
        // The shape that both CombineRgn and GetRgnBox must report. A union of the two offset
        // squares has a plain box, (0,0)-(15,15), yet is complex because one rectangle cannot
        // describe it.
        int kind;
        RECT box;
        // Right and bottom edges are exclusive, so the far corner of a result's box, such as (10,
        // 10) for RGN_AND, belongs in the outside list.
        std::vector<POINT> inside;
        std::vector<POINT> outside;
    };
    // a = (0,0)-(10,10), b = (5,5)-(15,15).
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {{7, 7}}, {{2, 2}, {12, 12}, {10, 10}}},
        {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {{2, 2}, {7, 7}, {14, 14}}, {{12, 2}, {2, 12}, {15, 15}}},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {{2, 2}, {9, 4}}, {{7, 7}, {12, 12}}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {{2, 2}, {12, 12}}, {{7, 7}, {12, 2}}},
        {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {{0, 0}, {9, 9}}, {{10, 5}, {12, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // All three regions are made anew for each case, since the combination in place further
        // down overwrites a.
        HRGN a = CreateRectRgn(0, 0, 10, 10);
        HRGN b = CreateRectRgn(5, 5, 15, 15);
        // CombineRgn writes into a region that already exists, so an empty one has to be made
        // first.
        HRGN out = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind);
        RECT box;
        EXPECT_EQ(GetRgnBox(out, &box), c.kind);
        EXPECT_EQ(box, c.box);
        for (POINT p : c.inside) EXPECT_TRUE(PtInRegion(out, p.x, p.y)) << p.x << "," << p.y;
        for (POINT p : c.outside) EXPECT_FALSE(PtInRegion(out, p.x, p.y)) << p.x << "," << p.y;
        // The destination may be a source.
        EXPECT_EQ(CombineRgn(a, a, b, c.mode), c.kind);
        EXPECT_TRUE(EqualRgn(a, out));
        for (HRGN r : {a, b, out}) EXPECT_TRUE(DeleteObject(r));
    }
}

TEST(Regions, KindsBoxesOffsetsAndBadHandles) {
    HRGN left = CreateRectRgn(0, 0, 5, 10);
    // The corners are reordered to (5,0)-(10,10), the right half of whole. It touches left along x
    // = 5 without sharing a point, so the union is one rectangle and the intersection is empty.
    HRGN right = CreateRectRgn(10, 10, 5, 0);  // upside down: turned round
    HRGN whole = CreateRectRgn(0, 0, 10, 10);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    RECT box;
    EXPECT_EQ(GetRgnBox(out, &box), NULLREGION);
    EXPECT_EQ(box, (RECT{}));
    EXPECT_EQ(CombineRgn(out, left, right, RGN_OR), SIMPLEREGION);  // two halves make a square
    EXPECT_TRUE(EqualRgn(out, whole));
    EXPECT_EQ(CombineRgn(out, left, right, RGN_AND), NULLREGION);
    EXPECT_EQ(OffsetRgn(whole, 3, -2), SIMPLEREGION);
    EXPECT_EQ(GetRgnBox(whole, &box), SIMPLEREGION);
    // Each edge moves by the offset: 0 + 3, 0 - 2, 10 + 3 and 10 - 2.
    EXPECT_EQ(box, (RECT{3, -2, 13, 8}));
    EXPECT_TRUE(SetRectRgn(out, 1, 1, 2, 2));
    // SetRectRgn replaces the old contents. With exclusive far edges, (1,1)-(2,2) holds the single
    // point (1, 1).
    EXPECT_TRUE(PtInRegion(out, 1, 1));
    // 9 lies outside the combine modes, which run from RGN_AND to RGN_COPY.
    EXPECT_EQ(CombineRgn(out, left, right, 9), RGN_ERROR);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(DeleteObject(left));
    // From here on left is a dead handle: deleting it again, combining from it and testing a point
    // in it must all fail without harm. That is also why the last loop leaves it out.
    EXPECT_FALSE(DeleteObject(left));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(CombineRgn(out, left, right, RGN_OR), RGN_ERROR);
    EXPECT_FALSE(PtInRegion(left, 1, 1));
    for (HRGN r : {right, whole, out}) DeleteObject(r);
}

class Mouse : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the window class goes before the driver. Each
    // test destroys its own windows before either of them.
    UiDriver driver_;
    RecordingClass recording_{u"MouseTarget"};
};

TEST_F(Mouse, AWindowRegionLimitsWhereTheWindowIsHit) {
    HWND below = Make(recording_, {}, {100, 100, 200, 200});
    HWND shaped = Make(recording_, {}, {100, 100, 200, 200});  // newer: on top
    // An L: the left and top bands of the window.
    HRGN band = CreateRectRgn(0, 0, 30, 100);
    // Region coordinates count from the window's own top left corner, not from the screen. The two
    // bands overlap in the 30 by 30 corner.
    HRGN top = CreateRectRgn(0, 0, 100, 30);
    ASSERT_EQ(CombineRgn(band, band, top, RGN_OR), COMPLEXREGION);
    ASSERT_TRUE(SetWindowRgn(shaped, band, FALSE));
    EXPECT_FALSE(DeleteObject(band));  // the window took it over
    // Screen (110, 160) is (10, 60) in the window, inside the left band; (160, 110) is (60, 10),
    // inside the top band; (160, 160) is (60, 60), in neither, so the search goes on to the window
    // underneath.
    EXPECT_EQ(WindowFromPoint(POINT{110, 160}), shaped);
    EXPECT_EQ(WindowFromPoint(POINT{160, 110}), shaped);
    EXPECT_EQ(WindowFromPoint(POINT{160, 160}), below);
    // The lParam holds screen coordinates, y in the high word and x in the low one. Asked
    // directly, the shaped window also disowns the point.
    EXPECT_EQ(SendMessage(shaped, WM_NCHITTEST, 0, (160 << 16) | 160), HTNOWHERE);
    recording_.Clear();
    // Both clicks are given relative to below, but the hit test picks the receiver. (60, 60) is
    // screen (160, 160), in the gap of the L; (5, 60) is screen (105, 160), in the left band, so
    // shaped takes it.
    ASSERT_TRUE(driver_.Click(below, {60, 60}));
    ASSERT_TRUE(driver_.Click(below, {5, 60}));
    driver_.RunUntilIdle();
    const auto downs = recording_.Log({WM_LBUTTONDOWN});
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].window, below);
    EXPECT_EQ(downs[1].window, shaped);
    // GetWindowRgn copies into a region supplied by the caller, so copy stays the test's own to
    // delete.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(shaped, copy), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(copy, 5, 90));
    EXPECT_FALSE(PtInRegion(copy, 50, 50));
    // A null region takes the shape away. There is then nothing to copy, hence RGN_ERROR, and the
    // former gap hits shaped again.
    ASSERT_TRUE(SetWindowRgn(shaped, HRGN{}, FALSE));  // whole again
    EXPECT_EQ(GetWindowRgn(shaped, copy), RGN_ERROR);
    EXPECT_EQ(WindowFromPoint(POINT{160, 160}), shaped);
    DeleteObject(copy);
    DestroyWindow(below);
    DestroyWindow(shaped);
}

TEST_F(Mouse, AClickInAnInactiveWindowAsksActivatesSetsTheCursorThenPresses) {
    HWND other = Make(recording_, {}, {400, 0, 500, 100});
    HWND frame = Make(recording_, {}, {0, 0, 300, 300});
    HWND child = Make(recording_, frame, {10, 10, 110, 110});
    // Another window must hold the activation first, or the click would have nothing to take over
    // and the child would not be asked.
    SetActiveWindow(other);
    recording_.Clear();
    ASSERT_TRUE(driver_.Click(child, {5, 5}));
    driver_.RunUntilIdle();
    const std::vector<UINT> kinds{WM_NCHITTEST, WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN};
    std::vector<Received> seen;
    // The window that loses the activation gets a WM_ACTIVATE of its own, which is left out here.
    for (const Received& r : recording_.Log(kinds))
        if (r.window != other) seen.push_back(r);
    const LPARAM pressHit = HitParam(HTCLIENT, WM_LBUTTONDOWN);
    // The wParam of WM_MOUSEACTIVATE names the top-level window of the one clicked, so it is frame
    // in the child's copy and in the parent's.
    const WPARAM topParam = static_cast<WPARAM>(frame.Value());
    // Hit tests, activation and cursor messages are sent during Click, for press and release
    // alike, while the press itself waits in the queue; so WM_LBUTTONDOWN comes last. The child
    // sits at (10, 10), so its client point (5, 5) is (15, 15) in the hit test, which uses screen
    // coordinates. Each child entry precedes the frame's because default handling passes the
    // question up to the parent.
    EXPECT_EQ(seen, (std::vector<Received>{
                        {child, WM_NCHITTEST, 0, (15 << 16) | 15},
                        {child, WM_MOUSEACTIVATE, topParam, pressHit},
                        {frame, WM_MOUSEACTIVATE, topParam, pressHit},  // the parent is asked first
                        {frame, WM_ACTIVATE, WA_CLICKACTIVE, static_cast<LPARAM>(other.Value())},
                        {child, WM_SETCURSOR, static_cast<WPARAM>(child.Value()), pressHit},
                        {frame, WM_SETCURSOR, static_cast<WPARAM>(child.Value()), pressHit},
                        {child, WM_NCHITTEST, 0, (15 << 16) | 15},  // the release
                        {child, WM_SETCURSOR, static_cast<WPARAM>(child.Value()), HitParam(HTCLIENT, WM_LBUTTONUP)},
                        {frame, WM_SETCURSOR, static_cast<WPARAM>(child.Value()), HitParam(HTCLIENT, WM_LBUTTONUP)},
                        {child, WM_LBUTTONDOWN, MK_LBUTTON, (5 << 16) | 5},
                    }));
    EXPECT_EQ(GetActiveWindow(), frame);
    recording_.Clear();
    ASSERT_TRUE(driver_.Click(child, {5, 5}));  // active now: not asked again
    driver_.RunUntilIdle();
    EXPECT_EQ(recording_.Count(WM_MOUSEACTIVATE), 0);
    EXPECT_EQ(recording_.Count(WM_LBUTTONDOWN), 1);
    DestroyWindow(frame);
    DestroyWindow(other);
}

TEST_F(Mouse, TheMouseActivateAnswerDecidesActivationAndWhetherThePressIsEaten) {
    struct Case {
        LRESULT answer;
        bool activates;
        bool pressDelivered;
    };
    for (const Case& c : {Case{MA_ACTIVATE, true, true}, Case{MA_ACTIVATEANDEAT, true, false},
                          Case{MA_NOACTIVATE, false, true}, Case{MA_NOACTIVATEANDEAT, false, false}}) {
        SCOPED_TRACE(c.answer);
        // New windows for each answer keep the activation left by one case out of the next.
        HWND other = Make(recording_, {}, {400, 0, 500, 100});
        HWND w = Make(recording_, {}, {0, 0, 100, 100});
        SetActiveWindow(other);
        // The handler reads c by reference, so it has to be set again in each pass before the
        // click.
        recording_.On(WM_MOUSEACTIVATE, [&](HWND, UINT, WPARAM, LPARAM) { return c.answer; });
        recording_.Clear();
        ASSERT_TRUE(driver_.Click(w, {10, 10}));
        driver_.RunUntilIdle();
        EXPECT_EQ(GetActiveWindow() == w, c.activates);
        EXPECT_EQ(recording_.Count(WM_LBUTTONDOWN), c.pressDelivered ? 1 : 0);
        EXPECT_EQ(recording_.Count(WM_LBUTTONUP), 1);  // only the press is eaten
        DestroyWindow(w);
        DestroyWindow(other);
    }
}

TEST_F(Mouse, MovesSetTheClassCursorUnlessTheParentSetsOne) {
    HWND frame = Make(recording_, {}, {0, 0, 300, 300});
    HWND child = Make(recording_, frame, {0, 0, 100, 100});
    const HCURSOR beam = LoadCursor(HINSTANCE{}, IDC_IBEAM);
    const HCURSOR wait = LoadCursor(HINSTANCE{}, IDC_WAIT);
    // The cursor belongs to the class, which frame and child share, so this changes it for both.
    SetClassLongPtr(child, GCLP_HCURSOR, static_cast<LONG_PTR>(beam.Value()));
    // With the cursor cleared, the beam seen below can only have come from the move.
    SetCursor(HCURSOR{});
    ASSERT_TRUE(driver_.MouseMove(child, {10, 10}));
    // Checked before the loop runs: WM_SETCURSOR is sent during the move, not queued.
    EXPECT_EQ(GetCursor(), beam);
    // Delivers the first move now, so that the log cleared below will hold only the second.
    driver_.RunUntilIdle();
    recording_.On(WM_SETCURSOR, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (h != frame) return DefWindowProc(h, m, wp, lp);
        SetCursor(wait);  // a busy frame shows its own
        // The child's default handling asks the parent first. TRUE ends it there; otherwise the
        // child would go on to set the class's beam.
        return TRUE;
    });
    recording_.Clear();
    ASSERT_TRUE(driver_.MouseMove(child, {20, 20}));
    EXPECT_EQ(GetCursor(), wait);
    driver_.RunUntilIdle();
    EXPECT_EQ(recording_.Log({WM_MOUSEMOVE}),
              (std::vector<Received>{{child, WM_MOUSEMOVE, 0, (20 << 16) | 20}}));
    DestroyWindow(frame);
}

TEST_F(Mouse, PointsOverTheFrameGiveNonClientMessagesAndTransparentWindowsLetClicksThrough) {
    HWND frame = Make(recording_, {}, {0, 0, 300, 300}, WS_VISIBLE | WS_CAPTION | WS_THICKFRAME);
    HWND button = Make(recording_, frame, {10, 10, 60, 40});
    HWND glass = Make(recording_, frame, {0, 0, 100, 100});  // newer: above the button
    recording_.On(WM_NCHITTEST, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        // HTTRANSPARENT sends the search on to the next window below at that point.
        return h == glass ? HTTRANSPARENT : DefWindowProc(h, m, wp, lp);
    });
    SetActiveWindow(frame);
    recording_.Clear();
    // The caption: 4 pixels of frame, then 20 of caption.
    POINT onCaption{150, -10};
    // The client area starts at (4, 24), so client (150, -10) is screen (154, 14), within the
    // caption's rows 4 to 23. Non-client messages carry the screen point, and the hit code in
    // wParam.
    ASSERT_TRUE(driver_.Click(frame, onCaption));
    driver_.RunUntilIdle();
    EXPECT_EQ(recording_.Log({WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<Received>{{frame, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), (14 << 16) | 154},
                                     {frame, WM_NCLBUTTONUP, static_cast<WPARAM>(HTCAPTION), (14 << 16) | 154}}));
    recording_.Clear();
    ASSERT_TRUE(driver_.Click(frame, {20, 20}));
    driver_.RunUntilIdle();
    const auto downs = recording_.Log({WM_LBUTTONDOWN});
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].window, button);
    // The point (20, 20) lies under both children; relative to the button at (10, 10) it is (10,
    // 10).
    EXPECT_EQ(downs[0].lParam, (10 << 16) | 10);
    // Where nothing lies below the glass, its parent takes the click.
    recording_.Clear();
    ASSERT_TRUE(driver_.Click(frame, {80, 80}));
    driver_.RunUntilIdle();
    EXPECT_EQ(recording_.Log({WM_LBUTTONDOWN}).at(0).window, frame);
    DestroyWindow(frame);
}

}  // namespace
}  // namespace pennaro
