#include "platform/ui/x11/X11Display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>

#include "platform/sync/MessageQueue.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SessionDesktop.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/DesktopChannel.h"
#include "platform/ui/detail/HotKeyTable.h"
#include "platform/ui/detail/InputState.h"
#include "platform/ui/x11/X11Fonts.h"
#include "platform/ui/x11/X11Keys.h"

// Last: the X headers' macros (None, Bool, Status...) clash with names above.
#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

namespace pennaro::x11 {
namespace {

constexpr UINT kXEventMessage = WM_USER + 0x58;
constexpr UINT kRightButtonDoubleClick = 0x0206;  // WM_RBUTTONDBLCLK
constexpr char16_t kEventClass[] = u"PennaroX11Events";
constexpr unsigned long kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;

std::string Utf8(std::u16string_view text) { return ConvertWideToNarrow(std::u16string(text), kCodePageUtf8); }
std::u16string Wide(const std::string& text) { return ConvertNarrowToWide(text, kCodePageUtf8); }

unsigned long PixelOf(COLORREF color) {
    return (static_cast<unsigned long>(color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

bool IsTopLevel(HWND window) {
    return window && window != GetDesktopWindow() && GetAncestor(window, GA_ROOT) == window &&
           ui_detail::IsWindowOfThisProcess(window);
}

// Whether the desktop's window manager frames the window (it has a
// caption): then the X window is its client area and the manager draws the
// title; other top-level windows are shown whole, as the layer places them.
bool Framed(HWND topLevel) {
    return (static_cast<DWORD>(GetWindowLong(topLevel, GWL_STYLE)) & WS_CAPTION) == WS_CAPTION;
}

}  // namespace

RECT ShownRect(HWND topLevel) {
    RECT r;
    if (!Framed(topLevel)) {
        GetWindowRect(topLevel, &r);
        return r;
    }
    GetClientRect(topLevel, &r);
    POINT origin{0, 0};
    ClientToScreen(topLevel, &origin);
    return RECT{origin.x, origin.y, origin.x + r.right, origin.y + r.bottom};
}

namespace {

// One top-level window as the server shows it.
struct Mirror {
    Window window = 0;
    Pixmap buffer = 0;
    XftDraw* draw = nullptr;
    XIC inputContext = nullptr;
    int width = 0;
    int height = 0;
    bool mapped = false;
    bool exposed = false;  // shown by the server since it was mapped
};

// What the reader thread posts: the event, and for a key press the text
// the input method committed.
struct PostedEvent {
    XEvent event;
    std::string text;
    unsigned long keysym = 0;
};

class X11BackEnd : public DrawingBackEnd, public DisplayLink, public font_metrics::FontMetricsSource {
public:
    explicit X11BackEnd(Display* display);
    ~X11BackEnd() override;

    bool Start();

    // DrawingBackEnd.
    void PaintBegins(HWND window) override;
    void Draw(HWND window, const DrawCommand& command) override;
    // DisplayLink.
    void WindowShown(HWND window, bool shown) override;
    void WindowPlaced(HWND window) override;
    void WindowRetitled(HWND window) override;
    void WindowGone(HWND window) override;
    void ErasingBackground(HWND window, const RECT& area) override;
    void HotKeysChanged() override;
    void ClipboardChanged() override;
    void CursorChanged(HCURSOR cursor) override;
    // FontMetricsSource: what Xft measures.
    LONG CharWidth(const LOGFONTW& font, char32_t character) override;
    TEXTMETRIC Metrics(const LOGFONTW& font) override;

    std::vector<DrawCommand> ListOf(HWND window);
    unsigned long XWindowOf(HWND window);
    bool Exposed(HWND window);
    Display* Connection() const { return display_; }
    void Flush();
    // On the owning thread: one event the reader posted.
    void Handle(const PostedEvent& posted);

private:
    void ReadEvents();
    Mirror* MirrorOfLocked(HWND topLevel, bool create);
    void CreateMirrorLocked(HWND topLevel, Mirror& mirror);
    void DestroyMirrorLocked(Mirror& mirror);
    void SetTitleLocked(HWND topLevel, const Mirror& mirror);
    void ResizeBufferLocked(Mirror& mirror, int width, int height);
    void RenderLocked(HWND window, const DrawCommand& command);
    void DrawTextLocked(Mirror& mirror, GC gc, const DrawCommand& command, int dx, int dy);
    void ShowLocked(const Mirror& mirror, int x, int y, int width, int height);
    HWND WindowOfXLocked(Window window) const;
    LONG WidthLocked(const LOGFONTW& font, char32_t character);  // under fontLock_
    void KeyEvent(const PostedEvent& posted, bool down);
    void MouseEvent(const XEvent& event);
    void AnswerSelectionRequest(const XSelectionRequestEvent& request);
    void TakeSelectionText();
    void TakeSelectionPiece();
    void StoreSelectionText(const std::string& text);

    Display* display_;
    HWND events_;
    // Every Xlib call, and the tables below; recursive, as asking the layer
    // about a window may run its procedure, which may draw.
    std::recursive_mutex lock_;
    std::map<std::uint64_t, Mirror> mirrors_;
    std::map<std::uint64_t, std::vector<DrawCommand>> lists_;
    std::map<std::uint64_t, RECT> clips_;  // per window, in its client coordinates
    // The fonts and what they measured; taken after lock_ when both are
    // (measuring takes it alone, from whatever lock the caller holds).
    std::mutex fontLock_;
    XftFontCache fonts_;
    std::map<std::tuple<std::u16string, LONG, LONG, bool, char32_t>, LONG> widths_;
    XIM inputMethod_ = nullptr;
    Window helper_ = 0;  // owns the CLIPBOARD selection
    std::vector<std::pair<int, unsigned int>> grabs_;
    Cursor cursor_ = 0;
    Atom protocols_, deleteWindow_, netWmName_, utf8_, netWmState_, netWmStateAbove_, clipboard_, targets_,
        property_, incr_;
    // A text another program sends in pieces (INCR), as far as it came.
    bool receiving_ = false;
    std::string received_;
    bool fromServer_ = false;      // a change the server made: not sent back to it
    bool fromSelection_ = false;   // the clipboard is being filled from the selection
    // The last button press, for double clicks on the real clock.
    unsigned int lastButton_ = 0;
    Time lastPressTime_ = 0;
    int lastX_ = 0, lastY_ = 0;
    bool pressWasDouble_ = false;
    int wakePipe_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

// An error the server reports (a window that went, a request too large) is
// said on standard error; the default handler would end the program.
int ReportXError(Display* display, XErrorEvent* error) {
    char text[128] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "pennaro: X error: %s (request %d)\n", text, static_cast<int>(error->request_code));
    return 0;
}

X11BackEnd* gBackEnd = nullptr;
std::mutex gBackEndLock;
// The process's one connection, kept open once made (a back end closed and
// made again reuses it: the X libraries keep state per connection).
Display* gConnection = nullptr;
std::string gConnectionName;

LRESULT EventWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kXEventMessage) {
        std::unique_ptr<PostedEvent> posted(reinterpret_cast<PostedEvent*>(lParam));
        if (gBackEnd && posted) gBackEnd->Handle(*posted);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

X11BackEnd::X11BackEnd(Display* display) : display_(display), fonts_(display) {
    protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    netWmState_ = XInternAtom(display_, "_NET_WM_STATE", False);
    netWmStateAbove_ = XInternAtom(display_, "_NET_WM_STATE_ABOVE", False);
    clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
    targets_ = XInternAtom(display_, "TARGETS", False);
    property_ = XInternAtom(display_, "PENNARO_SELECTION", False);
    incr_ = XInternAtom(display_, "INCR", False);
}

bool X11BackEnd::Start() {
    WNDCLASSEX wc;
    wc.lpszClassName = kEventClass;
    wc.lpfnWndProc = EventWindowProc;
    RegisterClassEx(&wc);
    events_ = CreateWindowEx(0, kEventClass, u"", WS_POPUP, 0, 0, 0, 0, HWND{}, HMENU{}, {}, nullptr);
    if (!events_) return false;
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!XSupportsLocale() || !XSetLocaleModifiers("")) std::fprintf(stderr, "pennaro: no X input method locale\n");
    inputMethod_ = XOpenIM(display_, nullptr, nullptr, nullptr);
    const Window root = DefaultRootWindow(display_);
    helper_ = XCreateSimpleWindow(display_, root, -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(display_, helper_, PropertyChangeMask);
    // The desktop's clipboard as it is now.
    if (XGetSelectionOwner(display_, clipboard_) != None)
        XConvertSelection(display_, clipboard_, utf8_, property_, helper_, CurrentTime);
    XFlush(display_);
    reader_ = std::thread([this] { ReadEvents(); });
    return true;
}

X11BackEnd::~X11BackEnd() {
    stop_ = true;
    if (wakePipe_[1] >= 0) (void)!write(wakePipe_[1], "x", 1);
    if (reader_.joinable()) reader_.join();
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        for (auto& [handle, mirror] : mirrors_) DestroyMirrorLocked(mirror);
        mirrors_.clear();
        for (const auto& [code, mods] : grabs_) XUngrabKey(display_, code, mods, DefaultRootWindow(display_));
        if (helper_) XDestroyWindow(display_, helper_);
        if (cursor_) XFreeCursor(display_, cursor_);
        if (inputMethod_) XCloseIM(inputMethod_);
    }
    if (events_) {
        // Events posted and not handled yet go with the window.
        MSG msg;
        while (PeekMessage(&msg, events_, kXEventMessage, kXEventMessage, PM_REMOVE))
            delete reinterpret_cast<PostedEvent*>(msg.lParam);
        DestroyWindow(events_);
    }
    UnregisterClass(kEventClass, HINSTANCE{});
    for (int fd : wakePipe_)
        if (fd >= 0) close(fd);
}

void X11BackEnd::ReadEvents() {
    while (!stop_) {
        {
            std::lock_guard<std::recursive_mutex> guard(lock_);
            while (XPending(display_) > 0) {
                auto posted = std::make_unique<PostedEvent>();
                XNextEvent(display_, &posted->event);
                if (XFilterEvent(&posted->event, None)) continue;  // the input method took it
                if (posted->event.type == KeyPress) {
                    posted->keysym = XLookupKeysym(&posted->event.xkey, 0);
                    char text[64];
                    KeySym ignored;
                    int length = 0;
                    XIC context = nullptr;
                    for (const auto& [handle, mirror] : mirrors_)
                        if (mirror.window == posted->event.xkey.window) context = mirror.inputContext;
                    if (context) {
                        Status status;
                        length = Xutf8LookupString(context, &posted->event.xkey, text, sizeof text, &ignored,
                                                   &status);
                        if (status != XLookupChars && status != XLookupBoth) length = 0;
                    } else {
                        length = XLookupString(&posted->event.xkey, text, sizeof text, &ignored, nullptr);
                    }
                    if (length > 0) posted->text.assign(text, static_cast<std::size_t>(length));
                } else if (posted->event.type == KeyRelease) {
                    posted->keysym = XLookupKeysym(&posted->event.xkey, 0);
                }
                PostMessage(events_, kXEventMessage, 0, reinterpret_cast<LPARAM>(posted.release()));
            }
        }
        pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        // Drawing threads read replies, which may queue events the poll
        // does not see: look again now and then.
        poll(fds, 2, 20);
        if (fds[1].revents & POLLIN) {
            char drained[16];
            while (read(wakePipe_[0], drained, sizeof drained) > 0) {
            }
        }
    }
}

// Windows.

HWND X11BackEnd::WindowOfXLocked(Window window) const {
    for (const auto& [handle, mirror] : mirrors_)
        if (mirror.window == window) return HWND{handle};
    return HWND{};
}

Mirror* X11BackEnd::MirrorOfLocked(HWND topLevel, bool create) {
    auto it = mirrors_.find(topLevel.Value());
    if (it != mirrors_.end()) return &it->second;
    if (!create) return nullptr;
    Mirror& mirror = mirrors_[topLevel.Value()];
    CreateMirrorLocked(topLevel, mirror);
    return &mirror;
}

void X11BackEnd::CreateMirrorLocked(HWND topLevel, Mirror& mirror) {
    const RECT r = ShownRect(topLevel);
    const int width = std::max<int>(1, r.right - r.left);
    const int height = std::max<int>(1, r.bottom - r.top);
    const DWORD style = static_cast<DWORD>(GetWindowLong(topLevel, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLong(topLevel, GWL_EXSTYLE));
    XSetWindowAttributes attributes;
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    // Menus, drop-down lists and tool tips are placed by the layer, not by
    // the desktop's window manager.
    attributes.override_redirect = (style & WS_POPUP) && !Framed(topLevel) ? True : False;
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | StructureNotifyMask | FocusChangeMask;
    const Window root = DefaultRootWindow(display_);
    mirror.window = XCreateWindow(display_, root, r.left, r.top, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWBackPixmap | CWBitGravity | CWOverrideRedirect | CWEventMask, &attributes);
    XSetWMProtocols(display_, mirror.window, &deleteWindow_, 1);
    char16_t className[128] = {};
    GetClassName(topLevel, className, 128);
    std::string resourceClass = Utf8(className);
    std::string resourceName = program_invocation_short_name ? program_invocation_short_name : "pennaro";
    XClassHint hint;
    hint.res_name = resourceName.data();
    hint.res_class = resourceClass.data();
    XSetClassHint(display_, mirror.window, &hint);
    const HWND owner = GetWindow(topLevel, GW_OWNER);
    if (owner) {
        if (auto it = mirrors_.find(owner.Value()); it != mirrors_.end())
            XSetTransientForHint(display_, mirror.window, it->second.window);
    }
    if (exStyle & WS_EX_TOPMOST)
        XChangeProperty(display_, mirror.window, netWmState_, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&netWmStateAbove_), 1);
    XSizeHints sizeHints;
    sizeHints.flags = PPosition | PSize;
    sizeHints.x = r.left;
    sizeHints.y = r.top;
    sizeHints.width = width;
    sizeHints.height = height;
    XSetWMNormalHints(display_, mirror.window, &sizeHints);
    if (cursor_) XDefineCursor(display_, mirror.window, cursor_);
    SetTitleLocked(topLevel, mirror);
    if (inputMethod_)
        mirror.inputContext = XCreateIC(inputMethod_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                        XNClientWindow, mirror.window, XNFocusWindow, mirror.window, nullptr);
    ResizeBufferLocked(mirror, width, height);
}

void X11BackEnd::ResizeBufferLocked(Mirror& mirror, int width, int height) {
    const int screen = DefaultScreen(display_);
    const Pixmap buffer = XCreatePixmap(display_, mirror.window, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height),
                                        static_cast<unsigned>(DefaultDepth(display_, screen)));
    GC gc = XCreateGC(display_, buffer, 0, nullptr);
    XSetForeground(display_, gc, WhitePixel(display_, screen));
    XFillRectangle(display_, buffer, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (mirror.buffer) {
        XCopyArea(display_, mirror.buffer, buffer, gc, 0, 0, static_cast<unsigned>(std::min(width, mirror.width)),
                  static_cast<unsigned>(std::min(height, mirror.height)), 0, 0);
        XftDrawDestroy(mirror.draw);
        XFreePixmap(display_, mirror.buffer);
    }
    XFreeGC(display_, gc);
    mirror.buffer = buffer;
    mirror.width = width;
    mirror.height = height;
    mirror.draw = XftDrawCreate(display_, buffer, DefaultVisual(display_, screen), DefaultColormap(display_, screen));
}

void X11BackEnd::DestroyMirrorLocked(Mirror& mirror) {
    if (mirror.inputContext) XDestroyIC(mirror.inputContext);
    if (mirror.draw) XftDrawDestroy(mirror.draw);
    if (mirror.buffer) XFreePixmap(display_, mirror.buffer);
    if (mirror.window) XDestroyWindow(display_, mirror.window);
    XFlush(display_);
    mirror = Mirror{};
}

void X11BackEnd::SetTitleLocked(HWND topLevel, const Mirror& mirror) {
    char16_t title[512] = {};
    GetWindowText(topLevel, title, 512);
    const std::string utf8 = Utf8(title);
    XChangeProperty(display_, mirror.window, netWmName_, utf8_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    XStoreName(display_, mirror.window, utf8.c_str());
}

void X11BackEnd::WindowShown(HWND window, bool shown) {
    if (!IsTopLevel(window)) return;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    Mirror* mirror = MirrorOfLocked(window, shown);
    if (!mirror) return;
    if (shown && !mirror->mapped) {
        XMapRaised(display_, mirror->window);
        mirror->mapped = true;
    } else if (!shown && mirror->mapped) {
        XUnmapWindow(display_, mirror->window);
        mirror->mapped = false;
        mirror->exposed = false;
    }
    const DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
    if (shown && (style & WS_MINIMIZE)) XIconifyWindow(display_, mirror->window, DefaultScreen(display_));
    XFlush(display_);
}

void X11BackEnd::WindowPlaced(HWND window) {
    if (!IsTopLevel(window) || fromServer_) return;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    Mirror* mirror = MirrorOfLocked(window, false);
    if (!mirror) return;
    const RECT r = ShownRect(window);
    const int width = std::max<int>(1, r.right - r.left);
    const int height = std::max<int>(1, r.bottom - r.top);
    XMoveResizeWindow(display_, mirror->window, r.left, r.top, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    if (width != mirror->width || height != mirror->height) ResizeBufferLocked(*mirror, width, height);
    XFlush(display_);
}

void X11BackEnd::WindowRetitled(HWND window) {
    if (!IsTopLevel(window)) return;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (Mirror* mirror = MirrorOfLocked(window, false)) {
        SetTitleLocked(window, *mirror);
        XFlush(display_);
    }
}

void X11BackEnd::WindowGone(HWND window) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    lists_.erase(window.Value());
    clips_.erase(window.Value());
    auto it = mirrors_.find(window.Value());
    if (it == mirrors_.end()) return;
    DestroyMirrorLocked(it->second);
    mirrors_.erase(it);
}

void X11BackEnd::ErasingBackground(HWND window, const RECT& area) {
    const HBRUSH brush{static_cast<std::uint64_t>(GetClassLongPtr(window, GCLP_HBRBACKGROUND))};
    COLORREF color = 0;
    bool hollow = true;
    if (!brush || !DescribeBrush(brush, color, hollow) || hollow) return;
    DrawCommand fill;
    fill.kind = DrawCommand::Fill;
    fill.rect = area;
    fill.color = color;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    RenderLocked(window, fill);
}

void X11BackEnd::CursorChanged(HCURSOR cursor) {
    unsigned int shape = XC_left_ptr;
    if (cursor == LoadCursor(HINSTANCE{}, IDC_IBEAM)) shape = XC_xterm;
    else if (cursor == LoadCursor(HINSTANCE{}, IDC_WAIT)) shape = XC_watch;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (cursor_) XFreeCursor(display_, cursor_);
    cursor_ = XCreateFontCursor(display_, shape);
    for (const auto& [handle, mirror] : mirrors_) XDefineCursor(display_, mirror.window, cursor_);
    XFlush(display_);
}

// Drawing.

void X11BackEnd::PaintBegins(HWND window) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    lists_[window.Value()].clear();
    clips_.erase(window.Value());
}

void X11BackEnd::Draw(HWND window, const DrawCommand& command) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    lists_[window.Value()].push_back(command);
    if (command.kind == DrawCommand::Clip) {
        if (command.rect.right > command.rect.left) clips_[window.Value()] = command.rect;
        else clips_.erase(window.Value());
        return;
    }
    RenderLocked(window, command);
}

void X11BackEnd::ShowLocked(const Mirror& mirror, int x, int y, int width, int height) {
    if (!mirror.mapped || width <= 0 || height <= 0) return;
    GC gc = XCreateGC(display_, mirror.window, 0, nullptr);
    XCopyArea(display_, mirror.buffer, mirror.window, gc, x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height), x, y);
    XFreeGC(display_, gc);
}

void X11BackEnd::RenderLocked(HWND window, const DrawCommand& command) {
    const HWND top = GetAncestor(window, GA_ROOT);
    if (!IsTopLevel(top) || !IsWindowVisible(top)) return;
    Mirror* mirror = MirrorOfLocked(top, true);
    if (!mirror->mapped) {
        XMapRaised(display_, mirror->window);
        mirror->mapped = true;
    }
    // The window's client origin within its top-level window's rectangle.
    const RECT topRect = ShownRect(top);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int dx = origin.x - topRect.left;
    const int dy = origin.y - topRect.top;
    // Clipped to the window's rectangle (a window context draws its frame
    // outside the client area), to what the X window shows, and to the clip
    // the context recorded.
    RECT whole;
    GetWindowRect(window, &whole);
    RECT area{whole.left - origin.x, whole.top - origin.y, whole.right - origin.x, whole.bottom - origin.y};
    area.left = std::max<LONG>(area.left, -dx);
    area.top = std::max<LONG>(area.top, -dy);
    area.right = std::min<LONG>(area.right, mirror->width - dx);
    area.bottom = std::min<LONG>(area.bottom, mirror->height - dy);
    if (auto clip = clips_.find(window.Value()); clip != clips_.end()) {
        area.left = std::max(area.left, clip->second.left);
        area.top = std::max(area.top, clip->second.top);
        area.right = std::min(area.right, clip->second.right);
        area.bottom = std::min(area.bottom, clip->second.bottom);
    }
    if (area.right <= area.left || area.bottom <= area.top) return;
    XRectangle clipRect{static_cast<short>(area.left + dx), static_cast<short>(area.top + dy),
                        static_cast<unsigned short>(area.right - area.left),
                        static_cast<unsigned short>(area.bottom - area.top)};
    GC gc = XCreateGC(display_, mirror->buffer, 0, nullptr);
    XSetClipRectangles(display_, gc, 0, 0, &clipRect, 1, Unsorted);
    const RECT& r = command.rect;
    const int left = std::min(r.left, r.right) + dx;
    const int top2 = std::min(r.top, r.bottom) + dy;
    const auto width = static_cast<unsigned>(std::abs(r.right - r.left));
    const auto height = static_cast<unsigned>(std::abs(r.bottom - r.top));
    switch (command.kind) {
        case DrawCommand::Fill:
            XSetForeground(display_, gc, PixelOf(command.color));
            XFillRectangle(display_, mirror->buffer, gc, left, top2, width, height);
            break;
        case DrawCommand::Frame:
            if (width > 0 && height > 0) {
                XSetForeground(display_, gc, PixelOf(command.color));
                XDrawRectangle(display_, mirror->buffer, gc, left, top2, width - 1, height - 1);
            }
            break;
        case DrawCommand::Rectangle:
            if (!command.hollow) {
                XSetForeground(display_, gc, PixelOf(command.background));
                XFillRectangle(display_, mirror->buffer, gc, left, top2, width, height);
            }
            if (width > 0 && height > 0) {
                XSetForeground(display_, gc, PixelOf(command.color));
                XDrawRectangle(display_, mirror->buffer, gc, left, top2, width - 1, height - 1);
            }
            break;
        case DrawCommand::Line:
            XSetForeground(display_, gc, PixelOf(command.color));
            XDrawLine(display_, mirror->buffer, gc, r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
            break;
        case DrawCommand::Invert:
            XSetFunction(display_, gc, GXinvert);
            XFillRectangle(display_, mirror->buffer, gc, left, top2, width, height);
            break;
        case DrawCommand::FocusRect:
            if (width > 0 && height > 0) {
                // Dotted, inverting what is under it, as focus rectangles are.
                XSetFunction(display_, gc, GXinvert);
                XSetLineAttributes(display_, gc, 0, LineOnOffDash, CapButt, JoinMiter);
                const char dashes[] = {1, 1};
                XSetDashes(display_, gc, 0, dashes, 2);
                XDrawRectangle(display_, mirror->buffer, gc, left, top2, width - 1, height - 1);
            }
            break;
        case DrawCommand::Text:
            DrawTextLocked(*mirror, gc, command, dx, dy);
            break;
        case DrawCommand::Pattern:
            XSetForeground(display_, gc, PixelOf(command.color));
            XFillRectangle(display_, mirror->buffer, gc, left, top2, width, height);
            break;
        case DrawCommand::Blit:
        case DrawCommand::Icon:
        case DrawCommand::Image:
        case DrawCommand::Clip:
            // A blit's source is drawn by the commands composed after it;
            // icons and images are kept as records only.
            break;
    }
    XFreeGC(display_, gc);
    ShowLocked(*mirror, clipRect.x, clipRect.y, clipRect.width, clipRect.height);
    XFlush(display_);
}

void X11BackEnd::DrawTextLocked(Mirror& mirror, GC gc, const DrawCommand& command, int dx, int dy) {
    LOGFONTW font;
    const std::size_t faceLength = std::min<std::size_t>(command.face.size(), LF_FACESIZE - 1);
    std::copy_n(command.face.begin(), faceLength, font.lfFaceName);
    font.lfHeight = command.height;
    font.lfWeight = command.weight;
    font.lfItalic = command.italic ? 1 : 0;
    const RECT& r = command.rect;
    if (!command.transparent) {
        XSetForeground(display_, gc, PixelOf(command.background));
        XFillRectangle(display_, mirror.buffer, gc, r.left + dx, r.top + dy,
                       static_cast<unsigned>(std::max<LONG>(0, r.right - r.left)),
                       static_cast<unsigned>(std::max<LONG>(0, r.bottom - r.top)));
    }
    std::lock_guard fontGuard(fontLock_);
    XftFont* primary = fonts_.FontFor(font);
    XftFont* japanese = fonts_.JapaneseFontFor(font);
    if (!primary && !japanese) return;
    XRenderColor renderColor;
    renderColor.red = static_cast<unsigned short>((command.color & 0xFF) * 0x101);
    renderColor.green = static_cast<unsigned short>(((command.color >> 8) & 0xFF) * 0x101);
    renderColor.blue = static_cast<unsigned short>(((command.color >> 16) & 0xFF) * 0x101);
    renderColor.alpha = 0xFFFF;
    const int screen = DefaultScreen(display_);
    XftColor color;
    XftColorAllocValue(display_, DefaultVisual(display_, screen), DefaultColormap(display_, screen), &renderColor,
                       &color);
    // Each character where the layout put it (the layer's metrics), so the
    // caret and selection match what is shown; on the layout's baseline.
    XRectangle clips[1];
    const int baseline = r.top + dy + (primary ? primary->ascent : japanese->ascent);
    std::vector<LONG> widths;
    for (std::size_t i = 0; i < command.text.size(); ++i) {
        char32_t c = command.text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < command.text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (command.text[i + 1] - 0xDC00);
        widths.push_back(WidthLocked(font, c));
        if (c >= 0x10000) widths.push_back(0), ++i;
    }
    clips[0] = XRectangle{static_cast<short>(r.left + dx), static_cast<short>(r.top + dy),
                          static_cast<unsigned short>(std::max<LONG>(0, r.right - r.left)),
                          static_cast<unsigned short>(std::max<LONG>(0, r.bottom - r.top))};
    XftDrawSetClipRectangles(mirror.draw, 0, 0, clips, 1);
    int x = r.left + dx;
    for (std::size_t i = 0; i < command.text.size(); ++i) {
        char32_t c = command.text[i];
        std::size_t units = 1;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < command.text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (command.text[i + 1] - 0xDC00);
            units = 2;
        }
        XftFont* use = primary && XftCharExists(display_, primary, static_cast<FcChar32>(c)) ? primary : japanese;
        if (use && c > 0x20) {
            const auto ucs = static_cast<FcChar32>(c);
            XftDrawString32(mirror.draw, &color, use, x, baseline, &ucs, 1);
        }
        x += widths[i];
        i += units - 1;
    }
    XftDrawSetClip(mirror.draw, nullptr);
    XftColorFree(display_, DefaultVisual(display_, screen), DefaultColormap(display_, screen), &color);
}

// Fonts.

LONG X11BackEnd::WidthLocked(const LOGFONTW& font, char32_t c) {
    const auto key = std::make_tuple(std::u16string(font.lfFaceName), font_metrics::EmSize(font), font.lfWeight,
                                     font.lfItalic != 0, c);
    if (auto it = widths_.find(key); it != widths_.end()) return it->second;
    XftFont* primary = fonts_.FontFor(font);
    XftFont* use = primary && XftCharExists(display_, primary, static_cast<FcChar32>(c)) ? primary
                                                                                        : fonts_.JapaneseFontFor(font);
    LONG width = 0;
    if (use) {
        XGlyphInfo glyph;
        const auto ucs = static_cast<FcChar32>(c);
        XftTextExtents32(display_, use, &ucs, 1, &glyph);
        width = glyph.xOff;
    }
    widths_[key] = width;
    return width;
}

LONG X11BackEnd::CharWidth(const LOGFONTW& font, char32_t c) {
    std::lock_guard fontGuard(fontLock_);
    return WidthLocked(font, c);
}

TEXTMETRIC X11BackEnd::Metrics(const LOGFONTW& font) {
    std::lock_guard fontGuard(fontLock_);
    TEXTMETRIC m;
    XftFont* primary = fonts_.FontFor(font);
    if (!primary) primary = fonts_.JapaneseFontFor(font);
    const LONG em = font_metrics::EmSize(font);
    m.tmAscent = primary ? primary->ascent : em;
    m.tmDescent = primary ? primary->descent : (em + 4) / 5;
    m.tmHeight = m.tmAscent + m.tmDescent;
    m.tmInternalLeading = std::max<LONG>(0, m.tmHeight - em);
    m.tmAveCharWidth = WidthLocked(font, u'x');
    m.tmMaxCharWidth = primary ? primary->max_advance_width : em;
    m.tmWeight = font.lfWeight ? font.lfWeight : FW_NORMAL;
    m.tmItalic = font.lfItalic;
    m.tmUnderlined = font.lfUnderline;
    m.tmStruckOut = font.lfStrikeOut;
    m.tmPitchAndFamily = font.lfPitchAndFamily;
    m.tmCharSet = font.lfCharSet;
    return m;
}

std::vector<DrawCommand> X11BackEnd::ListOf(HWND window) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = lists_.find(window.Value());
    return it == lists_.end() ? std::vector<DrawCommand>{} : it->second;
}

bool X11BackEnd::Exposed(HWND window) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = mirrors_.find(window.Value());
    return it != mirrors_.end() && it->second.exposed;
}

