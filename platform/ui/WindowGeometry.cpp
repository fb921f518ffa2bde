#include "platform/ui/WindowGeometry.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "platform/sync/LastError.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/detail/DesktopChannel.h"
#include "platform/ui/detail/Placement.h"
#include "platform/ui/detail/Timers.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro {

using namespace ui_detail;

namespace {

struct Screen {
    int width = 1024;
    int height = 768;
    RECT workArea{0, 0, 1024, 740};
};

Screen& TheScreen() {
    static auto* screen = new Screen;
    return *screen;
}

LPARAM MakePointParam(LONG x, LONG y) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                               static_cast<std::uint16_t>(x));
}

}  // namespace

namespace ui_detail {

POINT ScreenSizeUnderLock() { return POINT{TheScreen().width, TheScreen().height}; }
RECT WorkAreaUnderLock() { return TheScreen().workArea; }

RECT ScreenRectUnderLock(const Window& w) {
    if (w.handle == Desktop().handle) return RECT{0, 0, TheScreen().width, TheScreen().height};
    const Window* parent = FindWindowEntry(w.parent);
    if (!parent || parent == &Desktop()) return w.rect;
    const POINT origin = ClientOriginUnderLock(*parent);
    return RECT{w.rect.left + origin.x, w.rect.top + origin.y, w.rect.right + origin.x,
                w.rect.bottom + origin.y};
}

bool HitsWindowUnderLock(const Window& w, POINT p) {
    const RECT r = ScreenRectUnderLock(w);
    if (!(p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)) return false;
    return !w.region || AreaContains(*w.region, POINT{p.x - r.left, p.y - r.top});
}

POINT ClientOriginUnderLock(const Window& w) {
    const RECT screen = ScreenRectUnderLock(w);
    if (w.handle == Desktop().handle) return POINT{0, 0};
    const RECT insets = WindowFrameInsets(w);
    return POINT{screen.left + insets.left, screen.top + insets.top};
}

}  // namespace ui_detail

BOOL GetWindowRect(HWND window, RECT* rect) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    if (!w || !rect) return FALSE;
    *rect = ScreenRectUnderLock(*w);
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    if (!w || !rect) return FALSE;
    *rect = w == &Desktop() ? ScreenRectUnderLock(*w) : ClientRectUnderLock(*w);
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    std::lock_guard guard(TableLock());
    POINT fromOrigin{0, 0};
    POINT toOrigin{0, 0};
    if (from) {
        Window* w = FindWindowOrFail(from);
        if (!w) return 0;
        fromOrigin = ClientOriginUnderLock(*w);
    }
    if (to) {
        Window* w = FindWindowOrFail(to);
        if (!w) return 0;
        toOrigin = ClientOriginUnderLock(*w);
    }
    const LONG dx = fromOrigin.x - toOrigin.x;
    const LONG dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    SetLastError(0);
    return static_cast<int>(MakePointParam(dx, dy));
}

namespace {

// Where another process's window has its client area on the screen, as its
// owner says; nothing for a window of this process or none.
std::optional<POINT> OtherProcessClientOrigin(HWND window) {
    if (ui_detail::IsWindowOfThisProcess(window)) return std::nullopt;
    const auto reply = ui_detail::DescribeOtherProcessWindow(window);
    if (!reply) return std::nullopt;
    return POINT{reply->originX, reply->originY};
}

}  // namespace

