// Bitmaps, memory contexts, blits and the other area drawing, icons and
// image lists, as the headless back end records them.
#include <gtest/gtest.h>

#include <cstring>

#include "WindowTestSupport.h"
#include "platform/ui/Blits.h"
#include "platform/ui/ImageLists.h"
#include "platform/ui/WindowGeometry.h"

namespace pennaro {
namespace {

using testing::RecordingClass;

std::vector<std::string> Described(const std::vector<DrawCommand>& list) {
    std::vector<std::string> lines;
    for (const DrawCommand& c : list) lines.push_back(c.Describe());
    return lines;
}

std::string Id(HBITMAP bitmap) { return std::to_string(bitmap.Value()); }

HFONT TestFont() {
    LOGFONTW f;
    f.lfHeight = -12;  // 6 pixels a half-width character, lines of 15
    std::memcpy(f.lfFaceName, u"Test Face", sizeof(u"Test Face"));
    return CreateFontIndirect(&f);
}

// A 200 x 100 window without a frame (client area 0,0-200,100).
class DrawnWindow : public ::testing::Test {
protected:
    DrawnWindow() {
        window_ = CreateWindowEx(0, recording_.Name(), u"", WS_VISIBLE, 0, 0, 200, 100, HWND{}, HMENU{}, {}, nullptr);
        dc_ = GetDC(window_);
        ForgetDisplayList(window_);
    }
    ~DrawnWindow() override {
        ReleaseDC(window_, dc_);
        DestroyWindow(window_);
    }
    std::vector<std::string> Drawn() {
        std::vector<std::string> lines = Described(RecordedDisplayList(window_));
        ForgetDisplayList(window_);
        return lines;
    }
    RecordingClass recording_{u"Blitted"};
    HWND window_;
    HDC dc_;
};

TEST(Bitmaps, CreationAndTheirRecords) {
    HDC screen = GetDC(HWND{});
    HDC memory = CreateCompatibleDC(screen);
    struct Row {
        const char* what;
        HBITMAP bitmap;
        LONG width, height, widthBytes;
        WORD bits;
    };
    const Row rows[] = {
        {"monochrome", CreateBitmap(10, 5, 1, 1, nullptr), 10, 5, 2, 1},
        {"8 bits", CreateBitmap(3, 2, 1, 8, nullptr), 3, 2, 4, 8},
        {"screen-compatible", CreateCompatibleBitmap(screen, 16, 16), 16, 16, 64, 32},
        // A new memory context holds a monochrome bitmap, and so is monochrome.
        {"memory-compatible", CreateCompatibleBitmap(memory, 17, 4), 17, 4, 4, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(row.bitmap);
        BITMAP record;
        EXPECT_EQ(GetObject(row.bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
        ASSERT_EQ(GetObject(row.bitmap, sizeof record, &record), static_cast<int>(sizeof(BITMAP)));
        EXPECT_EQ(record.bmWidth, row.width);
        EXPECT_EQ(record.bmHeight, row.height);
        EXPECT_EQ(record.bmWidthBytes, row.widthBytes);
        EXPECT_EQ(record.bmPlanes, 1);
        EXPECT_EQ(record.bmBitsPixel, row.bits);
        EXPECT_EQ(record.bmBits, nullptr);
        EXPECT_EQ(GetObject(row.bitmap, sizeof record - 1, &record), 0);
        EXPECT_TRUE(DeleteObject(row.bitmap));
        EXPECT_EQ(GetObject(row.bitmap, sizeof record, &record), 0);
    }
    EXPECT_FALSE(CreateBitmap(0, 5, 1, 1, nullptr));
    EXPECT_FALSE(CreateBitmap(5, 5, 2, 1, nullptr));
    EXPECT_FALSE(CreateBitmap(5, 5, 1, 3, nullptr));
    EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), 1);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    DeleteDC(memory);
    ReleaseDC(HWND{}, screen);
}

TEST(Bitmaps, ABitmapServesOneMemoryContextAndOutlivesItOnlyWhenFree) {
    HDC first = CreateCompatibleDC(HDC{});
    HDC second = CreateCompatibleDC(HDC{});
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    const HBITMAP stock = SelectObject(first, bitmap);
    ASSERT_TRUE(stock);
    EXPECT_FALSE(SelectObject(second, bitmap));  // already in `first`
    EXPECT_EQ(GetDeviceCaps(first, BITSPIXEL), 32);
    EXPECT_FALSE(DeleteObject(bitmap));          // still selected
    EXPECT_EQ(SelectObject(first, stock), bitmap);
    EXPECT_EQ(SelectObject(second, bitmap), stock);
    EXPECT_TRUE(DeleteDC(second));               // lets it go
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(stock));            // the stock bitmap stays
    EXPECT_EQ(SelectObject(first, stock), stock);
    // A window's context draws on its window, never on a bitmap.
    RecordingClass recording(u"NoBitmap");
    HWND window = recording.Create();
    HDC dc = GetDC(window);
    HBITMAP other = CreateBitmap(4, 4, 1, 1, nullptr);
    EXPECT_FALSE(SelectObject(dc, other));
    EXPECT_TRUE(DeleteObject(other));
    ReleaseDC(window, dc);
    DestroyWindow(window);
    DeleteDC(first);
}

TEST(Bitmaps, NearestColorsOnMonochromeAndColourSurfaces) {
    HDC memory = CreateCompatibleDC(HDC{});
    HDC screen = GetDC(HWND{});
    struct Row {
        COLORREF color, onMonochrome;
    };
    const Row rows[] = {
        {RGB(255, 255, 255), RGB(255, 255, 255)}, {RGB(0, 0, 0), RGB(0, 0, 0)},
        {RGB(200, 200, 0), RGB(255, 255, 255)},   // (200*30 + 200*59) / 100 = 178
        {RGB(0, 0, 255), RGB(0, 0, 0)},           // 255*11 / 100 = 28
        {RGB(128, 128, 128), RGB(255, 255, 255)}, {RGB(127, 127, 127), RGB(0, 0, 0)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GetNearestColor(memory, row.color), row.onMonochrome) << std::hex << row.color;
        EXPECT_EQ(GetNearestColor(screen, row.color), row.color);
    }
    EXPECT_EQ(GetNearestColor(HDC{12345}, 0), CLR_INVALID);
    ReleaseDC(HWND{}, screen);
    DeleteDC(memory);
}

TEST_F(DrawnWindow, MemoryBitmapsKeepTheirListAndBlitsComposeIt) {
    HDC memory = CreateCompatibleDC(dc_);
    HBITMAP bitmap = CreateCompatibleBitmap(dc_, 20, 10);
    const HBITMAP stock = SelectObject(memory, bitmap);
    HFONT font = TestFont();
    SelectObject(memory, font);
    SetBkMode(memory, TRANSPARENT);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT all{0, 0, 30, 10};
    FillRect(memory, &all, red);            // cut to the bitmap
    TextOut(memory, 2, 1, u"Hi", 2);        // 12 x 15: sticks out below
    EXPECT_TRUE(Drawn().empty());           // nothing reached the window
    const std::string source = "bitmap " + Id(bitmap) + " 20x10x32";
    EXPECT_EQ(Described(BitmapDisplayList(bitmap)),
              (std::vector<std::string>{"fill 0,0-20,10 #ff0000 clipped",
                                        "text 2,1-14,16 \"Hi\" Test Face -12 #000000 transparent clipped"}));

    ASSERT_TRUE(BitBlt(dc_, 5, 5, 20, 10, memory, 0, 0, SRCCOPY));
    EXPECT_EQ(Drawn(), (std::vector<std::string>{
                           "blit 5,5-25,15 from " + source + " 0,0-20,10 SRCCOPY",
                           "> fill 5,5-25,15 #ff0000 clipped",
                           "> text 7,6-19,21 \"Hi\" Test Face -12 #000000 transparent clipped",
                       }));
    // Part of it, twice the size: scaled and cut to where it lands.
    ASSERT_TRUE(StretchBlt(dc_, 100, 0, 20, 20, memory, 0, 0, 10, 10, NOTSRCCOPY));
    EXPECT_EQ(Drawn(), (std::vector<std::string>{
                           "blit 100,0-120,20 from " + source + " 0,0-10,10 NOTSRCCOPY",
                           "> fill 100,0-120,20 #ff0000 clipped",
                           "> text 104,2-128,32 \"Hi\" Test Face -12 #000000 transparent clipped",
                       }));
    // The transparent colour's fills let the window show through.
    ASSERT_TRUE(TransparentBlt(dc_, 0, 50, 20, 10, memory, 0, 0, 20, 10, RGB(255, 0, 0)));
    EXPECT_EQ(Drawn(), (std::vector<std::string>{
                           "blit 0,50-20,60 from " + source + " 0,0-20,10 TRANSPARENT #ff0000",
                           "> text 2,51-14,66 \"Hi\" Test Face -12 #000000 transparent clipped",
                       }));
    // A blit that falls outside the client area records nothing.
    ASSERT_TRUE(BitBlt(dc_, 300, 300, 20, 10, memory, 0, 0, SRCAND));
    EXPECT_TRUE(Drawn().empty());
    EXPECT_FALSE(BitBlt(dc_, 0, 0, 20, 10, memory, 0, 0, 0x12345678));
    EXPECT_FALSE(BitBlt(dc_, 0, 0, 20, 10, HDC{999}, 0, 0, SRCCOPY));

    // Blitting one bitmap into another nests the lists.
    HDC outer = CreateCompatibleDC(dc_);
    HBITMAP canvas = CreateCompatibleBitmap(dc_, 40, 40);
    SelectObject(outer, canvas);
    ASSERT_TRUE(BitBlt(outer, 10, 10, 20, 10, memory, 0, 0, SRCPAINT));
    ASSERT_TRUE(BitBlt(dc_, 0, 0, 40, 40, outer, 0, 0, SRCCOPY));
    EXPECT_EQ(Drawn(), (std::vector<std::string>{
                           "blit 0,0-40,40 from bitmap " + Id(canvas) + " 40x40x32 0,0-40,40 SRCCOPY",
                           "> blit 10,10-30,20 from " + source + " 0,0-20,10 SRCPAINT",
                           "> > fill 10,10-30,20 #ff0000 clipped",
                           "> > text 12,11-24,26 \"Hi\" Test Face -12 #000000 transparent clipped",
                       }));
    DeleteDC(outer);
    DeleteObject(canvas);
    SelectObject(memory, stock);
    DeleteDC(memory);
    DeleteObject(bitmap);
    DeleteObject(red);
    DeleteObject(font);
}

TEST_F(DrawnWindow, PatternBlitsAndPatternBrushes) {
    HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
    SelectObject(dc_, green);
    ASSERT_TRUE(PatBlt(dc_, 0, 0, 10, 10, PATCOPY));
    ASSERT_TRUE(PatBlt(dc_, 10, 0, 10, 10, PATINVERT));
    ASSERT_TRUE(PatBlt(dc_, 20, 0, 10, 10, DSTINVERT));
    ASSERT_TRUE(PatBlt(dc_, 30, 0, 10, 10, BLACKNESS));
    EXPECT_FALSE(PatBlt(dc_, 0, 0, 10, 10, SRCCOPY));  // needs a source
    // A halftone brush: a pattern over an 8 x 8 monochrome bitmap, which may go once the brush is made.
    HBITMAP checker = CreateBitmap(8, 8, 1, 1, nullptr);
    HBRUSH halftone = CreatePatternBrush(checker);
    ASSERT_TRUE(halftone);
    const std::string pattern = "bitmap " + Id(checker) + " 8x8x1";
    EXPECT_EQ(BrushPattern(halftone), pattern);
    EXPECT_TRUE(DeleteObject(checker));
    SelectObject(dc_, halftone);
    ASSERT_TRUE(PatBlt(dc_, 0, 20, 50, 2, PATINVERT));
    const RECT band{0, 30, 50, 32};
    FillRect(dc_, &band, halftone);
    // The brush is used by BitBlt for operations without a source.
    ASSERT_TRUE(BitBlt(dc_, 0, 40, 5, 5, HDC{}, 0, 0, PATCOPY));
    EXPECT_EQ(Drawn(), (std::vector<std::string>{
                           "pattern 0,0-10,10 #008000 PATCOPY",
                           "pattern 10,0-20,10 #008000 PATINVERT",
                           "invert 20,0-30,10",
                           "fill 30,0-40,10 #000000",
                           "pattern 0,20-50,22 " + pattern + " PATINVERT",
                           "fill 0,30-50,32 #000000 pattern " + pattern,
                           "pattern 0,40-5,45 " + pattern + " PATCOPY",
                       }));
    EXPECT_FALSE(CreatePatternBrush(checker));  // gone
    SelectObject(dc_, GetStockBrush(WHITE_BRUSH));
    DeleteObject(green);
    DeleteObject(halftone);
}

TEST_F(DrawnWindow, PolylinesEdgesAndRegions) {
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    SelectObject(dc_, blue);
    MoveToEx(dc_, 1, 1, nullptr);
    const POINT points[] = {{10, 10}, {20, 10}, {20, 30}};
    ASSERT_TRUE(Polyline(dc_, points, 3));
    EXPECT_FALSE(Polyline(dc_, points, 1));
    LineTo(dc_, 5, 5);  // from where MoveToEx left it
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"line 10,10-20,10 #0000ff", "line 20,10-20,30 #0000ff",
                                                 "line 1,1-5,5 #0000ff"}));

    // A sunken edge: outer shadow/highlight, inner dark shadow/light, then the face.
    RECT box{0, 0, 10, 8};
    ASSERT_TRUE(DrawEdge(dc_, &box, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_ADJUST));
    EXPECT_EQ(box, (RECT{2, 2, 8, 6}));
    EXPECT_EQ(Drawn(), (std::vector<std::string>{
                           "fill 0,0-10,1 #808080", "fill 0,0-1,8 #808080", "fill 0,7-10,8 #ffffff",
                           "fill 9,0-10,8 #ffffff", "fill 1,1-9,2 #404040", "fill 1,1-2,7 #404040",
                           "fill 1,6-9,7 #d4d0c8", "fill 8,1-9,7 #d4d0c8", "fill 2,2-8,6 #d4d0c8"}));
    // Raised, bottom only, without adjusting.
    RECT line{0, 0, 10, 4};
    ASSERT_TRUE(DrawEdge(dc_, &line, BDR_RAISEDOUTER, BF_BOTTOM));
    EXPECT_EQ(line, (RECT{0, 0, 10, 4}));
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"fill 0,3-10,4 #404040"}));

    // A region from rectangles, as a window region is built from a picture's rows.
    struct {
        RGNDATAHEADER rdh;
        RECT rects[3];
    } data;
    data.rdh.nCount = 3;
    data.rects[0] = RECT{0, 0, 4, 1};
    data.rects[1] = RECT{1, 1, 3, 2};
    data.rects[2] = RECT{5, 5, 5, 9};  // empty: left out
    HRGN region = ExtCreateRegion(nullptr, sizeof data, reinterpret_cast<const RGNDATA*>(&data));
    ASSERT_TRUE(region);
    EXPECT_TRUE(PtInRegion(region, 3, 0));
    EXPECT_TRUE(PtInRegion(region, 1, 1));
    EXPECT_FALSE(PtInRegion(region, 0, 1));
    ASSERT_TRUE(InvertRgn(dc_, region));
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"invert 0,0-4,1", "invert 1,1-3,2"}));
    ASSERT_TRUE(FillRgn(dc_, region, GetStockBrush(BLACK_BRUSH)));
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"fill 0,0-4,1 #000000", "fill 1,1-3,2 #000000"}));
    DeleteObject(region);
    // Headers that do not describe their rectangles are refused.
    data.rdh.nCount = 4;
    EXPECT_FALSE(ExtCreateRegion(nullptr, sizeof data, reinterpret_cast<const RGNDATA*>(&data)));
    data.rdh.nCount = 3;
    data.rdh.iType = 2;
    EXPECT_FALSE(ExtCreateRegion(nullptr, sizeof data, reinterpret_cast<const RGNDATA*>(&data)));
    data.rdh.iType = RDH_RECTANGLES;
    data.rdh.dwSize = 16;
    EXPECT_FALSE(ExtCreateRegion(nullptr, sizeof data, reinterpret_cast<const RGNDATA*>(&data)));
    EXPECT_FALSE(ExtCreateRegion(nullptr, 8, reinterpret_cast<const RGNDATA*>(&data)));
    SelectObject(dc_, GetStockPen(BLACK_PEN));
    DeleteObject(blue);
}