unsigned long X11BackEnd::XWindowOf(HWND window) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = mirrors_.find(window.Value());
    return it == mirrors_.end() ? 0 : it->second.window;
}

void X11BackEnd::Flush() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    XSync(display_, False);
}

// Input and the desktop's events, on the owning thread.

void X11BackEnd::Handle(const PostedEvent& posted) {
    const XEvent& event = posted.event;
    HWND window;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        window = WindowOfXLocked(event.xany.window);
    }
    switch (event.type) {
        case Expose: {
            bool first = false;
            {
                std::lock_guard<std::recursive_mutex> guard(lock_);
                if (Mirror* mirror = MirrorOfLocked(window, false)) {
                    first = !mirror->exposed && mirror->mapped;
                    mirror->exposed = mirror->mapped;
                    ShowLocked(*mirror, event.xexpose.x, event.xexpose.y, event.xexpose.width,
                               event.xexpose.height);
                    XFlush(display_);
                }
            }
            // Shown for the first time: the window and its children paint
            // into the buffer (as the layer's own invalidation makes them).
            if (first) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
            break;
        }
        case ConfigureNotify: {
            if (!window) break;
            const RECT r = ShownRect(window);
            int x = event.xconfigure.x;
            int y = event.xconfigure.y;
            if (!event.xconfigure.send_event) {
                // Reparented by a window manager: the position is relative
                // to its frame; ask where the window is on the screen.
                std::lock_guard<std::recursive_mutex> guard(lock_);
                Window child;
                XTranslateCoordinates(display_, event.xconfigure.window, DefaultRootWindow(display_), 0, 0, &x, &y,
                                      &child);
            }
            if (x != r.left || y != r.top || event.xconfigure.width != r.right - r.left ||
                event.xconfigure.height != r.bottom - r.top) {
                // The layer's rectangle keeps its frame around the area shown.
                RECT whole;
                GetWindowRect(window, &whole);
                const int left = x - (r.left - whole.left);
                const int top = y - (r.top - whole.top);
                const int width = event.xconfigure.width + (whole.right - whole.left) - (r.right - r.left);
                const int height = event.xconfigure.height + (whole.bottom - whole.top) - (r.bottom - r.top);
                fromServer_ = true;
                SetWindowPos(window, HWND{}, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
                fromServer_ = false;
                std::lock_guard<std::recursive_mutex> guard(lock_);
                if (Mirror* mirror = MirrorOfLocked(window, false);
                    mirror && (mirror->width != event.xconfigure.width || mirror->height != event.xconfigure.height))
                    ResizeBufferLocked(*mirror, event.xconfigure.width, event.xconfigure.height);
            }
            break;
        }
        case ClientMessage:
            if (window && event.xclient.message_type == protocols_ &&
                static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_)
                PostMessage(window, WM_CLOSE, 0, 0);
            break;
        case FocusIn:
            if (window && IsWindowEnabled(window) && GetActiveWindow() != window) SetActiveWindow(window);
            {
                std::lock_guard<std::recursive_mutex> guard(lock_);
                if (Mirror* mirror = MirrorOfLocked(window, false); mirror && mirror->inputContext)
                    XSetICFocus(mirror->inputContext);
            }
            break;
        case FocusOut: {
            std::lock_guard<std::recursive_mutex> guard(lock_);
            if (Mirror* mirror = MirrorOfLocked(window, false); mirror && mirror->inputContext)
                XUnsetICFocus(mirror->inputContext);
            break;
        }
        case KeyPress:
        case KeyRelease:
            KeyEvent(posted, event.type == KeyPress);
            break;
        case ButtonPress:
        case ButtonRelease:
        case MotionNotify:
            if (window) MouseEvent(event);
            break;
        case SelectionRequest:
            AnswerSelectionRequest(event.xselectionrequest);
            break;
        case SelectionClear:
            // Another program copied: take its text for the suite's clipboard.
            if (event.xselectionclear.selection == clipboard_) {
                std::lock_guard<std::recursive_mutex> guard(lock_);
                XConvertSelection(display_, clipboard_, utf8_, property_, helper_, CurrentTime);
                XFlush(display_);
            }
            break;
        case SelectionNotify:
            if (event.xselection.selection == clipboard_ && event.xselection.property != None) TakeSelectionText();
            break;
        case PropertyNotify:
            if (receiving_ && event.xproperty.window == helper_ && event.xproperty.atom == property_ &&
                event.xproperty.state == PropertyNewValue)
                TakeSelectionPiece();
            break;
        default:
            break;
    }
}

