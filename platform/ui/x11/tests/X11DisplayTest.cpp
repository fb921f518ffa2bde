// The X11 back end under a headless X server: a fixture window and a
// dialog painted and read back from the server, their display lists
// against the recorder's, Japanese text through a CJK face, input through
// XTEST against the driver's injection, the CLIPBOARD selection both ways,
// WM_DELETE_WINDOW, and a grabbed hot key.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/resources/CompiledResources.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"
#include "platform/ui/Blits.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SessionDesktop.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"
#include "platform/ui/testing/UiDriver.h"
#include "platform/ui/x11/X11Display.h"

// Last: the X headers' macros (None, Bool, Status...) clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace pennaro {
namespace {

// Not white, which the buffer of a window starts with.
constexpr COLORREF kErase = RGB(250, 240, 200);
constexpr COLORREF kRed = RGB(220, 20, 30);
constexpr COLORREF kBlue = RGB(10, 40, 200);
constexpr COLORREF kGreen = RGB(0, 160, 60);
constexpr COLORREF kMagenta = RGB(200, 0, 200);
constexpr COLORREF kInk = RGB(0, 0, 0);
const std::u16string kJapanese = u"日本語の文字";

std::uint32_t Rgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

bool Near(std::uint32_t pixel, COLORREF colour, int tolerance) {
    const std::uint32_t want = Rgb(colour);
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF);
        const int b = static_cast<int>((want >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

// Pumps this thread's messages until `done` or five seconds (a failure).
bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        MSG msg;
        while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// What the server shows of an X window.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

Image Grab(Display* display, Window window) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    Image image;
    XImage* got = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!got) return image;
    image.width = attributes.width;
    image.height = attributes.height;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) image.pixels.push_back(XGetPixel(got, x, y) & 0xFFFFFF);
    XDestroyImage(got);
    return image;
}

// A command of a window in its top-level window's coordinates, with the
// area its window may draw on.
struct Placed {
    DrawCommand command;
    RECT rect;
    RECT limit;
};

RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

void Collect(HWND window, const RECT& topRect, std::vector<Placed>& out) {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT windowRect;
    GetWindowRect(window, &windowRect);
    const RECT limit = Offset(windowRect, -topRect.left, -topRect.top);
    const int dx = origin.x - topRect.left;
    const int dy = origin.y - topRect.top;
    for (const DrawCommand& c : x11::X11DisplayList(window))
        if (c.kind != DrawCommand::Clip) out.push_back({c, Offset(c.rect, dx, dy), limit});
    // Children paint after their parent.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child)) Collect(child, topRect, out);
}

