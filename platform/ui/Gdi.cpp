#include "platform/ui/Gdi.h"

#include <map>
#include <mutex>

#include "platform/sync/LastError.h"
#include "platform/ui/Bitmaps.h"

namespace pennaro {
namespace {

struct Brush {
    COLORREF color = 0;
    bool hollow = false;
    bool stock = false;
    std::string pattern = {};  // a pattern brush: its bitmap, as display lists name it
};

struct Pen {
    LOGPEN record;
    bool stock = false;
};

struct Objects {
    std::mutex lock;
    std::map<std::uint64_t, Brush> brushes;
    std::map<std::uint64_t, Pen> pens;
    std::uint64_t next = 0x00090000;
    std::map<int, HBRUSH> stockBrushes;
    std::map<int, HPEN> stockPens;
    std::map<int, HBRUSH> sysBrushes;
};

Objects& TheObjects() {
    static auto* objects = new Objects;
    return *objects;
}

HBRUSH AddBrush(Objects& o, Brush brush) {
    const HBRUSH handle{o.next};
    o.next += 4;
    o.brushes.emplace(handle.Value(), brush);
    return handle;
}

HPEN AddPen(Objects& o, Pen pen) {
    const HPEN handle{o.next};
    o.next += 4;
    o.pens.emplace(handle.Value(), pen);
    return handle;
}

struct SysColor {
    int index;
    COLORREF color;
};

constexpr SysColor kSysColors[] = {
    {COLOR_WINDOW, RGB(255, 255, 255)},     {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
    {COLOR_HIGHLIGHT, RGB(10, 36, 106)},    {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
    {COLOR_BTNFACE, RGB(212, 208, 200)},    {COLOR_BTNSHADOW, RGB(128, 128, 128)},
    {COLOR_GRAYTEXT, RGB(128, 128, 128)},   {COLOR_BTNTEXT, RGB(0, 0, 0)},
    {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)}, {COLOR_3DDKSHADOW, RGB(64, 64, 64)},
    {COLOR_3DLIGHT, RGB(212, 208, 200)},
};

}  // namespace

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    Objects& o = TheObjects();
    std::lock_guard guard(o.lock);
    return AddPen(o, Pen{LOGPEN{style, std::max(width, 1), color}, false});
}

HBRUSH CreateSolidBrush(COLORREF color) {
    Objects& o = TheObjects();
    std::lock_guard guard(o.lock);
    return AddBrush(o, Brush{color & 0x00FFFFFF, false, false});
}

BOOL DeleteObject(HPEN pen) {
    Objects& o = TheObjects();
    std::lock_guard guard(o.lock);
    auto it = o.pens.find(pen.Value());
    if (it == o.pens.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!it->second.stock) o.pens.erase(it);
    return TRUE;
}

BOOL DeleteObject(HBRUSH brush) {
    Objects& o = TheObjects();
    std::lock_guard guard(o.lock);
    auto it = o.brushes.find(brush.Value());
    if (it == o.brushes.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!it->second.stock) o.brushes.erase(it);
    return TRUE;
}

HBRUSH GetStockBrush(int which) {
    static constexpr COLORREF kGrays[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                          RGB(64, 64, 64), RGB(0, 0, 0)};
    if (which < WHITE_BRUSH || which > NULL_BRUSH) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    Objects& o = TheObjects();
    std::lock_guard guard(o.lock);
    auto it = o.stockBrushes.find(which);
    if (it != o.stockBrushes.end()) return it->second;
    const Brush brush = which == NULL_BRUSH ? Brush{0, true, true} : Brush{kGrays[which], false, true};
    return o.stockBrushes[which] = AddBrush(o, brush);
}

HPEN GetStockPen(int which) {
    if (which < WHITE_PEN || which > NULL_PEN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    Objects& o = TheObjects();
    std::lock_guard guard(o.lock);
    auto it = o.stockPens.find(which);
    if (it != o.stockPens.end()) return it->second;
    const LOGPEN record = which == WHITE_PEN   ? LOGPEN{PS_SOLID, 1, RGB(255, 255, 255)}
                          : which == BLACK_PEN ? LOGPEN{PS_SOLID, 1, 0}
                                               : LOGPEN{PS_NULL, 1, 0};
    return o.stockPens[which] = AddPen(o, Pen{record, true});
}

bool DescribePen(HPEN pen, LOGPEN& out) {
    Objects& o = TheObjects();
    std::lock_guard guard(o.lock);
    auto it = o.pens.find(pen.Value());
    if (it == o.pens.end()) return false;
    out = it->second.record;
    return true;
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    BITMAP record;
    if (!GetObject(bitmap, sizeof record, &record)) return {};
    const std::string pattern = DescribeBitmap(bitmap);
    Objects& o = TheObjects();
    std::lock_guard guard(o.lock);
    return AddBrush(o, Brush{0, false, false, pattern});
}

std::string BrushPattern(HBRUSH brush) {
    Objects& o = TheObjects();
    std::lock_guard guard(o.lock);
    auto it = o.brushes.find(brush.Value());
    return it == o.brushes.end() ? std::string() : it->second.pattern;
}

bool DescribeBrush(HBRUSH brush, COLORREF& color, bool& hollow) {
    Objects& o = TheObjects();
    std::lock_guard guard(o.lock);
    auto it = o.brushes.find(brush.Value());
    if (it == o.brushes.end()) return false;
    color = it->second.color;
    hollow = it->second.hollow;
    return true;
}

COLORREF GetSysColor(int index) {
    for (const SysColor& s : kSysColors)
        if (s.index == index) return s.color;
    return 0;
}

HBRUSH GetSysColorBrush(int index) {
    Objects& o = TheObjects();
    std::lock_guard guard(o.lock);
    auto it = o.sysBrushes.find(index);
    if (it != o.sysBrushes.end()) return it->second;
    return o.sysBrushes[index] = AddBrush(o, Brush{GetSysColor(index), false, true});
}

}  // namespace pennaro