void X11BackEnd::KeyEvent(const PostedEvent& posted, bool down) {
    const XKeyEvent& key = posted.event.xkey;
    const UINT virtualKey = VirtualKeyOfKeysym(posted.keysym);
    const Window root = DefaultRootWindow(display_);
    if (key.window == root) {
        // A grabbed hot key.
        if (down && virtualKey) ui_detail::FireHotKey(HotKeyModifiersOfState(key.state), virtualKey);
        return;
    }
    if (virtualKey) {
        ui_detail::InjectKey(down ? WM_KEYDOWN : WM_KEYUP, virtualKey, 0);
        return;
    }
    // What an input method committed, or a key with no virtual key of its
    // own: its characters.
    if (!down) return;
    for (char16_t unit : Wide(posted.text)) {
        if (unit < 0x20) continue;
        const LPARAM extra = static_cast<LPARAM>(static_cast<std::uint64_t>(unit) << 32);
        ui_detail::InjectKey(WM_KEYDOWN, VK_PACKET, extra);
        ui_detail::InjectKey(WM_KEYUP, VK_PACKET, extra);
    }
}

void X11BackEnd::MouseEvent(const XEvent& event) {
    HWND window;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        window = WindowOfXLocked(event.xany.window);
    }
    const RECT r = ShownRect(window);
    const unsigned int state = event.type == MotionNotify ? event.xmotion.state : event.xbutton.state;
    const int x = event.type == MotionNotify ? event.xmotion.x : event.xbutton.x;
    const int y = event.type == MotionNotify ? event.xmotion.y : event.xbutton.y;
    const POINT screen{r.left + x, r.top + y};
    WPARAM keys = ((state & Button1Mask) ? MK_LBUTTON : 0) | ((state & Button3Mask) ? MK_RBUTTON : 0) |
                  ((state & ShiftMask) ? MK_SHIFT : 0) | ((state & ControlMask) ? MK_CONTROL : 0);
    if (event.type == MotionNotify) {
        RouteMouseInput(WM_MOUSEMOVE, screen, keys);
        return;
    }
    const unsigned int button = event.xbutton.button;
    const bool press = event.type == ButtonPress;
    if (button == Button4 || button == Button5) {
        if (press) {
            const int delta = button == Button4 ? 120 : -120;
            RouteMouseInput(WM_MOUSEWHEEL, screen, keys | (static_cast<WPARAM>(static_cast<WORD>(delta)) << 16));
        }
        return;
    }
    if (button != Button1 && button != Button3) return;
    const bool left = button == Button1;
    const WPARAM mask = left ? MK_LBUTTON : MK_RBUTTON;
    if (press) {
        // The second press within the double-click time and distance of the
        // first (the server's own clock) is a double click.
        const bool second = !pressWasDouble_ && lastButton_ == button &&
                            event.xbutton.time - lastPressTime_ <= kDoubleClickMs &&
                            std::abs(x - lastX_) <= kDoubleClickDistance &&
                            std::abs(y - lastY_) <= kDoubleClickDistance;
        pressWasDouble_ = second;
        lastButton_ = button;
        lastPressTime_ = event.xbutton.time;
        lastX_ = x;
        lastY_ = y;
        const UINT message = left ? (second ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN)
                                  : (second ? kRightButtonDoubleClick : WM_RBUTTONDOWN);
        RouteMouseInput(message, screen, keys | mask);
    } else {
        RouteMouseInput(left ? WM_LBUTTONUP : WM_RBUTTONUP, screen, keys & ~mask);
    }
}