bool In(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Whether the command drew the pixel: areas their inside, frames and
// focus rectangles their edge, lines (level or upright) their pixels.
bool Touches(const Placed& p, int x, int y) {
    if (!In(p.limit, x, y)) return false;
    const RECT& r = p.rect;
    switch (p.command.kind) {
        case DrawCommand::Fill:
        case DrawCommand::Rectangle:
        case DrawCommand::Text:
        case DrawCommand::Invert:
        case DrawCommand::Pattern:
            return In(r, x, y);
        case DrawCommand::Frame:
        case DrawCommand::FocusRect:
            return In(r, x, y) && (x == r.left || y == r.top || x == r.right - 1 || y == r.bottom - 1);
        case DrawCommand::Line:
            if (r.top == r.bottom) return y == r.top && x >= std::min(r.left, r.right) && x <= std::max(r.left, r.right);
            if (r.left == r.right) return x == r.left && y >= std::min(r.top, r.bottom) && y <= std::max(r.top, r.bottom);
            return false;
        default:
            return false;
    }
}

struct Checked {
    int fills = 0;
    int lines = 0;
    int texts = 0;
    int background = 0;
};

// Checks the image against the commands: each sampled pixel whose last
// command is a fill has the fill's colour, one no command drew has the
// erase colour, each line's pixels have its colour, and each text run's box
// has ink of its colour.
Checked CheckImage(const Image& image, const std::vector<Placed>& commands, COLORREF erase) {
    Checked checked;
    auto lastAt = [&](int x, int y) -> const Placed* {
        for (auto it = commands.rbegin(); it != commands.rend(); ++it)
            if (Touches(*it, x, y)) return &*it;
        return nullptr;
    };
    for (int y = 1; y < image.height; y += 3) {
        for (int x = 1; x < image.width; x += 3) {
            const Placed* last = lastAt(x, y);
            if (!last) {
                EXPECT_EQ(image.At(x, y), Rgb(erase)) << "background at " << x << "," << y;
                ++checked.background;
                continue;
            }
            const DrawCommand& c = last->command;
            // Inside a rectangle: away from its pen.
            const bool onEdge = x == last->rect.left || y == last->rect.top || x == last->rect.right - 1 ||
                                y == last->rect.bottom - 1;
            if (c.kind == DrawCommand::Fill || (c.kind == DrawCommand::Rectangle && !c.hollow && !onEdge)) {
                const COLORREF want = c.kind == DrawCommand::Fill ? c.color : c.background;
                EXPECT_EQ(image.At(x, y), Rgb(want)) << c.Describe() << " at " << x << "," << y;
                ++checked.fills;
            }
        }
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const Placed& p = commands[i];
        if (p.command.kind == DrawCommand::Line) {
            const RECT& r = p.rect;
            const int steps = std::max(std::abs(r.right - r.left), std::abs(r.bottom - r.top));
            for (int s = 0; s < steps; ++s) {
                const int x = r.left + (r.right > r.left ? s : (r.right < r.left ? -s : 0));
                const int y = r.top + (r.bottom > r.top ? s : (r.bottom < r.top ? -s : 0));
                if (!image.Inside(x, y) || lastAt(x, y) != &p) continue;
                EXPECT_EQ(image.At(x, y), Rgb(p.command.color)) << p.command.Describe() << " at " << x << "," << y;
                ++checked.lines;
            }
        }
        if (p.command.kind == DrawCommand::Text && !p.command.text.empty()) {
            int ink = 0;
            for (int y = p.rect.top; y < p.rect.bottom; ++y)
                for (int x = p.rect.left; x < p.rect.right; ++x)
                    if (image.Inside(x, y) && In(p.limit, x, y) && Near(image.At(x, y), p.command.color, 60)) ++ink;
            EXPECT_GT(ink, 0) << p.command.Describe();
            ++checked.texts;
        }
    }
    return checked;
}

// Paints the fixture: rectangles filled and framed, a line, English and
// Japanese text, a focus rectangle and a blitted bitmap.
LRESULT FixtureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProc(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    const HBRUSH red = CreateSolidBrush(kRed);
    const HBRUSH blue = CreateSolidBrush(kBlue);
    const HBRUSH green = CreateSolidBrush(kGreen);
    RECT a{10, 10, 60, 40};
    FillRect(dc, &a, red);
    RECT b{70, 10, 120, 40};
    FillRect(dc, &b, blue);
    RECT c{130, 10, 180, 40};
    FrameRect(dc, &c, green);
    const HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
    const HPEN oldPen = SelectObject(dc, pen);
    MoveToEx(dc, 10, 55, nullptr);
    LineTo(dc, 180, 55);
    MoveToEx(dc, 190, 10, nullptr);
    LineTo(dc, 190, 60);
    SelectObject(dc, oldPen);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kInk);
    LOGFONTW western;
    western.lfHeight = -16;
    std::u16string_view face = u"Arial";
    std::copy(face.begin(), face.end(), western.lfFaceName);
    const HFONT englishFont = CreateFontIndirect(&western);
    const HFONT oldFont = SelectObject(dc, englishFont);
    TextOut(dc, 10, 70, u"English text", 12);
    LOGFONTW gothic;
    gothic.lfHeight = -20;
    gothic.lfCharSet = SHIFTJIS_CHARSET;
    face = u"MS Gothic";
    std::copy(face.begin(), face.end(), gothic.lfFaceName);
    const HFONT japaneseFont = CreateFontIndirect(&gothic);
    SelectObject(dc, japaneseFont);
    TextOut(dc, 10, 100, kJapanese.c_str(), static_cast<int>(kJapanese.size()));
    SelectObject(dc, oldFont);
    RECT focus{200, 10, 260, 40};
    DrawFocusRect(dc, &focus);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 24, 16);
    const HBITMAP oldBitmap = SelectObject(memory, bitmap);
    const HBRUSH magenta = CreateSolidBrush(kMagenta);
    RECT all{0, 0, 24, 16};
    FillRect(memory, &all, magenta);
    BitBlt(dc, 200, 60, 24, 16, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldBitmap);
    DeleteDC(memory);
    DeleteObject(bitmap);
    for (HBRUSH brush : {red, blue, green, magenta}) DeleteObject(brush);
    DeleteObject(pen);
    DeleteObject(englishFont);
    DeleteObject(japaneseFont);
    EndPaint(window, &ps);
    return 0;
}

