// Style markers: which marker takes a run where they overlap, what a
// marker's hooks are given, and how its measures change the rows.
#include <gtest/gtest.h>

#include "ImagerTestSupport.h"
#include "platform/led/StyledTextImager.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"

namespace pennaro::Led {
namespace {

using testing::kHalf;
using testing::WrappedText;

class ColourMarker : public TrivialFontSpecStyleMarker {
public:
    ColourMarker(int priority, COLORREF colour) : fPriority(priority) {
        IncrementalFontSpecification spec;
        spec.SetTextColor(Color::FromColorRef(colour));
        SetFontSpecification(spec);
    }
    int GetPriority() const override { return fPriority; }

private:
    int fPriority;
};

// A window whose paint draws the imager, and the text commands it drew.
class PaintedWindow {
public:
    explicit PaintedWindow(TextImager& imager) {
        WNDCLASSEX wc;
        wc.lpszClassName = u"LedStyles";
        wc.lpfnWndProc = [&imager](HWND w, UINT message, WPARAM wp, LPARAM lp) -> LRESULT {
            if (message != WM_PAINT) return DefWindowProc(w, message, wp, lp);
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(w, &ps);
            imager.Draw(dc);
            EndPaint(w, &ps);
            return 0;
        };
        RegisterClassEx(&wc);
        fWindow = CreateWindowEx(0, u"LedStyles", u"", WS_VISIBLE, 0, 0, 200, 100, HWND{}, HMENU{}, {}, nullptr);
    }
    ~PaintedWindow() {
        DestroyWindow(fWindow);
        UnregisterClass(u"LedStyles", HINSTANCE{});
    }
    std::vector<std::string> TextCommands() {
        InvalidateRect(fWindow, nullptr, FALSE);
        UpdateWindow(fWindow);
        std::vector<std::string> lines;
        for (const DrawCommand& c : RecordedDisplayList(fWindow))
            if (c.kind == DrawCommand::Text) lines.push_back(c.Describe());
        return lines;
    }

private:
    HWND fWindow;
};

TEST(StyleMarkers, TheHighestPriorityTakesEachRunOfNestedMarkers) {
    WrappedText t(u"0123456789", 200);
    ColourMarker low(1, RGB(0, 0, 255));
    ColourMarker middle(2, RGB(0, 255, 0));
    ColourMarker high(3, RGB(255, 0, 0));
    // Added highest first, so that the order of adding decides nothing.
    t.store.AddMarker(&high, 4, 2, nullptr);
    t.store.AddMarker(&middle, 2, 6, nullptr);
    t.store.AddMarker(&low, 0, 10, nullptr);
    struct Row {
        std::size_t from, to;
        StyledTextImager::StyleMarker* marker;
    };
    const std::vector<StyledTextImager::StyleRun> runs = t.imager.SummarizeStyleMarkers(0, 10);
    const Row expected[] = {{0, 2, &low}, {2, 4, &middle}, {4, 6, &high}, {6, 8, &middle}, {8, 10, &low}};
    ASSERT_EQ(runs.size(), std::size(expected));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].fFrom, expected[i].from) << i;
        EXPECT_EQ(runs[i].fTo, expected[i].to) << i;
        EXPECT_EQ(runs[i].fMarker, expected[i].marker) << i;
    }
    PaintedWindow window(t.imager);
    EXPECT_EQ(window.TextCommands(), (std::vector<std::string>{
                                         "text 0,0-12,15 \"01\" Test Face -12 #0000ff transparent",
                                         "text 12,0-24,15 \"23\" Test Face -12 #00ff00 transparent",
                                         "text 24,0-36,15 \"45\" Test Face -12 #ff0000 transparent",
                                         "text 36,0-48,15 \"67\" Test Face -12 #00ff00 transparent",
                                         "text 48,0-60,15 \"89\" Test Face -12 #0000ff transparent",
                                     }));
    // Equal priorities: the marker added later wins; text outside every
    // marker is the default font's.
    ColourMarker later(1, RGB(1, 2, 3));
    t.store.AddMarker(&later, 8, 1, nullptr);
    const auto tail = t.imager.SummarizeStyleMarkers(7, 10);
    ASSERT_EQ(tail.size(), 3u);
    EXPECT_EQ(tail[1].fMarker, &later);
    t.store.RemoveMarker(&low);
    EXPECT_EQ(t.imager.SummarizeStyleMarkers(0, 2).front().fMarker, nullptr);
    t.store.RemoveMarker(&later);
    t.store.RemoveMarker(&middle);
    t.store.RemoveMarker(&high);
}