// Hot keys: grabbed on the root window, with every combination of the
// lock keys (Caps Lock, Num Lock) that may be on.

void X11BackEnd::HotKeysChanged() {
    const std::vector<RegisteredHotKey> keys = HotKeysOfThisProcess();
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const Window root = DefaultRootWindow(display_);
    for (const auto& [code, mods] : grabs_) XUngrabKey(display_, code, mods, root);
    grabs_.clear();
    for (const RegisteredHotKey& key : keys) {
        const unsigned long keysym = KeysymOfVirtualKey(key.virtualKey);
        if (!keysym) continue;
        const int code = XKeysymToKeycode(display_, keysym);
        if (!code) continue;
        for (unsigned int locks : {0u, static_cast<unsigned>(LockMask), static_cast<unsigned>(Mod2Mask),
                                   static_cast<unsigned>(LockMask | Mod2Mask)}) {
            const unsigned int mods = StateOfHotKeyModifiers(key.modifiers) | locks;
            XGrabKey(display_, code, mods, root, True, GrabModeAsync, GrabModeAsync);
            grabs_.emplace_back(code, mods);
        }
    }
    XSync(display_, False);
}

// The clipboard: what the suite copies is offered as the CLIPBOARD
// selection (UTF-8 text); what another program copies is read into the
// suite's clipboard.

