// Scroll bars: their state, the clamping rule, tracking the mouse on them
// and the "ScrollBar" control; ScrollWindow(Ex).
#include "platform/ui/ScrollBars.h"

#include <algorithm>
#include <unordered_map>
#include <mutex>

#include "platform/sync/LastError.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Regions.h"
#include "platform/ui/Timers.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/ScrollState.h"

namespace pennaro {
namespace {

constexpr int kArrow = 16;
constexpr int kMinimumThumb = 8;
constexpr UINT kFirstRepeatMs = 250;
constexpr UINT kRepeatMs = 50;

struct Bar {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
    int track = 0;
    UINT disabledArrows = ESB_ENABLE_BOTH;
    bool disabledByRange = false;
};

struct Bars {
    Bar horizontal{0, 100};
    Bar vertical{0, 100};
    Bar control;
};

std::mutex& BarsLock() {
    static std::mutex lock;
    return lock;
}

std::unordered_map<HWND, Bars>& AllBars() {
    static std::unordered_map<HWND, Bars> bars;
    return bars;
}

bool IsControl(HWND window) {
    char16_t name[16] = {};
    GetClassName(window, name, 16);
    return std::u16string_view(name) == u"ScrollBar";
}

// The bar's state under BarsLock(), null for a bad window or bar.
Bar* FindBar(HWND window, int bar) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    Bars& bars = AllBars()[window];
    switch (bar) {
        case SB_HORZ: return &bars.horizontal;
        case SB_VERT: return &bars.vertical;
        case SB_CTL: return &bars.control;
        default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

int LastPosition(const Bar& b) { return std::max(b.min, b.max - std::max(b.page - 1, 0)); }
bool CanScroll(const Bar& b) { return b.max > b.min && b.max - b.min + 1 > b.page; }

void Clamp(Bar& b) {
    const long long span = static_cast<long long>(b.max) - b.min + 1;
    b.page = static_cast<int>(std::clamp<long long>(b.page, 0, std::max<long long>(span, 0)));
    b.pos = std::clamp(b.pos, b.min, LastPosition(b));
}

// A window's own bar shows while it can scroll (or stays, disabled, with
// SIF_DISABLENOSCROLL); its style follows, and the client area with it.
void FollowRange(HWND window, int bar, Bar& b, bool disableNoScroll) {
    if (bar == SB_CTL) return;
    const DWORD flag = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    const DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
    const bool scrolls = CanScroll(b);
    b.disabledByRange = !scrolls && disableNoScroll;
    const bool show = scrolls || disableNoScroll;
    if (show == ((style & flag) != 0)) return;
    SetWindowLong(window, GWL_STYLE, static_cast<LONG>(show ? style | flag : style & ~flag));
    SetWindowPos(window, HWND{}, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Redraw(HWND window, int bar, BOOL redraw) {
    if (redraw && bar == SB_CTL) InvalidateRect(window, nullptr, TRUE);
}

// Where a bar lies (screen coordinates) and whether it runs vertically.
bool BarPlace(HWND window, int bar, RECT& place) {
    if (bar == SB_CTL) {
        GetWindowRect(window, &place);
        return GetWindowLong(window, GWL_STYLE) & SBS_VERT;
    }
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    if (bar == SB_VERT)
        place = RECT{origin.x + client.right, origin.y, origin.x + client.right + kArrow, origin.y + client.bottom};
    else
        place = RECT{origin.x, origin.y + client.bottom, origin.x + client.right, origin.y + client.bottom + kArrow};
    return bar == SB_VERT;
}

struct Layout {
    int arrow = 0;
    int trackStart = 0;
    int trackEnd = 0;
    int thumbStart = 0;
    int thumbLength = 0;  // 0: no thumb
};

Layout LayOut(const Bar& b, int length) {
    Layout l;
    l.arrow = std::min(kArrow, length / 2);
    l.trackStart = l.arrow;
    l.trackEnd = length - l.arrow;
    const int track = l.trackEnd - l.trackStart;
    const long long span = static_cast<long long>(b.max) - b.min + 1;
    int thumb = b.page > 0 && span > 0 ? static_cast<int>(track * static_cast<long long>(b.page) / span) : kArrow;
    thumb = std::max(thumb, b.page > 0 ? kMinimumThumb : kArrow);
    if (!CanScroll(b) || thumb > track) return l;
    l.thumbLength = thumb;
    const int positions = LastPosition(b) - b.min;
    l.thumbStart = l.trackStart +
                   (positions > 0 ? static_cast<int>(static_cast<long long>(b.pos - b.min) * (track - thumb) / positions) : 0);
    return l;
}

enum class Part { kNone, kArrowBack, kPageBack, kThumb, kPageForward, kArrowForward };

Part PartAt(const Layout& l, int offset, int length) {
    if (offset < 0 || offset >= length) return Part::kNone;
    if (offset < l.trackStart) return Part::kArrowBack;
    if (offset >= l.trackEnd) return Part::kArrowForward;
    if (l.thumbLength == 0) return Part::kNone;
    if (offset < l.thumbStart) return Part::kPageBack;
    if (offset < l.thumbStart + l.thumbLength) return Part::kThumb;
    return Part::kPageForward;
}

WORD CodeOf(Part part) {
    switch (part) {
        case Part::kArrowBack: return SB_LINEUP;
        case Part::kPageBack: return SB_PAGEUP;
        case Part::kPageForward: return SB_PAGEDOWN;
        case Part::kArrowForward: return SB_LINEDOWN;
        default: return SB_ENDSCROLL;
    }
}

// One press being tracked on this thread: the mouse is captured by a
// hidden window of the layer's own, so the program's window procedures see
// none of it.
struct Tracking {
    HWND window;
    int bar = SB_VERT;
    Part part = Part::kNone;
    int grab = 0;  // thumb: where it was taken, from its start
    POINT pointer{};
    bool active = false;
};

Tracking& CurrentTracking() {
    thread_local Tracking tracking;
    return tracking;
}

void Notify(HWND window, int bar, WORD code, int position) {
    const bool vertical = bar == SB_VERT || (bar == SB_CTL && (GetWindowLong(window, GWL_STYLE) & SBS_VERT));
    const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    const WPARAM wParam = MAKEWPARAM(code, static_cast<WORD>(position));
    if (bar == SB_CTL) SendMessage(GetParent(window), message, wParam, static_cast<LPARAM>(window.Value()));
    else SendMessage(window, message, wParam, 0);
}

// The state and layout of the tracked bar, and the pointer's offset along it.
bool Measure(const Tracking& t, POINT screen, Bar& bar, Layout& layout, int& offset, int& length) {
    RECT place;
    const bool vertical = BarPlace(t.window, t.bar, place);
    {
        std::lock_guard guard(BarsLock());
        Bar* b = FindBar(t.window, t.bar);
        if (!b) return false;
        bar = *b;
    }
    length = vertical ? place.bottom - place.top : place.right - place.left;
    offset = vertical ? screen.y - place.top : screen.x - place.left;
    layout = LayOut(bar, length);
    return true;
}

void StopTracking(HWND tracker, bool notify) {
    Tracking& t = CurrentTracking();
    if (!t.active) return;
    t.active = false;
    KillTimer(tracker, 1);
    if (notify && IsWindow(t.window)) Notify(t.window, t.bar, SB_ENDSCROLL, 0);
    if (GetCapture() == tracker) ReleaseCapture();
}

void Repeat(HWND tracker) {
    Tracking& t = CurrentTracking();
    if (!t.active || t.part == Part::kThumb || !IsWindow(t.window)) return;
    Bar bar;
    Layout layout;
    int offset = 0, length = 0;
    if (!Measure(t, t.pointer, bar, layout, offset, length)) return;
    // Only while the button is still over the part it pressed (a page
    // area ends where the thumb reaches the pointer).
    if (PartAt(layout, offset, length) == t.part) Notify(t.window, t.bar, CodeOf(t.part), 0);
    SetTimer(tracker, 1, kRepeatMs, nullptr);
}

void DragThumb(const POINT& screen) {
    Tracking& t = CurrentTracking();
    Bar bar;
    Layout layout;
    int offset = 0, length = 0;
    if (!Measure(t, screen, bar, layout, offset, length) || layout.thumbLength == 0) return;
    const int room = layout.trackEnd - layout.trackStart - layout.thumbLength;
    const int start = std::clamp(offset - t.grab, layout.trackStart, layout.trackStart + room);
    const int positions = LastPosition(bar) - bar.min;
    const int position =
        bar.min + (room > 0 ? static_cast<int>((static_cast<long long>(start - layout.trackStart) * positions + room / 2) / room) : 0);
    {
        std::lock_guard guard(BarsLock());
        Bar* b = FindBar(t.window, t.bar);
        if (!b || b->track == position) return;
        b->track = position;
    }
    Notify(t.window, t.bar, SB_THUMBTRACK, position);
}

LRESULT TrackerProcedure(HWND tracker, UINT message, WPARAM wParam, LPARAM lParam) {
    Tracking& t = CurrentTracking();
    switch (message) {
        case WM_MOUSEMOVE: {
            // The tracker lies at the screen's origin: its client points are screen points.
            t.pointer = ui_detail::PointFromLParam(lParam);
            if (t.active && t.part == Part::kThumb) DragThumb(t.pointer);
            return 0;
        }
        case WM_LBUTTONUP:
            if (t.active && t.part == Part::kThumb && IsWindow(t.window)) {
                int track = 0;
                {
                    std::lock_guard guard(BarsLock());
                    if (Bar* b = FindBar(t.window, t.bar)) track = b->track;
                }
                Notify(t.window, t.bar, SB_THUMBPOSITION, track);
            }
            StopTracking(tracker, true);
            return 0;
        case WM_TIMER:
            Repeat(tracker);
            return 0;
        case WM_CAPTURECHANGED:
            if (HWND{static_cast<std::uint64_t>(lParam)} != tracker) StopTracking(tracker, true);
            return 0;
        default:
            return DefWindowProc(tracker, message, wParam, lParam);
    }
}

HWND Tracker() {
    thread_local HWND tracker;
    if (IsWindow(tracker)) return tracker;
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEX wc;
        wc.lpfnWndProc = TrackerProcedure;
        wc.lpszClassName = u"#ScrollTracking";
        RegisterClassEx(&wc);
    });
    tracker = CreateWindowEx(WS_EX_TOOLWINDOW, u"#ScrollTracking", u"", WS_POPUP, 0, 0, 0, 0, HWND{}, HMENU{},
                             HINSTANCE{}, nullptr);
    return tracker;
}

}  // namespace

namespace ui_detail {

void ForgetScrollBars(HWND window) {
    std::lock_guard guard(BarsLock());
    AllBars().erase(window);
}

bool TrackScrollBar(HWND window, int bar, POINT screen) {
    Tracking probe;
    probe.window = window;
    probe.bar = bar;
    Bar state;
    Layout layout;
    int offset = 0, length = 0;
    if (!Measure(probe, screen, state, layout, offset, length)) return false;
    const Part part = PartAt(layout, offset, length);
    if (part == Part::kNone || state.disabledByRange || state.disabledArrows == ESB_DISABLE_BOTH) return false;
    if ((part == Part::kArrowBack && (state.disabledArrows & ESB_DISABLE_LTUP)) ||
        (part == Part::kArrowForward && (state.disabledArrows & ESB_DISABLE_RTDN)))
        return false;
    const HWND tracker = Tracker();
    if (!tracker) return false;
    StopTracking(tracker, true);
    Tracking& t = CurrentTracking();
    t = probe;
    t.part = part;
    t.pointer = screen;
    t.grab = offset - layout.thumbStart;
    t.active = true;
    {
        std::lock_guard guard(BarsLock());
        if (Bar* b = FindBar(window, bar)) b->track = b->pos;
    }
    SetCapture(tracker);
    if (part != Part::kThumb) {
        Notify(window, bar, CodeOf(part), 0);
        if (CurrentTracking().active) SetTimer(tracker, 1, kFirstRepeatMs, nullptr);
    }
    return true;
}

LRESULT ScrollBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCDESTROY:
            ForgetScrollBars(window);
            break;
        case SBM_SETPOS: return SetScrollPos(window, SB_CTL, static_cast<int>(wParam), static_cast<BOOL>(lParam));
        case SBM_GETPOS: return GetScrollPos(window, SB_CTL);
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW: {
            const int previous = GetScrollPos(window, SB_CTL);
            SetScrollRange(window, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam), message == SBM_SETRANGEREDRAW);
            return previous;
        }
        case SBM_GETRANGE: {
            int minimum = 0, maximum = 0;
            GetScrollRange(window, SB_CTL, &minimum, &maximum);
            if (wParam) *reinterpret_cast<int*>(wParam) = minimum;
            if (lParam) *reinterpret_cast<int*>(lParam) = maximum;
            return 0;
        }
        case SBM_ENABLE_ARROWS: return EnableScrollBar(window, SB_CTL, static_cast<UINT>(wParam));
        case SBM_SETSCROLLINFO:
            return SetScrollInfo(window, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lParam), static_cast<BOOL>(wParam));
        case SBM_GETSCROLLINFO: return GetScrollInfo(window, SB_CTL, reinterpret_cast<SCROLLINFO*>(lParam));
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            POINT screen = PointFromLParam(lParam);
            ClientToScreen(window, &screen);
            TrackScrollBar(window, SB_CTL, screen);
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            RECT client;
            GetClientRect(window, &client);
            FillRect(dc, &client, GetSysColorBrush(COLOR_3DLIGHT));
            Bar bar;
            {
                std::lock_guard guard(BarsLock());
                if (Bar* b = FindBar(window, SB_CTL)) bar = *b;
            }
            const bool vertical = GetWindowLong(window, GWL_STYLE) & SBS_VERT;
            const Layout l = LayOut(bar, vertical ? client.bottom : client.right);
            auto box = [&](int start, int length) {
                RECT r = vertical ? RECT{0, start, client.right, start + length} : RECT{start, 0, start + length, client.bottom};
                FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
                FrameRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW));
            };
            box(0, l.arrow);
            box(l.trackEnd, l.arrow);
            if (l.thumbLength) box(l.thumbStart, l.thumbLength);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace ui_detail

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
    if (!info) return 0;
    int position = 0;
    Bar copy;
    {
        std::lock_guard guard(BarsLock());
        Bar* b = FindBar(window, bar);
        if (!b) return 0;
        if (info->fMask & SIF_RANGE) {
            b->min = info->nMin;
            b->max = std::max(info->nMin, info->nMax);
        }
        if (info->fMask & SIF_PAGE) b->page = static_cast<int>(std::min<UINT>(info->nPage, 0x7FFFFFFF));
        if (info->fMask & SIF_POS) b->pos = info->nPos;
        Clamp(*b);
        position = b->pos;
        copy = *b;
    }
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        FollowRange(window, bar, copy, info->fMask & SIF_DISABLENOSCROLL);
        std::lock_guard guard(BarsLock());
        if (Bar* b = FindBar(window, bar)) b->disabledByRange = copy.disabledByRange;
    }
    Redraw(window, bar, redraw);
    return position;
}

BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
    if (!info) return FALSE;
    std::lock_guard guard(BarsLock());
    Bar* b = FindBar(window, bar);
    if (!b) return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = b->min;
        info->nMax = b->max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(b->page);
    if (info->fMask & SIF_POS) info->nPos = b->pos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b->track;
    return TRUE;
}

int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
    int previous = 0;
    {
        std::lock_guard guard(BarsLock());
        Bar* b = FindBar(window, bar);
        if (!b) return 0;
        previous = b->pos;
        b->pos = position;
        Clamp(*b);
    }
    Redraw(window, bar, redraw);
    return previous;
}

int GetScrollPos(HWND window, int bar) {
    std::lock_guard guard(BarsLock());
    Bar* b = FindBar(window, bar);
    return b ? b->pos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
    if (static_cast<long long>(maximum) - minimum > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = minimum;
    info.nMax = maximum;
    {
        std::lock_guard guard(BarsLock());
        if (!FindBar(window, bar)) return FALSE;
    }
    SetScrollInfo(window, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
    std::lock_guard guard(BarsLock());
    Bar* b = FindBar(window, bar);
    if (!b) return FALSE;
    if (minimum) *minimum = b->min;
    if (maximum) *maximum = b->max;
    return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (bar == SB_CTL) {
        ShowWindow(window, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD flags = 0;
    if (bar == SB_VERT || bar == SB_BOTH) flags |= WS_VSCROLL;
    if (bar == SB_HORZ || bar == SB_BOTH) flags |= WS_HSCROLL;
    if (!flags) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
    const DWORD changed = show ? style | flags : style & ~flags;
    if (changed != style) {
        SetWindowLong(window, GWL_STYLE, static_cast<LONG>(changed));
        SetWindowPos(window, HWND{}, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND window, int bar, UINT arrows) {
    bool changed = false;
    for (int one : {SB_HORZ, SB_VERT, SB_CTL}) {
        if (!(bar == one || (bar == SB_BOTH && one != SB_CTL))) continue;
        std::lock_guard guard(BarsLock());
        Bar* b = FindBar(window, one);
        if (!b) return FALSE;
        changed |= b->disabledArrows != (arrows & ESB_DISABLE_BOTH);
        b->disabledArrows = arrows & ESB_DISABLE_BOTH;
    }
    if (changed && IsControl(window)) InvalidateRect(window, nullptr, TRUE);
    return changed ? TRUE : FALSE;
}

int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion,
                   RECT* update, UINT flags) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return RGN_ERROR;
    }
    RECT area;
    GetClientRect(window, &area);
    if (scroll) area = *scroll;
    if (clip) {
        area.left = std::max(area.left, clip->left);
        area.top = std::max(area.top, clip->top);
        area.right = std::min(area.right, clip->right);
        area.bottom = std::min(area.bottom, clip->bottom);
    }
    RECT uncovered{0, 0, 0, 0};
    auto add = [&](RECT r) {
        r.left = std::max(r.left, area.left);
        r.top = std::max(r.top, area.top);
        r.right = std::min(r.right, area.right);
        r.bottom = std::min(r.bottom, area.bottom);
        if (r.left >= r.right || r.top >= r.bottom) return;
        if (uncovered.left >= uncovered.right) {
            uncovered = r;
            return;
        }
        uncovered.left = std::min(uncovered.left, r.left);
        uncovered.top = std::min(uncovered.top, r.top);
        uncovered.right = std::max(uncovered.right, r.right);
        uncovered.bottom = std::max(uncovered.bottom, r.bottom);
    };
    if (area.left < area.right && area.top < area.bottom) {
        if (dx > 0) add(RECT{area.left, area.top, area.left + dx, area.bottom});
        if (dx < 0) add(RECT{area.right + dx, area.top, area.right, area.bottom});
        if (dy > 0) add(RECT{area.left, area.top, area.right, area.top + dy});
        if (dy < 0) add(RECT{area.left, area.bottom + dy, area.right, area.bottom});
    }
    if (flags & SW_SCROLLCHILDREN) {
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT r;
            GetWindowRect(child, &r);
            POINT corner{r.left, r.top};
            ScreenToClient(window, &corner);
            const bool meets = !scroll || (corner.x < scroll->right && corner.x + (r.right - r.left) > scroll->left &&
                                           corner.y < scroll->bottom && corner.y + (r.bottom - r.top) > scroll->top);
            if (meets)
                SetWindowPos(child, HWND{}, corner.x + dx, corner.y + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    const bool empty = uncovered.left >= uncovered.right;
    if (!empty && (flags & SW_INVALIDATE)) InvalidateRect(window, &uncovered, (flags & SW_ERASE) ? TRUE : FALSE);
    if (update) *update = uncovered;
    if (updateRegion) SetRectRgn(updateRegion, uncovered.left, uncovered.top, uncovered.right, uncovered.bottom);
    return empty ? NULLREGION : SIMPLEREGION;
}

BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip) {
    const UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN);
    return ScrollWindowEx(window, dx, dy, scroll, clip, HRGN{}, nullptr, flags) != RGN_ERROR;
}

}  // namespace pennaro