constexpr WORD kEditId = 100;
const DialogControlTemplate kDialogControls[] = {
    {u"Edit", kEditId, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 7, 7, 120, 12},
    {u"Button", IDOK, u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 7, 26, 50, 14},
    {u"Button", IDCANCEL, u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 62, 26, 50, 14},
};
const DialogTemplate kDialog = {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                                0,
                                20,
                                20,
                                140,
                                50,
                                u"Fixture",
                                u"",
                                {},
                                9,
                                400,
                                0,
                                SHIFTJIS_CHARSET,
                                u"MS UI Gothic",
                                kDialogControls,
                                std::size(kDialogControls)};

class X11DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr);
        ASSERT_TRUE(x11::UseX11Display());
        client_ = XOpenDisplay(nullptr);
        ASSERT_NE(client_, nullptr);
        WNDCLASSEX wc;
        wc.lpszClassName = u"X11Fixture";
        wc.lpfnWndProc = FixtureProc;
        eraseBrush_ = CreateSolidBrush(kErase);
        wc.hbrBackground = eraseBrush_;
        RegisterClassEx(&wc);
    }
    void TearDown() override {
        for (HWND w : made_)
            if (IsWindow(w)) DestroyWindow(w);
        UnregisterClass(u"X11Fixture", HINSTANCE{});
        DeleteObject(eraseBrush_);
        x11::CloseX11Display();
        if (client_) XCloseDisplay(client_);
    }
    HWND MakeFixture() {
        const HWND w = CreateWindowEx(0, u"X11Fixture", u"Fixture", WS_POPUP | WS_VISIBLE, 40, 30, 300, 140, HWND{},
                                      HMENU{}, {}, nullptr);
        made_.push_back(w);
        UpdateWindow(w);
        return w;
    }
    Image Shown(HWND top) {
        EXPECT_TRUE(x11::WaitUntilShown(top, 5000));
        XSync(client_, False);
        return Grab(client_, x11::XWindowOf(top));
    }
    std::vector<Placed> Commands(HWND top) {
        const RECT topRect = x11::ShownRect(top);
        std::vector<Placed> commands;
        Collect(top, topRect, commands);
        return commands;
    }
    // Presses and releases keys and buttons as a user at the server would.
    void FakeKey(KeySym keysym, bool down) {
        XTestFakeKeyEvent(client_, XKeysymToKeycode(client_, keysym), down ? True : False, 0);
    }
    void FakeClickAt(HWND window, POINT clientPoint) {
        ClientToScreen(window, &clientPoint);
        XTestFakeMotionEvent(client_, -1, clientPoint.x, clientPoint.y, 0);
        XTestFakeButtonEvent(client_, 1, True, 0);
        XTestFakeButtonEvent(client_, 1, False, 0);
        XFlush(client_);
    }

    Display* client_ = nullptr;
    HBRUSH eraseBrush_;
    std::vector<HWND> made_;
};