void X11BackEnd::ClipboardChanged() {
    if (fromSelection_) return;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    XSetSelectionOwner(display_, clipboard_, helper_, CurrentTime);
    XFlush(display_);
}

void X11BackEnd::AnswerSelectionRequest(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    const Atom property = request.property != None ? request.property : request.target;
    std::string text;
    if (request.selection == clipboard_ && (request.target == utf8_ || request.target == XA_STRING))
        text = Utf8(ReadClipboardText(events_));
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (request.selection == clipboard_) {
        if (request.target == targets_) {
            const Atom offered[] = {targets_, utf8_, XA_STRING};
            XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 3);
            reply.property = property;
        } else if ((request.target == utf8_ || request.target == XA_STRING) &&
                   text.size() / 4 + 64 < static_cast<std::size_t>(XExtendedMaxRequestSize(display_) > 0
                                                                       ? XExtendedMaxRequestSize(display_)
                                                                       : XMaxRequestSize(display_))) {
            // (A text too large for one request is refused.)
            XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
            reply.property = property;
        }
    }
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
}

void X11BackEnd::TakeSelectionText() {
    std::string text;
    bool incremental = false;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, helper_, property_, 0, 1 << 24, True, AnyPropertyType, &type, &format,
                               &count, &after, &data) == Success &&
            data) {
            if (format == 8 && (type == utf8_ || type == XA_STRING)) text.assign(reinterpret_cast<char*>(data), count);
            incremental = type == incr_;
            XFree(data);
        }
        XFlush(display_);  // the deleted property is the owner's cue to send the first piece
    }
    if (incremental) {
        // A large text comes in pieces, each a new value of the property.
        receiving_ = true;
        received_.clear();
        return;
    }
    StoreSelectionText(text);
}

