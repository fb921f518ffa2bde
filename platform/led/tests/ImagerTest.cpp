// Imagers: hit testing against caret rectangles, the window's rows and
// scrolling, caret movement, update modes, store hooks, and drawing into a
// window's display list.
#include <gtest/gtest.h>

#include "ImagerTestSupport.h"
#include "platform/led/SimpleTextStore.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"

namespace pennaro::Led {
namespace {

using testing::kFull;
using testing::kHalf;
using testing::kRow;
using testing::WrappedText;

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

TEST(HitTesting, TheCharacterAtTheCaretsCentreIsTheCaretsCharacter) {
    // Rows (36 wide): "The ", "quick\n", "東京タ", "ワー\t" ... with a tab,
    // line feeds, Japanese, a hanging blank and the end position; the
    // window is offset and scrolled down one row so that a row lies above.
    const std::u16string text = u"The quick\n東京タワー\tgo  now\n\nend\U0001F600";
    WrappedText t(text, 36);
    t.imager.SetWindowRect(RECT{10, 20, 46, 200});
    t.imager.SetTopRowInWindow(1);
    ASSERT_EQ(t.imager.GetTopRowInWindow(), 1u);
    for (std::size_t position = 0; position <= text.size(); ++position) {
        if (position > 0 && position < text.size() && text[position] >= 0xDC00 && text[position] <= 0xDFFF) continue;
        const RECT caret = t.imager.CalculateCaretRect(position);
        EXPECT_EQ(caret.right - caret.left, 1);
        EXPECT_EQ(caret.bottom - caret.top, kRow);
        EXPECT_EQ(t.imager.GetCharAtWindowLocation(Centre(caret)), position) << "position " << position;
    }
}

struct PointRow {
    POINT where;
    std::size_t position;
};

TEST(HitTesting, PointsFindCharactersByTheirRectangles) {
    // Rows of "ab cd\nefgh" at width 100: "ab cd\n" (0-5), "efgh" (6-9).
    WrappedText t(u"ab cd\nefgh", 100);
    const PointRow rows[] = {
        {{0, 0}, 0},      {{5, 14}, 0},  {{6, 0}, 1},   {{17, 3}, 2},   {{29, 0}, 4},
        {{30, 0}, 5},     // right of the first row: before its line feed
        {{90, 7}, 5},     {{0, 15}, 6},  {{23, 16}, 9},
        {{24, 16}, 10},   // right of the last row: the end
        {{3, 400}, 6},    // below everything: the last row
        {{-5, -9}, 0},    // above and left: the first character
    };
    for (const PointRow& row : rows) {
        EXPECT_EQ(t.imager.GetCharAtWindowLocation(row.where), row.position) << row.where.x << "," << row.where.y;
    }
    EXPECT_EQ(t.imager.GetCharWindowLocation(3), (RECT{3 * kHalf, 0, 4 * kHalf, kRow}));
    EXPECT_EQ(t.imager.GetCharWindowLocation(5), (RECT{5 * kHalf, 0, 5 * kHalf, kRow}));  // the line feed: no width
    EXPECT_EQ(t.imager.GetTextWindowBoundingRect(1, 8), (RECT{0, 0, 5 * kHalf, 2 * kRow}));
    EXPECT_EQ(t.imager.GetTextWindowBoundingRect(7, 9), (RECT{kHalf, kRow, 3 * kHalf, 2 * kRow}));
}

// Gives every NUL and every blank at a row's start no width, as a pane
// that hides sentence separators and leading white space does.
class HidingImager : public WordWrappedTextImager {
public:
    void MeasureSegmentWidth(std::size_t from, std::size_t to, const char16_t* text, Distance* results) override {
        WordWrappedTextImager::MeasureSegmentWidth(from, to, text, results);
        Distance removed = 0;
        bool leading = true;
        for (std::size_t i = 0; i < to - from; ++i) {
            const Distance own = results[i] - (i == 0 ? 0 : results[i - 1] + removed);
            leading = leading && text[i] == u' ';
            if (text[i] == u'\0' || leading) removed += own;
            results[i] -= removed;
        }
    }
};

TEST(Imager, AMeasuringHookCanGiveCharactersZeroWidth) {
    ChunkedArrayTextStore store;
    store.Replace(0, 0, std::u16string(u"  ab\0cd", 7));
    HidingImager imager;
    imager.SetDefaultFont(testing::TestFont());
    imager.SetWindowRect(RECT{0, 0, 100, 100});
    imager.SpecifyTextStore(&store);
    EXPECT_EQ(imager.GetCharWindowLocation(2), (RECT{0, 0, kHalf, kRow}));          // "a" starts the row
    EXPECT_EQ(imager.GetCharWindowLocation(4), (RECT{2 * kHalf, 0, 2 * kHalf, kRow}));  // the NUL: no width
    EXPECT_EQ(imager.GetCharWindowLocation(5).left, 2 * kHalf);
    EXPECT_EQ(imager.GetCharAtWindowLocation(POINT{1, 5}), 2u);
    EXPECT_EQ(imager.GetCharAtWindowLocation(POINT{2 * kHalf, 5}), 5u);
    imager.SpecifyTextStore(nullptr);
}

TEST(Imager, TabsAdvanceToTheNextStop) {
    WrappedText t(u"a\tb\t\tc", 400);
    // Stops every 48 pixels from the row's start.
    EXPECT_EQ(t.imager.GetCharWindowLocation(2).left, 48);
    EXPECT_EQ(t.imager.GetCharWindowLocation(4).left, 96);
    EXPECT_EQ(t.imager.GetCharWindowLocation(5).left, 144);
}

TEST(Imager, CountsTheRowsTheWindowShowsAndScrollsToARange) {
    // Ten one-line rows; a 40-pixel window shows rows 0 to 2 (the third in part).
    WrappedText t(u"0\n1\n2\n3\n4\n5\n6\n7\n8\n9", 100, 40);
    EXPECT_EQ(t.imager.GetRowCount(), 10u);
    EXPECT_EQ(t.imager.GetRowsInWindow(), 3u);
    const auto rows = t.imager.GetRowsInWindowInfo();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].start, 4u);
    EXPECT_EQ(rows[2].end, 6u);
    EXPECT_EQ(rows[2].height, kRow);