TEST_F(X11DisplayTest, TheFixtureAndADialogArePaintedAsTheirDisplayListsSay) {
    const HWND fixture = MakeFixture();
    const Image image = Shown(fixture);
    ASSERT_EQ(image.width, 300);
    ASSERT_EQ(image.height, 140);
    const std::vector<Placed> commands = Commands(fixture);
    ASSERT_FALSE(commands.empty());
    const Checked checked = CheckImage(image, commands, kErase);
    EXPECT_GT(checked.fills, 300);
    EXPECT_GT(checked.lines, 100);
    EXPECT_EQ(checked.texts, 2);
    EXPECT_GT(checked.background, 1000);
    // The blitted bitmap's fill came through.
    EXPECT_EQ(image.At(210, 66), Rgb(kMagenta));
    // The focus rectangle inverted the background below it on its edge.
    bool focusInk = false;
    for (int x = 200; x < 260; ++x) focusInk = focusInk || image.At(x, 10) == (~Rgb(kErase) & 0xFFFFFF);
    EXPECT_TRUE(focusInk);

    // The dialog: its face, the edit box and the buttons with their texts.
    const HWND dialog = CreateDialogIndirectParam(HINSTANCE{}, kDialog, HWND{},
                                                  [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_TRUE(dialog);
    made_.push_back(dialog);
    UpdateWindow(dialog);
    const Image dialogImage = Shown(dialog);
    const Checked dialogChecked = CheckImage(dialogImage, Commands(dialog), GetSysColor(COLOR_3DFACE));
    EXPECT_GT(dialogChecked.fills, 100);
    EXPECT_GE(dialogChecked.texts, 2);  // "OK" and "Cancel" at least
}

TEST_F(X11DisplayTest, TheDisplayListIsTheRecordersForTheSameWindow) {
    x11::CloseX11Display();
    const HWND headless = MakeFixture();
    InvalidateRect(headless, nullptr, TRUE);
    UpdateWindow(headless);
    const std::vector<DrawCommand> recorded = RecordedDisplayList(headless);
    DestroyWindow(headless);
    ASSERT_GE(recorded.size(), 10u);
    ASSERT_TRUE(x11::UseX11Display());
    const HWND shown = MakeFixture();
    Shown(shown);
    const std::vector<DrawCommand> drawn = x11::X11DisplayList(shown);
    ASSERT_EQ(drawn.size(), recorded.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(recorded[i].Describe());
        EXPECT_EQ(drawn[i].kind, recorded[i].kind);
        EXPECT_EQ(drawn[i].depth, recorded[i].depth);
        if (drawn[i].kind != DrawCommand::Text) EXPECT_EQ(drawn[i].rect, recorded[i].rect);
        else EXPECT_EQ(drawn[i].text, recorded[i].text);
    }
}

TEST_F(X11DisplayTest, JapaneseTextHasInkInEveryCharacterThroughACjkFace) {
    for (const char16_t* face : {u"MS Gothic", u"MS PGothic", u"MS UI Gothic", u"@MS Gothic"})
        EXPECT_NE(x11::MatchedFamily(face, true).find("CJK"), std::string::npos) << ConvertWideToNarrow(face, kCodePageUtf8);
    EXPECT_NE(x11::MatchedFamily(u"MS Mincho", true).find("CJK"), std::string::npos);
    const HWND fixture = MakeFixture();
    const Image image = Shown(fixture);
    const std::vector<Placed> commands = Commands(fixture);
    const Placed* japanese = nullptr;
    for (const Placed& p : commands)
        if (p.command.kind == DrawCommand::Text && p.command.text == kJapanese) japanese = &p;
    ASSERT_NE(japanese, nullptr);
    LOGFONTW font;
    font.lfHeight = japanese->command.height;
    const std::vector<LONG> widths = font_metrics::UnitWidths(font, kJapanese);
    int left = japanese->rect.left;
    for (std::size_t i = 0; i < kJapanese.size(); ++i) {
        int ink = 0;
        for (int y = japanese->rect.top; y < japanese->rect.bottom; ++y)
            for (int x = left; x < left + widths[i]; ++x)
                if (Near(image.At(x, y), kInk, 100)) ++ink;
        EXPECT_GT(ink, 5) << "character " << i;
        left += widths[i];
    }
}

TEST_F(X11DisplayTest, TextIsMeasuredWithTheFontsShown) {
    auto widths = [] {
        HDC dc = GetDC(HWND{});
        LOGFONTW arial;
        arial.lfHeight = -16;
        std::u16string_view face = u"Arial";
        std::copy(face.begin(), face.end(), arial.lfFaceName);
        const HFONT font = CreateFontIndirect(&arial);
        const HFONT old = SelectObject(dc, font);
        SIZE narrow, wide;
        GetTextExtentPoint32(dc, u"iiii", 4, &narrow);
        GetTextExtentPoint32(dc, u"WWWW", 4, &wide);
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(HWND{}, dc);
        return std::make_pair(narrow.cx, wide.cx);
    };
    // The real face is proportional; the fixed metrics make both alike.
    const auto [shownNarrow, shownWide] = widths();
    EXPECT_LT(shownNarrow * 2, shownWide);
    x11::CloseX11Display();
    const auto [fixedNarrow, fixedWide] = widths();
    EXPECT_EQ(fixedNarrow, fixedWide);
    EXPECT_EQ(fixedNarrow, 4 * 8);
}

// The dialog's run: what the edit and the OK button heard, and the text.
struct DialogRun {
    INT_PTR result = 0;
    std::u16string text;
    std::vector<std::string> heard;
};

DialogRun RunDialog(const std::function<void(HWND dialog)>& act) {
    static DialogRun* run = nullptr;
    static std::function<void(HWND)>* action = nullptr;
    static WNDPROC editProc;
    DialogRun result;
    run = &result;
    std::function<void(HWND)> actNow = act;
    action = &actNow;
    constexpr UINT kAct = WM_USER + 7;
    result.result = DialogBoxIndirectParam(
        HINSTANCE{}, kDialog, HWND{},
        [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
            if (message == WM_INITDIALOG) {
                const HWND edit = GetDlgItem(dialog, kEditId);
                editProc = GetWindowProc(edit);
                SetWindowProc(edit, [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                    if (m == WM_CHAR) run->heard.push_back("char " + std::to_string(wp));
                    if (m == WM_KEYDOWN) run->heard.push_back("keydown " + std::to_string(wp));
                    if (m == WM_LBUTTONDOWN) run->heard.push_back("press");
                    return CallWindowProc(editProc, w, m, wp, lp);
                });
                PostMessage(dialog, kAct, 0, 0);
                return TRUE;
            }
            if (message == kAct && action && *action) {
                (*action)(dialog);
                return TRUE;
            }
            if (message == WM_COMMAND && (wParam & 0xFFFF) == IDOK) {
                char16_t text[64] = {};
                GetDlgItemText(dialog, kEditId, text, 64);
                run->text = text;
                run->heard.push_back("ok");
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            return FALSE;
        },
        0);
    action = nullptr;
    run = nullptr;
    return result;
}

POINT CentreOf(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    return POINT{r.right / 2, r.bottom / 2};
}

TEST_F(X11DisplayTest, TypingAndClickingThroughTheServerEndsTheDialogAsTheDriversInputDoes) {
    const DialogRun real = RunDialog([&](HWND dialog) {
        ASSERT_TRUE(x11::WaitUntilShown(dialog, 5000));
        const HWND edit = GetDlgItem(dialog, kEditId);
        FakeClickAt(edit, CentreOf(edit));
        FakeKey(XK_Shift_L, true);
        FakeKey(XK_a, true);
        FakeKey(XK_a, false);
        FakeKey(XK_Shift_L, false);
        FakeKey(XK_b, true);
        FakeKey(XK_b, false);
        const HWND ok = GetDlgItem(dialog, IDOK);
        FakeClickAt(ok, CentreOf(ok));
    });
    EXPECT_EQ(real.result, IDOK);
    EXPECT_EQ(real.text, u"Ab");

    ui_testing::UiDriver driver;
    driver.Script().OnDialog(u"", [&](HWND dialog) {
        const HWND edit = GetDlgItem(dialog, kEditId);
        driver.Click(edit, CentreOf(edit));
        driver.TypeText(u"Ab");
        const HWND ok = GetDlgItem(dialog, IDOK);
        driver.Click(ok, CentreOf(ok));
    });
    const DialogRun injected = RunDialog({});
    EXPECT_EQ(injected.result, IDOK);
    EXPECT_EQ(injected.text, u"Ab");
    EXPECT_EQ(real.heard, injected.heard);
}

TEST_F(X11DisplayTest, TheClipboardIsTheDesktopsClipboardSelectionBothWays) {
    const HWND owner = MakeFixture();
    const Window clientWindow = XCreateSimpleWindow(client_, DefaultRootWindow(client_), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(client_, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(client_, "UTF8_STRING", False);
    const Atom property = XInternAtom(client_, "TEST_PASTE", False);
    const std::u16string copied = u"copied 日本語";
    ASSERT_TRUE(WriteClipboardText(owner, copied));
    // A request from a window that has gone: the answer fails at the
    // server, which is said and survived.
    const Window gone = XCreateSimpleWindow(client_, DefaultRootWindow(client_), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(client_, gone);
    XEvent stale{};
    stale.xselectionrequest.type = SelectionRequest;
    stale.xselectionrequest.owner = XGetSelectionOwner(client_, clipboard);
    stale.xselectionrequest.requestor = gone;
    stale.xselectionrequest.selection = clipboard;
    stale.xselectionrequest.target = utf8;
    stale.xselectionrequest.property = property;
    stale.xselectionrequest.time = CurrentTime;
    ASSERT_NE(stale.xselectionrequest.owner, 0u);
    XSendEvent(client_, stale.xselectionrequest.owner, False, NoEventMask, &stale);
    XFlush(client_);
    // A plain client pastes it.
    XConvertSelection(client_, clipboard, utf8, property, clientWindow, CurrentTime);
    XFlush(client_);
    XEvent event;
    ASSERT_TRUE(PumpUntil([&] { return XCheckTypedWindowEvent(client_, clientWindow, SelectionNotify, &event) != 0; }));
    ASSERT_EQ(event.xselection.property, property);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(client_, clientWindow, property, 0, 1024, True, AnyPropertyType, &type, &format, &count, &after,
                       &data);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(ConvertNarrowToWide(std::string(reinterpret_cast<char*>(data), count), kCodePageUtf8), copied);
    XFree(data);

    // The client copies: the suite's clipboard gets its text.
    const std::string theirs = "from the desktop \xE6\x96\x87";
    XSetSelectionOwner(client_, clipboard, clientWindow, CurrentTime);
    XFlush(client_);
    ASSERT_TRUE(PumpUntil([&] {
        while (XCheckTypedWindowEvent(client_, clientWindow, SelectionRequest, &event)) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.requestor = request.requestor;
            reply.selection = request.selection;
            reply.target = request.target;
            reply.time = request.time;
            reply.property = request.property;
            XChangeProperty(client_, request.requestor, request.property, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(theirs.data()), static_cast<int>(theirs.size()));
            XSendEvent(client_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
            XFlush(client_);
        }
        return ReadClipboardText(owner) == ConvertNarrowToWide(theirs, kCodePageUtf8);
    }));

    // A large text sent in pieces (INCR): each piece once the requestor
    // deleted the one before, an empty piece at the end.
    WriteClipboardText(owner, u"ours again");
    std::string large;
    for (int i = 0; large.size() < 50000; ++i) large += "line " + std::to_string(i) + " \xE6\x97\xA5\n";
    const Atom incr = XInternAtom(client_, "INCR", False);
    XSetSelectionOwner(client_, clipboard, clientWindow, CurrentTime);
    XFlush(client_);
    Window requestor = 0;
    Atom requested = None;
    std::size_t sent = 0;
    bool ended = false;
    ASSERT_TRUE(PumpUntil([&] {
        if (XCheckTypedWindowEvent(client_, clientWindow, SelectionRequest, &event)) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            requestor = request.requestor;
            requested = request.property;
            XSelectInput(client_, requestor, PropertyChangeMask);
            const long size = static_cast<long>(large.size());
            XChangeProperty(client_, requestor, requested, incr, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&size), 1);
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.requestor = requestor;
            reply.selection = request.selection;
            reply.target = request.target;
            reply.time = request.time;
            reply.property = requested;
            XSendEvent(client_, requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
            XFlush(client_);
        }
        while (requestor && !ended && XCheckTypedWindowEvent(client_, requestor, PropertyNotify, &event)) {
            if (event.xproperty.atom != requested || event.xproperty.state != PropertyDelete) continue;
            const std::size_t piece = std::min<std::size_t>(16000, large.size() - sent);
            XChangeProperty(client_, requestor, requested, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(large.data() + sent), static_cast<int>(piece));
            XFlush(client_);
            sent += piece;
            ended = piece == 0;
        }
        return ended && ReadClipboardText(owner) == ConvertNarrowToWide(large, kCodePageUtf8);
    }));
    EXPECT_GT(sent, 3u * 16000);
    XDestroyWindow(client_, clientWindow);
}

TEST_F(X11DisplayTest, WmDeleteWindowDeliversWmCloseAndAGrabbedHotKeyPostsWmHotKey) {
    static int closes = 0;
    static int hotKeys = 0;
    closes = hotKeys = 0;
    WNDCLASSEX wc;
    wc.lpszClassName = u"X11Closing";
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_CLOSE) {
            ++closes;
            return 0;
        }
        if (m == WM_HOTKEY) ++hotKeys;
        return DefWindowProc(w, m, wp, lp);
    };
    wc.hbrBackground = GetStockBrush(WHITE_BRUSH);
    RegisterClassEx(&wc);
    const HWND window = CreateWindowEx(0, u"X11Closing", u"Closing", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                                       100, HWND{}, HMENU{}, {}, nullptr);
    made_.push_back(window);
    UpdateWindow(window);
    ASSERT_TRUE(x11::WaitUntilShown(window, 5000));
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = x11::XWindowOf(window);
    close.xclient.message_type = XInternAtom(client_, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(client_, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(client_, close.xclient.window, False, NoEventMask, &close);
    XFlush(client_);
    EXPECT_TRUE(PumpUntil([] { return closes == 1; }));
    EXPECT_TRUE(IsWindow(window));  // the window's own answer kept it

    ASSERT_TRUE(RegisterHotKey(window, 7, MOD_CONTROL | MOD_ALT, 'H'));
    x11::FlushDisplay();
    FakeKey(XK_Control_L, true);
    FakeKey(XK_Alt_L, true);
    FakeKey(XK_h, true);
    FakeKey(XK_h, false);
    FakeKey(XK_Alt_L, false);
    FakeKey(XK_Control_L, false);
    XFlush(client_);
    EXPECT_TRUE(PumpUntil([] { return hotKeys == 1; }));
    UnregisterHotKey(window, 7);
    DestroyWindow(window);
    UnregisterClass(u"X11Closing", HINSTANCE{});
}

TEST_F(X11DisplayTest, TitleClassOwnerAndTopmostReachTheServer) {
    const HWND owner = CreateWindowEx(0, u"X11Fixture", u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                                      HWND{}, HMENU{}, {}, nullptr);
    made_.push_back(owner);
    const HWND owned = CreateWindowEx(WS_EX_TOPMOST, u"X11Fixture", u"窓 one", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30,
                                      30, 200, 100, owner, HMENU{}, {}, nullptr);
    made_.push_back(owned);
    ASSERT_TRUE(x11::WaitUntilShown(owned, 5000));
    const Window window = x11::XWindowOf(owned);
    auto property = [&](const char* name) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        std::string value;
        XGetWindowProperty(client_, window, XInternAtom(client_, name, False), 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &after, &data);
        if (data) {
            // Items of format 32 come as longs.
            value.assign(reinterpret_cast<char*>(data), count * (format == 32 ? sizeof(long) : format / 8u));
            XFree(data);
        }
        return value;
    };
    EXPECT_EQ(ConvertNarrowToWide(property("_NET_WM_NAME"), kCodePageUtf8), u"窓 one");
    SetWindowText(owned, u"renamed");
    x11::FlushDisplay();
    EXPECT_EQ(property("_NET_WM_NAME"), "renamed");
    XClassHint hint;
    ASSERT_TRUE(XGetClassHint(client_, window, &hint));
    EXPECT_STREQ(hint.res_class, "X11Fixture");
    XFree(hint.res_name);
    XFree(hint.res_class);
    Window transientFor = 0;
    ASSERT_TRUE(XGetTransientForHint(client_, window, &transientFor));
    EXPECT_EQ(transientFor, x11::XWindowOf(owner));
    const std::string state = property("_NET_WM_STATE");
    ASSERT_EQ(state.size(), sizeof(long));
    EXPECT_EQ(*reinterpret_cast<const long*>(state.data()),
              static_cast<long>(XInternAtom(client_, "_NET_WM_STATE_ABOVE", False)));
    // Hidden and shown again: unmapped, then mapped.
    ShowWindow(owned, SW_HIDE);
    x11::FlushDisplay();
    XWindowAttributes attributes;
    XGetWindowAttributes(client_, window, &attributes);
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    // Gone with its window.
    DestroyWindow(owned);
    EXPECT_EQ(x11::XWindowOf(owned), 0u);
}

TEST_F(X11DisplayTest, APlacementByTheDesktopsWindowManagerMovesAndSizesTheWindow) {
    static std::vector<std::pair<int, int>> sizes;
    sizes.clear();
    WNDCLASSEX wc;
    wc.lpszClassName = u"X11Placed";
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_SIZE) sizes.emplace_back(static_cast<int>(lp & 0xFFFF), static_cast<int>((lp >> 16) & 0xFFFF));
        return DefWindowProc(w, m, wp, lp);
    };
    wc.hbrBackground = GetStockBrush(WHITE_BRUSH);
    RegisterClassEx(&wc);
    const HWND window = CreateWindowEx(0, u"X11Placed", u"Placed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                                       100, HWND{}, HMENU{}, {}, nullptr);
    made_.push_back(window);
    ASSERT_TRUE(x11::WaitUntilShown(window, 5000));
    sizes.clear();
    // What a window manager tells of a window it framed: where its area is
    // on the screen (a synthetic event, in root coordinates).
    XEvent placed{};
    placed.xconfigure.type = ConfigureNotify;
    placed.xconfigure.send_event = True;
    placed.xconfigure.event = placed.xconfigure.window = x11::XWindowOf(window);
    placed.xconfigure.x = 150;
    placed.xconfigure.y = 120;
    placed.xconfigure.width = 320;
    placed.xconfigure.height = 180;
    XSendEvent(client_, placed.xconfigure.window, False, StructureNotifyMask, &placed);
    XFlush(client_);
    EXPECT_TRUE(PumpUntil([] { return !sizes.empty(); }));
    EXPECT_EQ(x11::ShownRect(window), (RECT{150, 120, 470, 300}));
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes.front(), (std::pair<int, int>{320, 180}));
    DestroyWindow(window);
    UnregisterClass(u"X11Placed", HINSTANCE{});
}

}  // namespace
}  // namespace pennaro