void X11BackEnd::TakeSelectionPiece() {
    std::string piece;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, helper_, property_, 0, 1 << 24, True, AnyPropertyType, &type, &format,
                               &count, &after, &data) == Success &&
            data) {
            if (format == 8) piece.assign(reinterpret_cast<char*>(data), count);
            XFree(data);
        }
        XFlush(display_);
    }
    if (!piece.empty()) {
        received_ += piece;
        return;
    }
    // The empty piece ends the text.
    receiving_ = false;
    StoreSelectionText(received_);
    received_.clear();
}

void X11BackEnd::StoreSelectionText(const std::string& text) {
    fromSelection_ = true;
    WriteClipboardText(events_, Wide(text));
    fromSelection_ = false;
}

}  // namespace

bool UseX11Display(const char* displayName) {
    std::lock_guard guard(gBackEndLock);
    if (gBackEnd) return true;
    static const bool threads = XInitThreads() != 0;
    (void)threads;
    XSetErrorHandler(ReportXError);
    std::setlocale(LC_CTYPE, "");
    const char* name = displayName ? displayName : std::getenv("DISPLAY");
    Display* display = gConnection && gConnectionName == (name ? name : "") ? gConnection : XOpenDisplay(name);
    if (display && display != gConnection) {
        if (gConnection) XCloseDisplay(gConnection);
        gConnection = display;
        gConnectionName = name ? name : "";
    }
    if (!display) {
        std::fprintf(stderr, "pennaro: cannot open display \"%s\": running without windows on the screen\n",
                     name ? name : "");
        return false;
    }
    EnsureMessageQueue();
    auto backEnd = std::make_unique<X11BackEnd>(display);
    gBackEnd = backEnd.get();
    if (!backEnd->Start()) {
        gBackEnd = nullptr;
        backEnd.reset();
        std::fprintf(stderr, "pennaro: cannot start the display's event thread: running headless\n");
        return false;
    }
    backEnd.release();
    SetDrawingBackEnd(gBackEnd);
    SetDisplayLink(gBackEnd);
    font_metrics::SetFontMetricsSource(gBackEnd);
    return true;
}

