#include "platform/ui/Regions.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/sync/LastError.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/RegionArea.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro {
namespace ui_detail {
namespace {

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Intersection(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// The parts of `a` outside `b`: at most four disjoint bands.
void Subtract(const RECT& a, const RECT& b, RegionArea& out) {
    const RECT overlap = Intersection(a, b);
    if (Empty(overlap)) {
        out.push_back(a);
        return;
    }
    const RECT pieces[] = {
        {a.left, a.top, a.right, overlap.top},                  // above
        {a.left, overlap.bottom, a.right, a.bottom},            // below
        {a.left, overlap.top, overlap.left, overlap.bottom},    // left
        {overlap.right, overlap.top, a.right, overlap.bottom},  // right
    };
    for (const RECT& piece : pieces)
        if (!Empty(piece)) out.push_back(piece);
}

RegionArea Minus(const RegionArea& a, const RegionArea& b) {
    RegionArea rest = a;
    for (const RECT& cut : b) {
        RegionArea next;
        for (const RECT& r : rest) Subtract(r, cut, next);
        rest = std::move(next);
    }
    return rest;
}

}  // namespace

RegionArea Combine(const RegionArea& a, const RegionArea& b, int mode) {
    switch (mode) {
        case RGN_COPY: return a;
        case RGN_AND: {
            RegionArea out;
            for (const RECT& x : a)
                for (const RECT& y : b)
                    if (const RECT r = Intersection(x, y); !Empty(r)) out.push_back(r);
            return out;
        }
        case RGN_OR: {
            RegionArea out = a;
            for (const RECT& r : Minus(b, a)) out.push_back(r);
            return out;
        }
        case RGN_DIFF: return Minus(a, b);
        default: {  // RGN_XOR
            RegionArea out = Minus(a, b);
            for (const RECT& r : Minus(b, a)) out.push_back(r);
            return out;
        }
    }
}

bool AreaContains(const RegionArea& area, POINT p) {
    return std::any_of(area.begin(), area.end(), [&](const RECT& r) {
        return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    });
}

RECT AreaBox(const RegionArea& area) {
    if (area.empty()) return RECT{};
    RECT box = area.front();
    for (const RECT& r : area)
        box = RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                   std::max(box.bottom, r.bottom)};
    return box;
}

int AreaKind(const RegionArea& area) {
    if (area.empty()) return NULLREGION;
    // The rectangles are disjoint: they fill their box exactly when their
    // areas add up to its area.
    const RECT box = AreaBox(area);
    long long covered = 0;
    for (const RECT& r : area)
        covered += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    const long long boxArea = static_cast<long long>(box.right - box.left) * (box.bottom - box.top);
    return covered == boxArea ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace ui_detail

using namespace ui_detail;

namespace {

struct RegionTable {
    std::mutex lock;
    std::map<std::uint64_t, RegionArea> regions;
    std::uint64_t next = 0x00030000;
};

RegionTable& Regions() {
    static auto* table = new RegionTable;
    return *table;
}

// Under the table's lock: the region's rectangles, or null (ERROR_INVALID_HANDLE).
RegionArea* Find(HRGN region) {
    auto& regions = Regions().regions;
    auto it = regions.find(region.Value());
    if (it == regions.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &it->second;
}

RegionArea RectArea(int left, int top, int right, int bottom) {
    const RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    return r.right > r.left && r.bottom > r.top ? RegionArea{r} : RegionArea{};
}

HRGN Add(RegionArea area) {
    RegionTable& table = Regions();
    std::lock_guard guard(table.lock);
    const HRGN handle{table.next};
    table.next += 4;
    table.regions.emplace(handle.Value(), std::move(area));
    return handle;
}

// Takes the region out of the table (null when unknown).
std::optional<RegionArea> Take(HRGN region) {
    RegionTable& table = Regions();
    std::lock_guard guard(table.lock);
    RegionArea* area = Find(region);
    if (!area) return std::nullopt;
    RegionArea taken = std::move(*area);
    table.regions.erase(region.Value());
    return taken;
}

}  // namespace

namespace ui_detail {

bool ReadRegion(HRGN region, RegionArea& out) {
    std::lock_guard guard(Regions().lock);
    RegionArea* area = Find(region);
    if (!area) return false;
    out = *area;
    return true;
}

}  // namespace ui_detail

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return Add(RectArea(left, top, right, bottom));
}

HRGN ExtCreateRegion(const void* transform, DWORD bytes, const RGNDATA* data) {
    if (transform != nullptr || data == nullptr || bytes < sizeof(RGNDATAHEADER) ||
        data->rdh.dwSize != sizeof(RGNDATAHEADER) || data->rdh.iType != RDH_RECTANGLES ||
        data->rdh.nCount > (bytes - sizeof(RGNDATAHEADER)) / sizeof(RECT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    RegionArea area;
    const auto* rects = reinterpret_cast<const unsigned char*>(data) + sizeof(RGNDATAHEADER);
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        RECT r;
        std::memcpy(&r, rects + i * sizeof(RECT), sizeof r);
        const RegionArea piece = RectArea(r.left, r.top, r.right, r.bottom);
        if (!piece.empty()) area = ui_detail::Combine(area, piece, RGN_OR);
    }
    return Add(std::move(area));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    std::lock_guard guard(Regions().lock);
    RegionArea* area = Find(region);
    if (!area) return FALSE;
    *area = RectArea(left, top, right, bottom);
    return TRUE;
}

int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode) {
    if (mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return RGN_ERROR;
    }
    std::lock_guard guard(Regions().lock);
    RegionArea* out = Find(destination);
    RegionArea* first = Find(a);
    RegionArea* second = mode == RGN_COPY ? first : Find(b);
    if (!out || !first || !second) return RGN_ERROR;
    *out = Combine(*first, *second, mode);
    return AreaKind(*out);
}

int OffsetRgn(HRGN region, int dx, int dy) {
    std::lock_guard guard(Regions().lock);
    RegionArea* area = Find(region);
    if (!area) return RGN_ERROR;
    for (RECT& r : *area) r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    return AreaKind(*area);
}

BOOL PtInRegion(HRGN region, int x, int y) {
    std::lock_guard guard(Regions().lock);
    RegionArea* area = Find(region);
    return area && AreaContains(*area, POINT{x, y}) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, RECT* box) {
    std::lock_guard guard(Regions().lock);
    RegionArea* area = Find(region);
    if (!area || !box) return RGN_ERROR;
    *box = AreaBox(*area);
    return AreaKind(*area);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    std::lock_guard guard(Regions().lock);
    RegionArea* first = Find(a);
    RegionArea* second = Find(b);
    if (!first || !second) return FALSE;
    return Combine(*first, *second, RGN_XOR).empty() ? TRUE : FALSE;
}

BOOL DeleteObject(HRGN region) { return Take(region) ? TRUE : FALSE; }

int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::optional<RegionArea> area;
    if (region) {
        area = Take(region);
        if (!area) return 0;
    }
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowOrFail(window);
        if (!w || w == &Desktop()) return 0;  // went meanwhile; the region goes too
        w->region = std::move(area);
    }
    if (redraw) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    return 1;
}

int GetWindowRgn(HWND window, HRGN region) {
    RegionArea copy;
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowOrFail(window);
        if (!w || !w->region) return RGN_ERROR;
        copy = *w->region;
    }
    std::lock_guard guard(Regions().lock);
    RegionArea* area = Find(region);
    if (!area) return RGN_ERROR;
    *area = std::move(copy);
    return AreaKind(*area);
}

}  // namespace pennaro
