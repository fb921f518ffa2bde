#include "platform/ui/WindowPlacement.h"

#include <mutex>

#include "platform/sync/LastError.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/Placement.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro {

using namespace ui_detail;

namespace {

enum class ShowState { Unchanged, Minimized, Maximized, Normal };

ShowState Wanted(int command, const Window& w) {
    switch (command) {
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE: return ShowState::Minimized;
        case SW_SHOWMAXIMIZED: return ShowState::Maximized;
        case SW_RESTORE:
            return (w.style & WS_MINIMIZE) && w.restoreToMaximized ? ShowState::Maximized
                                                                  : ShowState::Normal;
        case SW_SHOWNORMAL:
        case SW_SHOWDEFAULT: return ShowState::Normal;
        default: return ShowState::Unchanged;
    }
}

ShowState Current(const Window& w) {
    if (w.style & WS_MINIMIZE) return ShowState::Minimized;
    if (w.style & WS_MAXIMIZE) return ShowState::Maximized;
    return ShowState::Normal;
}

bool Unset(POINT p) { return p.x == -1 && p.y == -1; }

bool Intersects(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT Offset(RECT r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

bool IsTopLevel(const Window& w) { return !(w.style & WS_CHILD); }

// Stored records come back from settings where anything may have happened
// to them: coordinates far beyond any screen are refused, so that no
// arithmetic on them can overflow.
constexpr LONG kFarthest = 1000000;

bool Near(LONG v) { return v >= -kFarthest && v <= kFarthest; }

bool Plausible(const WINDOWPLACEMENT& p) {
    const RECT& r = p.rcNormalPosition;
    return Near(r.left) && Near(r.top) && Near(r.right) && Near(r.bottom) && Near(p.ptMinPosition.x) &&
           Near(p.ptMinPosition.y) && Near(p.ptMaxPosition.x) && Near(p.ptMaxPosition.y);
}

}  // namespace

namespace ui_detail {

MINMAXINFO QueryMinMaxInfo(HWND window) {
    MINMAXINFO info;
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowEntry(window);
        const RECT work = WorkAreaUnderLock();
        info.ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
        info.ptMaxPosition = POINT{work.left, work.top};
        const bool framed = w && (((w->style & WS_CAPTION) == WS_CAPTION) || (w->style & WS_THICKFRAME));
        info.ptMinTrackSize = framed ? POINT{kMinTrackWidth, kMinTrackHeight} : POINT{0, 0};
        info.ptMaxTrackSize = ScreenSizeUnderLock();
    }
    SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

void ChangeShowState(HWND window, int command) {
    RECT target;
    ShowState wanted;
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowEntry(window);
        if (!w) return;
        wanted = Wanted(command, *w);
        const ShowState current = Current(*w);
        if (wanted == ShowState::Unchanged || wanted == current) return;
        switch (wanted) {
            case ShowState::Minimized: {
                w->restoreToMaximized = current == ShowState::Maximized;
                w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
                const RECT insets = WindowFrameInsets(*w);
                POINT at = !Unset(w->minPosition) ? w->minPosition
                           : IsTopLevel(*w)       ? POINT{kMinimizedPosition, kMinimizedPosition}
                                                  : POINT{w->rect.left, w->rect.top};
                target = RECT{at.x, at.y, at.x + kMinimizedWidth, at.y + insets.top + insets.bottom};
                break;
            }
            case ShowState::Maximized: {
                w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
                w->restoreToMaximized = false;
                // A child fills its parent's client area, its frame outside it.
                const Window* parent = FindWindowEntry(w->parent);
                const RECT insets = WindowFrameInsets(*w);
                const RECT client = parent ? ClientRectUnderLock(*parent) : RECT{};
                target = RECT{client.left - insets.left, client.top - insets.top,
                              client.right + insets.right, client.bottom + insets.bottom};
                break;
            }
            default:
                w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
                w->restoreToMaximized = false;
                target = w->normalRect;
                break;
        }
    }
    if (wanted == ShowState::Maximized && !(GetWindowLong(window, GWL_STYLE) & WS_CHILD)) {
        const MINMAXINFO info = QueryMinMaxInfo(window);
        target = RECT{info.ptMaxPosition.x, info.ptMaxPosition.y,
                      info.ptMaxPosition.x + info.ptMaxSize.x, info.ptMaxPosition.y + info.ptMaxSize.y};
    }
    SetWindowPos(window, HWND{}, target.left, target.top, target.right - target.left,
                 target.bottom - target.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace ui_detail

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    if (!placement) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    if (!w || w == &Desktop()) return FALSE;
    WINDOWPLACEMENT p;
    p.flags = w->restoreToMaximized ? WPF_RESTORETOMAXIMIZED : 0;
    p.showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                           : SW_SHOWNORMAL;
    p.ptMinPosition = (w->style & WS_MINIMIZE) ? POINT{w->rect.left, w->rect.top} : w->minPosition;
    p.ptMaxPosition = w->maxPosition;
    p.rcNormalPosition = w->normalRect;
    if (IsTopLevel(*w)) {
        const RECT work = WorkAreaUnderLock();
        p.rcNormalPosition = Offset(p.rcNormalPosition, -work.left, -work.top);
    }
    *placement = p;
    return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
    if (!placement || placement->length != sizeof(WINDOWPLACEMENT) ||
        placement->rcNormalPosition.right < placement->rcNormalPosition.left ||
        placement->rcNormalPosition.bottom < placement->rcNormalPosition.top || !Plausible(*placement)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowOrFail(window);
        if (!w || w == &Desktop()) return FALSE;
        RECT normal = placement->rcNormalPosition;
        if (IsTopLevel(*w)) {
            const RECT work = WorkAreaUnderLock();
            normal = Offset(normal, work.left, work.top);
            if (!Intersects(normal, work))
                normal = Offset(normal, work.left - normal.left, work.top - normal.top);
        }
        w->normalRect = normal;
        if (placement->flags & WPF_SETMINPOSITION) w->minPosition = placement->ptMinPosition;
        w->maxPosition = placement->ptMaxPosition;
    }
    ShowWindow(window, static_cast<int>(placement->showCmd));
    RECT normal;
    bool isNormal = false;
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowEntry(window);
        if (!w) return FALSE;  // destroyed by its own handler
        isNormal = !(w->style & (WS_MINIMIZE | WS_MAXIMIZE));
        normal = w->normalRect;
        if (w->style & WS_MINIMIZE)
            w->restoreToMaximized = (placement->flags & WPF_RESTORETOMAXIMIZED) != 0;
    }
    if (isNormal)
        SetWindowPos(window, HWND{}, normal.left, normal.top, normal.right - normal.left,
                     normal.bottom - normal.top, SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

}  // namespace pennaro