TEST_F(DrawnWindow, PicturesIconsAndImageListsFromResources) {
    HBITMAP strip = LoadBitmap(HINSTANCE{}, u"TOOL_STRIP");
    ASSERT_TRUE(strip);
    BITMAP record;
    ASSERT_TRUE(GetObject(strip, sizeof record, &record));
    EXPECT_EQ(record.bmWidth, 64);
    EXPECT_EQ(record.bmHeight, 16);
    EXPECT_EQ(record.bmBitsPixel, 24);
    EXPECT_EQ(DescribeBitmap(strip), "bitmap 'TOOL_STRIP' 64x16x24");
    EXPECT_FALSE(LoadBitmap(HINSTANCE{}, u"no_such_strip"));
    // By id, taking its low 16 bits; and at another size.
    const LoadedImage byId = LoadImage(HINSTANCE{}, std::uint64_t{0x700C9}, IMAGE_BITMAP, 0, 0, 0);  // 201
    ASSERT_TRUE(byId);
    EXPECT_EQ(DescribeBitmap(byId.Bitmap()), "bitmap '#201' 8x8x1");
    const LoadedImage sized = LoadImage(HINSTANCE{}, 201, IMAGE_BITMAP, 16, 4, 0);
    ASSERT_TRUE(GetObject(sized.Bitmap(), sizeof record, &record));
    EXPECT_EQ(record.bmWidth, 16);
    EXPECT_EQ(record.bmHeight, 4);

    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 4);
    ASSERT_TRUE(list);
    EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);  // four images
    EXPECT_EQ(ImageList_Add(list, byId.Bitmap(), HBITMAP{}), -1);        // narrower than one image
    HICON app = LoadIcon(GetModuleHandle(nullptr), u"App");
    ASSERT_TRUE(app);
    EXPECT_EQ(ImageList_AddIcon(list, app), 4);
    EXPECT_EQ(ImageList_GetImageCount(list), 5);
    DeleteObject(strip);  // the list keeps what it needs
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 16);
    ASSERT_TRUE(ImageList_Draw(list, 2, dc_, 10, 20, ILD_TRANSPARENT));
    ASSERT_TRUE(ImageList_Draw(list, 4, dc_, 30, 20, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Draw(list, 5, dc_, 0, 0, ILD_NORMAL));

    // Icons: the module's at its size, the system's at 32 x 32.
    ASSERT_TRUE(DrawIcon(dc_, 50, 0, app));
    ASSERT_TRUE(DrawIcon(dc_, 70, 0, LoadIcon(HINSTANCE{}, IDI_HAND)));
    ASSERT_TRUE(DrawIconEx(dc_, 110, 0, app, 0, 0, 0, GetStockBrush(WHITE_BRUSH), DI_NORMAL | DI_DEFAULTSIZE));
    const std::string l = "list " + std::to_string(list.Value());
    EXPECT_EQ(Drawn(), (std::vector<std::string>{
                           "image 10,20-26,36 " + l + " #2 bitmap 'TOOL_STRIP' 64x16x24 at 32,0 mask #ff00ff ILD_TRANSPARENT",
                           "image 30,20-46,36 " + l + " #4 icon 'App' 16x16",
                           "icon 50,0-66,16 icon 'App' 16x16",
                           "icon 70,0-102,32 icon IDI_HAND 32x32",
                           "fill 110,0-142,32 #ffffff",
                           "icon 110,0-142,32 icon 'App' 16x16",
                       }));
    EXPECT_FALSE(LoadIcon(HINSTANCE{}, 1));      // not a system icon
    EXPECT_FALSE(LoadIcon(GetModuleHandle(nullptr), u"nothing"));
    const LoadedImage big = LoadImage(GetModuleHandle(nullptr), u"app", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE);
    SIZE size;
    ASSERT_TRUE(IconSize(big.Icon(), size));
    EXPECT_EQ(size.cx, 32);
    HCURSOR hand = LoadCursor(GetModuleHandle(nullptr), u"HAND");
    ASSERT_TRUE(hand);
    EXPECT_TRUE(DestroyCursor(hand));
    EXPECT_FALSE(DestroyCursor(hand));
    EXPECT_TRUE(DestroyIcon(big.Icon()));
    EXPECT_TRUE(DestroyIcon(app));
    EXPECT_TRUE(DestroyIcon(LoadIcon(HINSTANCE{}, IDI_HAND)));  // system icons stay
    EXPECT_EQ(DescribeIcon(LoadIcon(HINSTANCE{}, IDI_HAND)), "icon IDI_HAND 32x32");
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), kSystemIconSize);
    EXPECT_EQ(GetSystemMetrics(SM_CXMENUCHECK), 13);
    EXPECT_EQ(GetSystemMetrics(SM_CYMENUCHECK), 13);
    EXPECT_TRUE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), -1);
    DeleteObject(byId.Bitmap());
    DeleteObject(sized.Bitmap());
}

}  // namespace
}  // namespace pennaro
