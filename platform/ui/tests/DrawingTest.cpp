// What device contexts draw, as the headless back end records it: a
// window's paint with its clipping, the state a context keeps, and the
// mapping between logical and device coordinates.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro {
namespace {

using testing::PumpWaiting;
using testing::RecordingClass;

// One line per recorded command, in drawing order. The tests compare whole lists, so an extra,
// missing or misplaced command fails too.
std::vector<std::string> Described(HWND window) {
    std::vector<std::string> lines;
    for (const DrawCommand& c : RecordedDisplayList(window)) lines.push_back(c.Describe());
    return lines;
}

LOGFONTW TestFont() {
    LOGFONTW f;
    f.lfHeight = -12;
    f.lfWeight = FW_NORMAL;
    const std::u16string_view face = u"Test Face";
    std::copy(face.begin(), face.end(), f.lfFaceName);
    return f;
}

TEST(Drawing, APaintAfterAnInvalidationRecordsWhatFallsInItsArea) {
    RecordingClass recording(u"Painted");
    HWND w = CreateWindowEx(0, recording.Name(), u"", WS_VISIBLE, 0, 0, 200, 100, HWND{}, HMENU{}, {}, nullptr);
    const LOGFONTW record = TestFont();
    HFONT font = CreateFontIndirect(&record);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // The handler captures font and blue by reference, so both must stay valid for as long as the
    // window can be painted.
    recording.On(WM_PAINT, [&](HWND h, UINT, WPARAM, LPARAM) -> LRESULT {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT client;
        GetClientRect(h, &client);
        FillRect(dc, &client, GetStockBrush(WHITE_BRUSH));
        SelectObject(dc, font);
        SetTextColor(dc, RGB(255, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 10, 10, u"Hello", 5);           // 30 x 15: inside
        // The box is 60 wide: "one two three" would need 13 x 6 = 78, while "one two" takes 42, so
        // the break falls before "three".
        RECT box{10, 30, 70, 60};
        DrawText(dc, u"one two three", -1, &box, DT_WORDBREAK);  // two lines
        SelectObject(dc, blue);
        Rectangle(dc, 40, 40, 80, 80);               // partly outside
        MoveToEx(dc, 0, 90, nullptr);
        LineTo(dc, 100, 90);                         // wholly outside
        EndPaint(h, &ps);
        return 0;
    });
    // The window's first paint is handled here, so the next one is due to the invalidated part
    // alone.
    PumpWaiting();
    const RECT part{0, 0, 50, 50};
    InvalidateRect(w, &part, FALSE);
    PumpWaiting();
    // The fill is recorded already cut to the 50 x 50 area, while text and rectangle keep their
    // full extent and are marked "clipped". "Hello" ends at 40,25 and fits; "one two" reaches 52
    // across and "three" 60 down. The line at y 90 is missing altogether.
    EXPECT_EQ(Described(w), (std::vector<std::string>{
                                "fill 0,0-50,50 #ffffff clipped",
                                "text 10,10-40,25 \"Hello\" Test Face -12 #ff0000 transparent",
                                "text 10,30-52,45 \"one two\" Test Face -12 #ff0000 transparent clipped",
                                "text 10,45-40,60 \"three\" Test Face -12 #ff0000 transparent clipped",
                                "rectangle 40,40-80,80 pen #000000 brush #0000ff clipped",
                            }));
    // The whole area: everything, unclipped but for what the client area cuts.
    InvalidateRect(w, nullptr, FALSE);
    PumpWaiting();
    const auto whole = Described(w);
    // The five commands from before, plus the line that had been left out.
    ASSERT_EQ(whole.size(), 6u);
    EXPECT_EQ(whole.front(), "fill 0,0-200,100 #ffffff");
    EXPECT_EQ(whole.back(), "line 0,90-100,90 #000000");
    ui_testing::UiDriver driver;
    // The driver puts the class name and the quoted title before the commands, which are indented
    // by two spaces; 18 characters reach just past "fill ".
    EXPECT_EQ(driver.DisplayList(w).substr(0, 18), "Painted \"\"\n  fill ");
    DestroyWindow(w);
    // A window's list goes with the window, and asking for it afterwards gives an empty one.
    EXPECT_TRUE(RecordedDisplayList(w).empty());
    DeleteObject(font);
    DeleteObject(blue);
}

TEST(Drawing, ClipChangesAreRecordedAndSavedStatesComeBack) {
    RecordingClass recording(u"Clipped");
    HWND w = CreateWindowEx(0, recording.Name(), u"", WS_VISIBLE, 0, 0, 200, 100, HWND{}, HMENU{}, {}, nullptr);
    HDC dc = GetDC(w);
    BeginPaintContext(dc, RECT{0, 0, 200, 100});  // a fresh list
    // Levels count from 1; this one holds the full clip and the black text colour that RestoreDC
    // has to bring back.
    const int level = SaveDC(dc);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(IntersectClipRect(dc, 10, 10, 110, 60), SIMPLEREGION);
    // Cutting a hole makes the region complex, but the hole lies inside, so the bounding box below
    // is still 10,10-110,60.
    EXPECT_EQ(ExcludeClipRect(dc, 50, 20, 60, 30), COMPLEXREGION);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT{10, 10, 110, 60}));
    SetTextColor(dc, RGB(0, 128, 0));
    const RECT corner{0, 0, 20, 20};
    // The corner 0,0-20,20 meets the clip at 10,10, so the recorded rectangle is 10,10-20,20.
    InvertRect(dc, &corner);
    // -1 means the state saved last, here level 1, which is used up by this call.
    ASSERT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(SetTextColor(dc, 0), RGB(0, 0, 0));  // the colour saved
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 200, 100}));
    EXPECT_FALSE(RestoreDC(dc, 1));  // gone with the restore
    HRGN region = CreateRectRgn(5, 5, 15, 15);
    EXPECT_EQ(SelectClipRgn(dc, region), SIMPLEREGION);
    // The device context works with its own copy of the region, so the clip still holds for the
    // focus rectangle drawn next.
    DeleteObject(region);
    const RECT small{0, 0, 10, 10};
    DrawFocusRect(dc, &small);
    ReleaseDC(w, dc);
    // The second clip line comes from ExcludeClipRect: the list shows a region's bounds, which the
    // hole didn't change. "clip none" is the restore; the failed RestoreDC adds nothing. Unlike
    // the inverted corner, the focus rectangle is listed at its full size.
    EXPECT_EQ(Described(w), (std::vector<std::string>{
                                "clip 10,10-110,60",
                                "clip 10,10-110,60",
                                "invert 10,10-20,20 clipped",
                                "clip none",
                                "clip 5,5-15,15",
                                "focus 0,0-10,10 clipped",
                            }));
    DestroyWindow(w);
}