BOOL ClientToScreen(HWND window, POINT* point) {
    if (!point || !IsWindow(window)) return FALSE;
    if (const auto origin = OtherProcessClientOrigin(window)) {
        point->x += origin->x;
        point->y += origin->y;
        return TRUE;
    }
    MapWindowPoints(window, HWND{}, point, 1);
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (!point || !IsWindow(window)) return FALSE;
    if (const auto origin = OtherProcessClientOrigin(window)) {
        point->x -= origin->x;
        point->y -= origin->y;
        return TRUE;
    }
    MapWindowPoints(HWND{}, window, point, 1);
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WINDOWPOS pos;
    bool limited = false;
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowOrFail(window);
        if (!w || w == &Desktop()) return FALSE;
        pos.hwnd = window;
        pos.hwndInsertAfter = insertAfter;
        pos.x = (flags & SWP_NOMOVE) ? w->rect.left : x;
        pos.y = (flags & SWP_NOMOVE) ? w->rect.top : y;
        pos.cx = (flags & SWP_NOSIZE) ? w->rect.right - w->rect.left : std::max(cx, 0);
        pos.cy = (flags & SWP_NOSIZE) ? w->rect.bottom - w->rect.top : std::max(cy, 0);
        pos.flags = flags;
        limited = !(flags & SWP_NOSIZE) && !(w->style & WS_MINIMIZE) &&
                  (!(w->style & WS_CHILD) || (w->style & WS_THICKFRAME));
    }
    if (limited) {
        const MINMAXINFO info = QueryMinMaxInfo(window);
        pos.cx = std::clamp<int>(pos.cx, info.ptMinTrackSize.x,
                                 std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
        pos.cy = std::clamp<int>(pos.cy, info.ptMinTrackSize.y,
                                 std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
    }
    SendMessage(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    bool moved = false;
    bool sized = false;
    RECT client;
    POINT clientOrigin;
    WPARAM sizeType = SIZE_RESTORED;
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowEntry(window);
        if (!w) return FALSE;  // destroyed by its own handler
        const RECT next{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
        moved = next.left != w->rect.left || next.top != w->rect.top;
        sized = next.right - next.left != w->rect.right - w->rect.left ||
                next.bottom - next.top != w->rect.bottom - w->rect.top;
        w->rect = next;
        if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = next;
        sizeType = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                   : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                              : SIZE_RESTORED;
        if (!(flags & SWP_NOZORDER)) {
            Window* parent = FindWindowEntry(w->parent);
            auto& siblings = parent->children;
            std::erase(siblings, window);
            if (insertAfter == HWND_BOTTOM) {
                siblings.push_back(window);
            } else {
                auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
                siblings.insert(after == siblings.end() ? siblings.begin() : after + 1, window);
            }
        }
        client = ClientRectUnderLock(*w);
        // A changed frame (a menu bar that came or went) changes the client
        // area within the same rectangle.
        sized = sized || !(client == w->announcedClient);
        w->announcedClient = client;
        const RECT insets = WindowFrameInsets(*w);
        clientOrigin = POINT{w->rect.left + insets.left, w->rect.top + insets.top};
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
    if (DisplayLink* link = CurrentDisplayLink(); link && (moved || sized)) link->WindowPlaced(window);
    SendMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (moved) SendMessage(window, WM_MOVE, 0, MakePointParam(clientOrigin.x, clientOrigin.y));
    if (sized) {
        SendMessage(window, WM_SIZE, sizeType, MakePointParam(client.right, client.bottom));
        if (!(flags & SWP_NOREDRAW)) InvalidateRect(window, nullptr, TRUE);
    }
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, HWND{}, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND window, int command) {
    bool wasVisible = false;
    const bool show = command != SW_HIDE;
    if (!IsWindowOfThisProcess(window)) {
        DesktopRequest request;
        request.kind = DesktopRequestKind::Show;
        request.wParam = static_cast<std::uint64_t>(command);
        if (auto reply = AskOtherProcess(window, request)) return reply->done && reply->result ? TRUE : FALSE;
    }
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowOrFail(window);
        if (!w || w == &Desktop()) return FALSE;
        wasVisible = (w->style & WS_VISIBLE) != 0;
    }
    if (wasVisible != show) SendMessage(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowEntry(window);
        if (!w) return wasVisible ? TRUE : FALSE;
        w->style = show ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE);
        UpdateQueueStatus(w->thread);
    }
    ChangeShowState(window, command);
    if (!show) ForgetHiddenOrDisabled(window);
    if (DisplayLink* link = CurrentDisplayLink(); link && wasVisible != show) link->WindowShown(window, show);
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    {
        std::lock_guard guard(TableLock());
        if (Window* w = FindWindowEntry(window)) return VisibleUnderLock(*w) ? TRUE : FALSE;
    }
    const auto other = DescribeOtherProcessWindow(window);
    return other && other->visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
    return (static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)) & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
    return (static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)) & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    bool wasDisabled = false;
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowOrFail(window);
        if (!w || w == &Desktop()) return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        if (enable) w->style &= ~WS_DISABLED;
        else w->style |= WS_DISABLED;
    }
    if (wasDisabled == (enable != FALSE)) SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    if (!enable) ForgetHiddenOrDisabled(window);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowEntry(window);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

int GetSystemMetrics(int index) {
    std::lock_guard guard(TableLock());
    switch (index) {
        case SM_CXSCREEN: return TheScreen().width;
        case SM_CYSCREEN: return TheScreen().height;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB: return kScrollBarSize;
        case SM_CYCAPTION: return kCaptionHeight;
        case SM_CXBORDER:
        case SM_CYBORDER: return kThinBorder;
        case SM_CXFRAME:
        case SM_CYFRAME: return kThickFrame;
        case SM_CXICON:
        case SM_CYICON: return 32;
        case SM_CXMENUCHECK:
        case SM_CYMENUCHECK: return 13;
        default: return 0;
    }
}

BOOL SystemParametersInfo(UINT action, UINT /*uiParam*/, void* pvParam, UINT /*winIni*/) {
    if (action != SPI_GETWORKAREA || !pvParam) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(TableLock());
    *static_cast<RECT*>(pvParam) = TheScreen().workArea;
    return TRUE;
}

void SetScreenSize(int width, int height, const RECT& workArea) {
    std::lock_guard guard(TableLock());
    TheScreen() = Screen{width, height, workArea};
}

}  // namespace pennaro