void ChooseDisplayBackEnd() {
    if (TestDriverRunning()) return;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    UseX11Display(display);
}

bool X11DisplayInUse() {
    std::lock_guard guard(gBackEndLock);
    return gBackEnd != nullptr;
}

void CloseX11Display() {
    X11BackEnd* backEnd;
    {
        std::lock_guard guard(gBackEndLock);
        backEnd = gBackEnd;
        if (!backEnd) return;
        font_metrics::SetFontMetricsSource(nullptr);
        SetDisplayLink(nullptr);
        SetDrawingBackEnd(nullptr);
    }
    delete backEnd;
    std::lock_guard guard(gBackEndLock);
    gBackEnd = nullptr;
}

std::string BackEndName() { return X11DisplayInUse() ? "x11" : "headless"; }

unsigned long XWindowOf(HWND topLevel) { return gBackEnd ? gBackEnd->XWindowOf(topLevel) : 0; }

void* XDisplayConnection() { return gBackEnd ? gBackEnd->Connection() : nullptr; }

std::vector<DrawCommand> X11DisplayList(HWND window) {
    return gBackEnd ? gBackEnd->ListOf(window) : std::vector<DrawCommand>{};
}

bool WaitUntilShown(HWND topLevel, unsigned timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (gBackEnd) {
        MSG msg;
        while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (gBackEnd->Exposed(topLevel)) {
            gBackEnd->Flush();
            return true;
        }
        if (std::chrono::steady_clock::now() > end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return false;
}

void FlushDisplay() {
    if (gBackEnd) gBackEnd->Flush();
}

std::string MatchedFamily(const std::u16string& face, bool japanese) { return MatchFamily(face, japanese); }

}  // namespace pennaro::x11