    t.imager.ScrollSoShowing(12, 13);  // row 6: rows 5 and 6 fill 30 of the 40 pixels
    EXPECT_EQ(t.imager.GetTopRowInWindow(), 5u);
    t.imager.ScrollSoShowing(14, 14);  // row 7 would show only in part: one row down
    EXPECT_EQ(t.imager.GetTopRowInWindow(), 6u);
    t.imager.ScrollSoShowing(12, 12);  // row 6 is shown whole: no scrolling
    EXPECT_EQ(t.imager.GetTopRowInWindow(), 6u);
    t.imager.ScrollSoShowing(2, 3);
    EXPECT_EQ(t.imager.GetTopRowInWindow(), 1u);
    t.imager.SetTopRowInWindow(50);  // clamped to the last row
    EXPECT_EQ(t.imager.GetTopRowInWindow(), 9u);
    EXPECT_EQ(t.imager.GetHeightOfRows(2, 3), 3 * kRow);
}

TEST(Imager, TheFirstRowInTheWindowFollowsEdits) {
    WrappedText t(u"zero\none\ntwo\nthree", 100, 40);
    t.imager.SetTopRowInWindow(2);  // "two"
    t.store.Replace(0, 0, u"new\n");
    EXPECT_EQ(t.imager.GetTopRowInWindow(), 3u);
    EXPECT_EQ(t.imager.GetStartOfRow(t.imager.GetTopRowReferenceInWindow()), 13u);
    t.store.Replace(10, 17, u"");  // takes out the row's start: the row holding the place shows
    EXPECT_EQ(t.imager.GetStartOfRow(t.imager.GetTopRowReferenceInWindow()), 9u);
}

TEST(Imager, MovesTheCaretByCharactersAndRows) {
    using D = MultiRowTextImager::Direction;
    using U = MultiRowTextImager::MovementUnit;
    WrappedText t(u"ab\U0001F600cd\nefghij\nk", 100);
    auto& im = t.imager;
    EXPECT_EQ(im.ComputeRelativePosition(2, D::eForward, U::eByCharacter), 4u);  // over the pair
    EXPECT_EQ(im.ComputeRelativePosition(4, D::eBackward, U::eByCharacter), 2u);
    EXPECT_EQ(im.ComputeRelativePosition(0, D::eBackward, U::eByCharacter), 0u);
    EXPECT_EQ(im.ComputeRelativePosition(15, D::eForward, U::eByCharacter), 15u);
    // Row down keeps the column: position 4 is 24 pixels in (a, b, the
    // pair); in "efghij" that is position 7+4 = 11.
    EXPECT_EQ(im.ComputeRelativePosition(4, D::eForward, U::eByRow), 11u);
    EXPECT_EQ(im.ComputeRelativePosition(12, D::eForward, U::eByRow), 15u);  // past "k": its end
    EXPECT_EQ(im.ComputeRelativePosition(11, D::eBackward, U::eByRow), 4u);
    EXPECT_EQ(im.ComputeRelativePosition(1, D::eBackward, U::eByRow), 0u);
}

// Records refresh requests instead of invalidating a window.
class RefreshCounting : public WordWrappedTextImager {
public:
    int fRefreshes = 0;
    UpdateMode fLastMode = eNoUpdate;

protected:
    void RefreshWindowRect(const RECT&, UpdateMode mode) override {
        ++fRefreshes;
        fLastMode = mode;
    }
    void HookGainedNewTextStore() override {
        fHooks.push_back("gained");
        WordWrappedTextImager::HookGainedNewTextStore();
    }
    void HookLosingTextStore() override {
        fHooks.push_back("losing");
        WordWrappedTextImager::HookLosingTextStore();
    }

public:
    std::vector<std::string> fHooks;
};

