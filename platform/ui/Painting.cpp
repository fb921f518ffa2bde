#include "platform/ui/Painting.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/sync/LastError.h"
#include "platform/sync/Thread.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/Timers.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro {
namespace ui_detail {
namespace {

// Under TableLock(): the window LockWindowUpdate locked.
HWND& LockedWindow() {
    static HWND locked;
    return locked;
}

}  // namespace

bool PaintHeldBackUnderLock(const Window& window) {
    for (const Window* w = &window; w && w != &Desktop(); w = FindWindowEntry(w->parent))
        if (w->redrawOff || w->handle == LockedWindow()) return true;
    return false;
}

void UpdateTreeQueueStatus(HWND window) {
    std::vector<const Window*> tree{FindWindowEntry(window)};
    std::vector<DWORD> threads;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        if (!tree[i]) continue;
        if (std::find(threads.begin(), threads.end(), tree[i]->thread) == threads.end())
            threads.push_back(tree[i]->thread);
        for (HWND child : tree[i]->children) tree.push_back(FindWindowEntry(child));
    }
    for (DWORD thread : threads) UpdateQueueStatus(thread);
}

void ForgetLockedWindow(HWND window) {
    if (LockedWindow() == window) LockedWindow() = HWND{};
}

bool TakePaintMessage(HWND filterWindow, UINT first, UINT last, MSG& out) {
    if (filterWindow == HWND_THREAD_MESSAGES) return false;
    if (!(first == 0 && last == 0) && !(WM_PAINT >= first && WM_PAINT <= last)) return false;
    for (Window* w : WindowsOfThread(GetCurrentThreadId())) {
        if (!w->invalid || !VisibleUnderLock(*w) || PaintHeldBackUnderLock(*w)) continue;
        if (filterWindow && w->handle != filterWindow) continue;
        out = MSG{};
        out.hwnd = w->handle;
        out.message = WM_PAINT;
        return true;  // stays until the area is validated
    }
    return false;
}

}  // namespace ui_detail

using namespace ui_detail;

namespace {

RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool Covers(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// Under TableLock().
void Invalidate(Window& w, const RECT* rect, bool erase) {
    const RECT client = ClientRectUnderLock(w);
    RECT area = rect ? *rect : client;
    area = RECT{std::max(area.left, client.left), std::max(area.top, client.top),
                std::min(area.right, client.right), std::min(area.bottom, client.bottom)};
    if (IsEmpty(area)) return;
    w.invalidRect = w.invalid ? Union(w.invalidRect, area) : area;
    w.invalid = true;
    w.eraseBackground = w.eraseBackground || erase;
    UpdateQueueStatus(w.thread);
}

// Under TableLock().
void Validate(Window& w, const RECT* rect) {
    if (!w.invalid) return;
    if (rect && !Covers(*rect, w.invalidRect)) return;
    w.invalid = false;
    w.eraseBackground = false;
    w.invalidRect = RECT{};
    UpdateQueueStatus(w.thread);
}

}  // namespace

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    if (!w) return FALSE;
    Invalidate(*w, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    if (!w) return FALSE;
    Validate(*w, rect);
    return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase) {
    bool eraseNow = false;
    BOOL invalid = FALSE;
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowOrFail(window);
        if (!w) return FALSE;
        if (rect) *rect = w->invalid ? w->invalidRect : RECT{};
        invalid = w->invalid ? TRUE : FALSE;
        eraseNow = erase && w->invalid && w->eraseBackground;
        if (eraseNow) w->eraseBackground = false;
    }
    if (eraseNow) SendMessage(window, WM_ERASEBKGND, 0, 0);
    return invalid;
}

BOOL UpdateWindow(HWND window) {
    bool paint = false;
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowOrFail(window);
        if (!w) return FALSE;
        paint = w->invalid && VisibleUnderLock(*w) && !PaintHeldBackUnderLock(*w);
    }
    if (paint) SendMessage(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT* rect, const void* region, UINT flags) {
    if (region) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowOrFail(window);
        if (!w) return FALSE;
        std::vector<Window*> targets{w};
        for (std::size_t i = 0; i < targets.size() && (flags & RDW_ALLCHILDREN); ++i)
            for (HWND child : targets[i]->children) targets.push_back(FindWindowEntry(child));
        for (Window* target : targets) {
            const RECT* area = target == w ? rect : nullptr;
            if (flags & (RDW_INVALIDATE | RDW_INTERNALPAINT))
                Invalidate(*target, area, (flags & RDW_ERASE) && !(flags & RDW_NOERASE));
            if (flags & RDW_VALIDATE) Validate(*target, area);
        }
    }
    if (flags & RDW_UPDATENOW) UpdateWindow(window);
    return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    bool erase = false;
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowOrFail(window);
        if (!w) return {};
        paint->rcPaint = w->invalid ? w->invalidRect : RECT{};
        erase = w->invalid && w->eraseBackground;
        Validate(*w, nullptr);
    }
    if (DisplayLink* link = CurrentDisplayLink(); link && erase) link->ErasingBackground(window, paint->rcPaint);
    paint->fErase = erase && !SendMessage(window, WM_ERASEBKGND, 0, 0) ? TRUE : FALSE;
    paint->hdc = GetDC(window);
    BeginPaintContext(paint->hdc, paint->rcPaint);
    return paint->hdc;
}

BOOL LockWindowUpdate(HWND window) {
    HWND unlocked;
    {
        std::lock_guard guard(TableLock());
        HWND& locked = LockedWindow();
        if (window) {
            if (!FindWindowOrFail(window)) return FALSE;
            if (locked) return locked == window;
            locked = window;
            UpdateTreeQueueStatus(window);
            return TRUE;
        }
        unlocked = std::exchange(locked, HWND{});
        if (!unlocked) return TRUE;
        UpdateTreeQueueStatus(unlocked);
    }
    RedrawWindow(unlocked, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return TRUE;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    ReleaseDC(window, paint->hdc);
    return TRUE;
}

}  // namespace pennaro