TEST(Drawing, AnisotropicMappingConvertsBothWays) {
    HDC dc = CreateCompatibleDC(HDC{});
    // The mode is set before the extents because MM_TEXT has a fixed scale; the call returns the
    // mode that was in force.
    EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
    // 1440 logical units (twips) to the inch on a 96-dot screen, the y axis
    // upwards from a baseline at 500.
    SetWindowExtEx(dc, 1440, 1440, nullptr);
    SetViewportExtEx(dc, 96, -96, nullptr);
    SetViewportOrgEx(dc, 10, 500, nullptr);
    struct Case {
        POINT logical;
        POINT device;
    };
    // 1440 / 96 makes 15 units to the dot: 1440,720 becomes 10 + 96 = 106 and 500 - 48 = 452. 100
    // / 15 is 6.67 and rounds to 7, giving 17 and, downwards, 507.
    for (const Case& c : {Case{{0, 0}, {10, 500}}, Case{{1440, 720}, {106, 452}}, Case{{100, -100}, {17, 507}},
                          Case{{-1440, 2880}, {-86, 308}}}) {
        POINT p = c.logical;
        ASSERT_TRUE(LPtoDP(dc, &p, 1));
        EXPECT_EQ(p.x, c.device.x) << c.logical.x << "," << c.logical.y;
        EXPECT_EQ(p.y, c.device.y) << c.logical.x << "," << c.logical.y;
    }
    // Rounding isn't undone on the way back: 17,507 is 7 dots from the origin each way and gives
    // 105,-105, not the 100,-100 it came from.
    for (const Case& c : {Case{{0, 0}, {10, 500}}, Case{{1440, 720}, {106, 452}}, Case{{105, -105}, {17, 507}}}) {
        POINT p = c.device;
        ASSERT_TRUE(DPtoLP(dc, &p, 1));
        EXPECT_EQ(p.x, c.logical.x) << c.device.x << "," << c.device.y;
        EXPECT_EQ(p.y, c.logical.y) << c.device.x << "," << c.device.y;
    }
    // Back to MM_TEXT: one to one, the origins kept.
    SetMapMode(dc, MM_TEXT);
    // 3 + 10 and 4 + 500: the viewport origin still applies, but neither the scale nor the upward
    // y axis does.
    POINT p{3, 4};
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, 13);
    EXPECT_EQ(p.y, 504);
    // A zero extent would leave no scale to divide by, so it is refused.
    EXPECT_FALSE(SetWindowExtEx(dc, 0, 1, nullptr));
    EXPECT_EQ(SetMapMode(dc, 3), 0);
    DeleteDC(dc);
}

