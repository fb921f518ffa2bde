// Fonts, their fixed metrics, device contexts measuring with them, and the
// layout of DrawText. Every expected number is worked out by hand from the
// documented metrics: at lfHeight -12 a half-width character is 6 wide, a
// full-width one 12, a line 15 high.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sync/LastError.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/TextLayout.h"

namespace pennaro {
namespace {

LOGFONTW Font(LONG height, LONG weight = FW_NORMAL, LONG width = 0) {
    LOGFONTW f;
    f.lfHeight = height;
    f.lfWeight = weight;
    f.lfWidth = width;
    return f;
}

TEST(FontMetrics, TextExtentsFollowTheDocumentedWidths) {
    struct Case {
        const char* name;
        LOGFONTW font;
        std::u16string text;
        LONG width;
        LONG height;
    };
    const Case cases[] = {
        {"ASCII", Font(-12), u"Hello", 30, 15},
        {"full-width", Font(-12), u"\u65E5\u672C\u8A9E", 36, 15},
        {"mixed", Font(-12), u"A\u30421", 24, 15},
        {"half-width katakana", Font(-12), u"\uFF76\uFF85", 12, 15},
        {"a surrogate pair is one character", Font(-12), u"\U00020B9F", 12, 15},
        {"odd em rounds the half up", Font(-13), u"ab\u3042", 27, 16},
        {"bold adds one to each", Font(-12, FW_BOLD), u"a\u3042", 20, 15},
        {"a set width", Font(-12, FW_NORMAL, 5), u"a\u3042", 15, 15},
        {"a positive height is the cell", Font(16), u"a\u3042", 20, 16},
        {"height 0 is 12", Font(0), u"ab", 12, 15},
        {"empty", Font(-12), u"", 0, 15},
    };
    HDC dc = CreateCompatibleDC(HDC{});
    for (const Case& c : cases) {
        EXPECT_EQ(font_metrics::TextWidth(c.font, c.text), c.width) << c.name;
        HFONT font = CreateFontIndirect(&c.font);
        const HFONT previous = SelectObject(dc, font);
        SIZE size;
        ASSERT_TRUE(GetTextExtentPoint32(dc, c.text.c_str(), static_cast<int>(c.text.size()), &size)) << c.name;
        EXPECT_EQ(size, (SIZE{c.width, c.height})) << c.name;
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    DeleteDC(dc);
}

TEST(FontMetrics, TextMetricsCharacterWidthsAndFitting) {
    HDC dc = CreateCompatibleDC(HDC{});
    const LOGFONTW record = Font(-13);
    HFONT font = CreateFontIndirect(&record);
    SelectObject(dc, font);
    TEXTMETRIC m;
    ASSERT_TRUE(GetTextMetrics(dc, &m));
    EXPECT_EQ(m.tmHeight, 16);
    EXPECT_EQ(m.tmDescent, 3);  // (13 + 4) / 5
    EXPECT_EQ(m.tmAscent, 13);
    EXPECT_EQ(m.tmInternalLeading, 3);
    EXPECT_EQ(m.tmAveCharWidth, 7);
    EXPECT_EQ(m.tmMaxCharWidth, 13);
    int widths[3];
    ASSERT_TRUE(GetCharWidth(dc, 'a', 'c', widths));
    EXPECT_EQ(widths[2], 7);
    ASSERT_TRUE(GetCharWidth(dc, 0x3041, 0x3041, widths));
    EXPECT_EQ(widths[0], 13);
    // 7 + 13 + 7 + 13: three characters end at 27, within 30.
    const std::u16string text = u"a\u3042b\u3044";
    int fit = 0;
    int dx[4];
    SIZE size;
    ASSERT_TRUE(GetTextExtentExPoint(dc, text.c_str(), 4, 30, &fit, dx, &size));
    EXPECT_EQ(fit, 3);
    EXPECT_EQ(std::vector<int>(dx, dx + 4), (std::vector<int>{7, 20, 27, 40}));
    EXPECT_EQ(size.cx, 40);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    DeleteDC(dc);
    DeleteObject(font);
    SIZE none;
    EXPECT_FALSE(GetTextExtentPoint32(dc, u"a", 1, &none));  // the context is gone
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(FontMetrics, PointSizesConvertWithMulDivRounding) {
    struct Case {
        int a, b, c, expected;
    };
    for (const Case& c : {Case{10, 96, 72, 13}, Case{9, 96, 72, 12}, Case{11, 96, 72, 15}, Case{8, 96, 72, 11},
                          Case{13, 72, 96, 10}, Case{-13, 72, 96, -10}, Case{1, 1, 2, 1}, Case{-1, 1, 2, -1},
                          Case{5, 3, 0, -1}, Case{0x7FFFFFFF, 2, 1, -1}}) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
    }
    // 10 pt at the screen's 96 dots per inch.
    HDC screen = GetDC(HWND{});
    EXPECT_EQ(-MulDiv(10, GetDeviceCaps(screen, LOGPIXELSY), 72), -13);
    ReleaseDC(HWND{}, screen);
}

TEST(Fonts, TheNarrowRecordIsSixtyBytesWithItsFaceInCodePage932) {
    LOGFONTW wide = Font(-12, FW_BOLD);
    wide.lfCharSet = SHIFTJIS_CHARSET;
    const std::u16string face = u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF";  // full-width letters, katakana
    std::copy(face.begin(), face.end(), wide.lfFaceName);
    HFONT font = CreateFontIndirect(&wide);
    LOGFONTA narrow;
    ASSERT_EQ(GetObjectA(font, sizeof narrow, &narrow), 60);
    EXPECT_EQ(narrow.lfHeight, -12);
    EXPECT_EQ(narrow.lfWeight, FW_BOLD);
    EXPECT_EQ(narrow.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(std::strlen(narrow.lfFaceName), 13u);  // six double-byte characters and a blank
    HFONT back = CreateFontIndirectA(&narrow);
    LOGFONTW again;
    ASSERT_EQ(GetObject(back, sizeof again, &again), static_cast<int>(sizeof(LOGFONTW)));
    EXPECT_EQ(std::u16string(again.lfFaceName), face);
    // A face too long for 31 bytes is cut between characters.
    std::fill(std::begin(wide.lfFaceName), std::end(wide.lfFaceName) - 1, u'\u3042');
    HFONT longFace = CreateFontIndirect(&wide);
    ASSERT_TRUE(GetObjectA(longFace, sizeof narrow, &narrow));
    EXPECT_EQ(std::strlen(narrow.lfFaceName), 30u);
    EXPECT_FALSE(GetObjectA(longFace, 40, &narrow));  // too small a buffer
    for (HFONT f : {font, back, longFace}) EXPECT_TRUE(DeleteObject(f));
    EXPECT_FALSE(DeleteObject(font));
    // Stock fonts stay.
    const HFONT gui = GetStockFont(DEFAULT_GUI_FONT);
    ASSERT_TRUE(GetObject(gui, sizeof again, &again));
    EXPECT_EQ(again.lfHeight, -12);
    EXPECT_EQ(std::u16string(again.lfFaceName), u"MS UI Gothic");
    EXPECT_TRUE(DeleteObject(gui));
    EXPECT_EQ(GetStockFont(DEFAULT_GUI_FONT), gui);
    EXPECT_TRUE(GetObject(gui, sizeof again, &again));
}

struct LayoutCase {
    const char* name;
    std::u16string text;
    RECT rect;
    UINT format;
    std::vector<TextLine> lines;
    RECT bounds;
    int answer;
};

TEST(TextLayout, LinesBreakCutAndPlaceAsDocumented) {
    const LayoutCase cases[] = {
        {"English breaks at blanks", u"the quick brown fox", {0, 0, 60, 100}, DT_WORDBREAK,
         {{u"the quick", 0, 0, 54}, {u"brown fox", 0, 15, 54}}, {0, 0, 54, 30}, 30},
        {"Japanese breaks between any two characters", u"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3067\u3059",
         {0, 0, 60, 100}, DT_WORDBREAK,
         {{u"\u65E5\u672C\u8A9E\u306E\u6587", 0, 0, 60}, {u"\u7AE0\u3067\u3059", 0, 15, 36}}, {0, 0, 60, 30}, 30},
        {"mixed text breaks where a full-width character is", u"abc\u65E5\u672C", {0, 0, 40, 100}, DT_WORDBREAK,
         {{u"abc\u65E5", 0, 0, 30}, {u"\u672C", 0, 15, 12}}, {0, 0, 30, 30}, 30},
        {"a word with no break sticks out", u"abcdefghijkl xy", {10, 20, 40, 100}, DT_WORDBREAK,
         {{u"abcdefghijkl", 10, 20, 72}, {u"xy", 10, 35, 12}}, {10, 20, 82, 50}, 30},
        {"line ends", u"a\r\nbb\ncc\rd", {0, 0, 100, 100}, 0,
         {{u"a", 0, 0, 6}, {u"bb", 0, 15, 12}, {u"cc", 0, 30, 12}, {u"d", 0, 45, 6}}, {0, 0, 12, 60}, 60},
        {"end ellipsis", u"Translation", {0, 0, 40, 15}, DT_SINGLELINE | DT_END_ELLIPSIS,
         {{u"Tra...", 0, 0, 36}}, {0, 0, 36, 15}, 15},
        {"end ellipsis cuts whole Japanese characters", u"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0", {0, 0, 40, 15},
         DT_SINGLELINE | DT_END_ELLIPSIS, {{u"\u65E5...", 0, 0, 30}}, {0, 0, 30, 15}, 15},
        {"a fitting line keeps its text", u"Fits", {0, 0, 40, 15}, DT_SINGLELINE | DT_END_ELLIPSIS,
         {{u"Fits", 0, 0, 24}}, {0, 0, 24, 15}, 15},
        // "F", the only prefixed character, is underlined: from 0, 6 wide.
        {"prefixes", u"&File && A&&B&", {0, 0, 200, 15}, DT_SINGLELINE,
         {{u"File & A&B", 0, 0, 60, 0, 6}}, {0, 0, 60, 15}, 15},
        {"no prefix", u"&File", {0, 0, 200, 15}, DT_SINGLELINE | DT_NOPREFIX, {{u"&File", 0, 0, 30}}, {0, 0, 30, 15}, 15},
        {"centred and centred down", u"ab", {0, 0, 100, 45}, DT_SINGLELINE | DT_CENTER | DT_VCENTER,
         {{u"ab", 44, 15, 12}}, {0, 0, 12, 15}, 30},
        {"right and at the bottom", u"ab", {0, 0, 100, 45}, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM,
         {{u"ab", 88, 30, 12}}, {0, 0, 12, 15}, 45},
        {"nothing", u"", {5, 5, 100, 100}, DT_WORDBREAK, {}, {5, 5, 5, 5}, 0},
    };
    for (const LayoutCase& c : cases) {
        const TextLayout layout = LayoutText(Font(-12), c.text, c.rect, c.format);
        EXPECT_EQ(layout.lines, c.lines) << c.name;
        EXPECT_EQ(layout.bounds, c.bounds) << c.name;
        EXPECT_EQ(layout.answer, c.answer) << c.name;
    }
}

TEST(TextLayout, DrawTextCalcRectGivesTheBoundsInTheSelectedFont) {
    HDC dc = GetDC(HWND{});
    const LOGFONTW record = Font(-13);
    HFONT font = CreateFontIndirect(&record);
    SelectObject(dc, font);
    // 7 per half-width character, lines 16 high: "one two" is 49, "three" 35.
    RECT rect{0, 0, 50, 0};
    EXPECT_EQ(DrawText(dc, u"one two three", -1, &rect, DT_WORDBREAK | DT_CALCRECT), 32);
    EXPECT_EQ(rect, (RECT{0, 0, 49, 32}));
    RECT unchanged{0, 0, 50, 0};
    EXPECT_EQ(DrawText(dc, u"one two three", -1, &unchanged, DT_WORDBREAK), 32);
    EXPECT_EQ(unchanged, (RECT{0, 0, 50, 0}));
    ReleaseDC(HWND{}, dc);
    DeleteObject(font);
}

}  // namespace
}  // namespace pennaro