TEST(Imager, UpdateModesDecideWhetherTheWindowIsRefreshed) {
    SimpleTextStore store;
    RefreshCounting imager;
    imager.SetDefaultFont(testing::TestFont());
    imager.SetWindowRect(RECT{0, 0, 100, 100});
    imager.SpecifyTextStore(&store);
    imager.fRefreshes = 0;
    store.Replace(0, 0, u"typed");
    EXPECT_GT(imager.fRefreshes, 0);
    EXPECT_EQ(imager.fLastMode, eDelayedUpdate);
    {
        TemporarilySetUpdateMode quiet(imager, eNoUpdate);
        imager.fRefreshes = 0;
        store.Replace(0, 5, u"loaded text");
        imager.SetWindowRect(RECT{0, 0, 80, 100});
        EXPECT_EQ(imager.fRefreshes, 0);
    }
    EXPECT_EQ(imager.GetDefaultUpdateMode(), eDelayedUpdate);
    imager.fRefreshes = 0;
    imager.SetWindowRect(RECT{0, 0, 80, 100});  // the same: nothing happens
    EXPECT_EQ(imager.fRefreshes, 0);
    imager.Refresh(eImmediateUpdate);
    EXPECT_EQ(imager.fLastMode, eImmediateUpdate);
    EXPECT_THROW(imager.SetDefaultUpdateMode(eDefaultUpdate), std::invalid_argument);

    SimpleTextStore other;
    other.Replace(0, 0, u"x");
    imager.SpecifyTextStore(&other);
    imager.SpecifyTextStore(nullptr);
    EXPECT_EQ(imager.fHooks, (std::vector<std::string>{"gained", "losing", "gained", "losing"}));
    // The imager left nothing behind in the stores.
    EXPECT_EQ(store.GetMarkerCount(), 0u);
    EXPECT_TRUE(store.GetMarkerOwners().empty());
    EXPECT_EQ(other.GetMarkerCount(), 0u);
}

TEST(Imager, FontMetricsAreTheDefaultFonts) {
    WrappedText t(u"abc", 100);
    const TEXTMETRIC m = t.imager.GetFontMetricsAt(1);
    EXPECT_EQ(m.tmAscent + m.tmDescent, kRow);
    EXPECT_EQ(m.tmAveCharWidth, kHalf);
    EXPECT_EQ(m.tmMaxCharWidth, kFull);
}

TEST(Imager, TheWindowRectangleForAClientAreaLeavesTheMargins) {
    WordWrappedTextImager imager;
    imager.SetDefaultWindowMargins(RECT{2, 0, 2, 0});  // left 2, top 0, right 2, bottom 0
    EXPECT_EQ(imager.WindowRectForClientArea(RECT{0, 0, 100, 50}), (RECT{2, 0, 98, 50}));
    EXPECT_EQ(imager.WindowRectForClientArea(RECT{0, 0, 3, 0}), (RECT{2, 0, 3, 1}));
}

TEST(Imager, DrawsRowsThroughTheWindowsDeviceContext) {
    WNDCLASSEX wc;
    wc.lpszClassName = u"LedDrawing";
    WrappedText t(std::u16string(u"The quick brown\tfox\n日本語\0!", 25), 72);
    wc.lpfnWndProc = [&](HWND w, UINT message, WPARAM wp, LPARAM lp) -> LRESULT {
        if (message != WM_PAINT) return DefWindowProc(w, message, wp, lp);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        t.imager.Draw(dc);
        EndPaint(w, &ps);
        return 0;
    };
    ASSERT_NE(RegisterClassEx(&wc), 0);
    HWND w = CreateWindowEx(0, u"LedDrawing", u"", WS_VISIBLE, 0, 0, 80, 60, HWND{}, HMENU{}, {}, nullptr);
    t.imager.SetWindowRect(RECT{4, 2, 76, 47});  // three rows fit
    t.imager.SetTopRowInWindow(1);
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    std::vector<std::string> lines;
    for (const DrawCommand& c : RecordedDisplayList(w)) lines.push_back(c.Describe());
    // Rows: "The quick " (hidden above), "brown\tfox\n", "日本語\0!".
    // The tab, the line feed and the NUL are not drawn; "fox" starts at
    // the 48-pixel stop.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("fill 4,2-76,47", 0), 0u) << lines.front();
    const std::vector<std::string> text(lines.begin() + 1, lines.end());
    EXPECT_EQ(text, (std::vector<std::string>{
                        "text 4,2-34,17 \"brown\" Test Face -12 #000000 transparent",
                        "text 52,2-70,17 \"fox\" Test Face -12 #000000 transparent",
                        "text 4,17-40,32 \"\\u65E5\\u672C\\u8A9E\" Test Face -12 #000000 transparent",
                        "text 46,17-52,32 \"!\" Test Face -12 #000000 transparent",
                    }));
    DestroyWindow(w);
    UnregisterClass(u"LedDrawing", HINSTANCE{});
}

}  // namespace
}  // namespace pennaro::Led