// Measures its characters 20 wide, is 30 high with its baseline at 24, and
// records what it is given.
class RecordingMarker : public StyledTextImager::StyleMarker {
public:
    struct Drawn {
        StyledTextImager::StyleRun run;
        RECT into;
        Distance baseline;
        std::u16string text;
    };
    void DrawSegment(const StyledTextImager*, const StyledTextImager::StyleRun& run, HDC, const RECT& drawInto,
                     const char16_t* text, Distance useBaseLine, Distance* pixelsDrawn) override {
        fDrawn.push_back({run, drawInto, useBaseLine, std::u16string(text, run.GetLength())});
        if (pixelsDrawn) *pixelsDrawn = 20 * static_cast<Distance>(run.GetLength());
    }
    void MeasureSegmentWidth(const StyledTextImager*, const StyledTextImager::StyleRun& run, const char16_t*,
                             Distance* results) const override {
        fMeasured.push_back(run);
        for (std::size_t i = 0; i < run.GetLength(); ++i) results[i] = 20 * static_cast<Distance>(i + 1);
    }
    Distance MeasureSegmentHeight(const StyledTextImager*, const StyledTextImager::StyleRun&) const override {
        return 30;
    }
    Distance MeasureSegmentBaseLine(const StyledTextImager*, const StyledTextImager::StyleRun&) const override {
        return 24;
    }
    std::vector<Drawn> fDrawn;
    mutable std::vector<StyledTextImager::StyleRun> fMeasured;
};

TEST(StyleMarkers, AMarkersHooksGetItsRunAndItsMeasuresMoveTheRows) {
    // 48 pixels of text fit a 60-pixel row; with "cd" 20 wide a character
    // the row breaks after "ab cd ".
    WrappedText t(u"ab cd ef", 60);
    ASSERT_EQ(t.Rows(), (std::vector<std::u16string>{u"ab cd ef"}));
    RecordingMarker marker;
    t.store.AddMarker(&marker, 3, 2, nullptr);
    t.imager.InvalidateAllCaches();
    EXPECT_EQ(t.Rows(), (std::vector<std::u16string>{u"ab cd ", u"ef"}));
    ASSERT_FALSE(marker.fMeasured.empty());
    EXPECT_EQ(marker.fMeasured.front().fFrom, 3u);
    EXPECT_EQ(marker.fMeasured.front().fTo, 5u);
    // The first row is as high as the marker above the baseline (24) plus
    // the deeper of the descents (30 - 24 against the font's 3).
    EXPECT_EQ(t.imager.GetRowHeightOfRow(0), 30);
    EXPECT_EQ(t.imager.GetRowHeightOfRow(1), testing::kRow);
    EXPECT_EQ(t.imager.GetCharWindowLocation(5), (RECT{3 * kHalf + 40, 0, 4 * kHalf + 40, 30}));

    PaintedWindow window(t.imager);
    const auto text = window.TextCommands();
    ASSERT_EQ(marker.fDrawn.size(), 1u);
    const RecordingMarker::Drawn& drawn = marker.fDrawn.front();
    EXPECT_EQ(drawn.run.fFrom, 3u);
    EXPECT_EQ(drawn.run.fTo, 5u);
    EXPECT_EQ(drawn.text, u"cd");
    EXPECT_EQ(drawn.into, (RECT{3 * kHalf, 0, 3 * kHalf + 40, 30}));
    EXPECT_EQ(drawn.baseline, 24);
    // The default runs sit on the same baseline: their tops at 24 - 12.
    EXPECT_EQ(text, (std::vector<std::string>{
                        "text 0,12-18,27 \"ab \" Test Face -12 #000000 transparent",
                        "text 58,12-64,27 \" \" Test Face -12 #000000 transparent",
                        "text 0,30-12,45 \"ef\" Test Face -12 #000000 transparent",
                    }));
    t.store.RemoveMarker(&marker);
}

TEST(StyleMarkers, AnEmbeddedObjectTakesItsSizeAndDrawsThroughItsHook) {
    WrappedText t(u"a\uFFFCb", 200);
    std::vector<RECT> drawn;
    SimpleEmbeddedObjectStyleMarker object(SIZE{32, 20}, "DIB ", [&](HDC, const RECT& r) { drawn.push_back(r); });
    t.store.AddMarker(&object, 1, 1, nullptr);
    t.imager.InvalidateAllCaches();
    EXPECT_EQ(object.GetFormatTag(), "DIB ");
    EXPECT_EQ(t.imager.GetCharWindowLocation(2).left, kHalf + 32);
    EXPECT_EQ(t.imager.GetRowHeightOfRow(0), 20 + 3);  // on the baseline, the font's descent below
    PaintedWindow window(t.imager);
    window.TextCommands();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn.front(), (RECT{kHalf, 0, kHalf + 32, 20}));
    t.store.RemoveMarker(&object);
}

}  // namespace
}  // namespace pennaro::Led