TEST(Drawing, ThePrefixedCharacterIsUnderlined) {
    RecordingClass recording(u"Underlined");
    HWND w = CreateWindowEx(0, recording.Name(), u"", WS_VISIBLE, 0, 0, 200, 100, HWND{}, HMENU{}, {}, nullptr);
    const LOGFONTW record = TestFont();  // em 12: ascent 12, so underlines 13 below a line's top
    HFONT font = CreateFontIndirect(&record);
    HDC dc = GetDC(w);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    struct Case {
        const char16_t* text;
        LONG width;
        UINT format;
        // Never empty, since the loop names a failing case by its first entry.
        std::vector<std::string> drawn;
    };
    // The underline lies 13 below the line's top, at 23 for the first line and 38 for the second,
    // and is one letter wide. Its start counts the text before it without markers: "Save " is 5 x
    // 6 = 30, so the A begins at 40. "&&" draws a single & and marks nothing. DT_HIDEPREFIX drops
    // the marker and the underline, while DT_NOPREFIX draws the & as a character.
    const Case cases[] = {
        {u"&File && more", 190, DT_SINGLELINE,
         {"text 10,10-76,25 \"File & more\" Test Face -12 #000000 transparent", "line 10,23-16,23 #000000"}},
        // The last marked character is the one underlined.
        {u"&Save &As", 190, DT_SINGLELINE,
         {"text 10,10-52,25 \"Save As\" Test Face -12 #000000 transparent", "line 40,23-46,23 #000000"}},
        {u"\u30D5\u30A1\u30A4\u30EB(&F)", 190, DT_SINGLELINE,
         {"text 10,10-76,25 \"\\u30D5\\u30A1\\u30A4\\u30EB(F)\" Test Face -12 #000000 transparent",
          "line 64,23-70,23 #000000"}},
        // In the line that holds it, after a word break.
        {u"one two &three", 42, DT_WORDBREAK,
         {"text 10,10-52,25 \"one two\" Test Face -12 #000000 transparent",
          "text 10,25-40,40 \"three\" Test Face -12 #000000 transparent", "line 10,38-16,38 #000000"}},
        {u"&File", 190, DT_SINGLELINE | DT_HIDEPREFIX,
         {"text 10,10-34,25 \"File\" Test Face -12 #000000 transparent"}},
        {u"&File", 190, DT_SINGLELINE | DT_NOPREFIX,
         {"text 10,10-40,25 \"&File\" Test Face -12 #000000 transparent"}},
        // Cut away by the ellipsis: no underline.
        {u"Long tex&t", 42, DT_SINGLELINE | DT_END_ELLIPSIS,
         {"text 10,10-52,25 \"Long...\" Test Face -12 #000000 transparent"}},
    };
    for (const Case& c : cases) {
        // Drops what the previous case drew, so each comparison sees the output of its own
        // DrawText.
        ForgetDisplayList(w);
        RECT box{10, 10, 10 + c.width, 60};
        DrawText(dc, c.text, -1, &box, c.format);
        EXPECT_EQ(Described(w), c.drawn) << c.drawn.front();
    }
    ReleaseDC(w, dc);
    DestroyWindow(w);
    DeleteObject(font);
}

}  // namespace
}  // namespace pennaro
