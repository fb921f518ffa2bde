#include "platform/ui/DeviceContexts.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/sync/LastError.h"
#include "platform/ui/Printer.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/ContextTable.h"
#include "platform/ui/detail/RegionArea.h"

namespace pennaro {
namespace ui_detail {

Contexts& TheContexts() {
    static auto* contexts = new Contexts;
    return *contexts;
}

POINT ToDevice(const State& s, POINT p) {
    if (s.mapMode == MM_TEXT)
        return POINT{p.x - s.windowOrg.x + s.viewportOrg.x, p.y - s.windowOrg.y + s.viewportOrg.y};
    return POINT{MulDiv(p.x - s.windowOrg.x, s.viewportExt.cx, s.windowExt.cx) + s.viewportOrg.x,
                 MulDiv(p.y - s.windowOrg.y, s.viewportExt.cy, s.windowExt.cy) + s.viewportOrg.y};
}

RECT Normalized(RECT r) {
    if (r.right < r.left) std::swap(r.left, r.right);
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
    return r;
}

RECT RectToDevice(const State& s, const RECT& r) {
    const POINT a = ToDevice(s, POINT{r.left, r.top});
    const POINT b = ToDevice(s, POINT{r.right, r.bottom});
    return Normalized(RECT{a.x, a.y, b.x, b.y});
}

// Where the context may draw now (device coordinates); none: anywhere.
std::optional<RegionArea> DrawableArea(const Context& c) {
    std::optional<RegionArea> area;
    if (c.window) {
        RECT client;
        if (GetClientRect(c.window, &client)) area = RegionArea{client};
        else area = RegionArea{};
    }
    auto limit = [&](const RegionArea& by) {
        area = area ? ui_detail::Combine(*area, by, RGN_AND) : by;
    };
    ui_detail::BitmapFacts bitmap;
    if (!c.window && c.bitmap && ReadBitmap(c.bitmap, bitmap)) limit(RegionArea{RECT{0, 0, bitmap.width, bitmap.height}});
    if (c.printer) limit(RegionArea{PrintableArea(c.printer)});
    if (c.paintArea) limit(RegionArea{*c.paintArea});
    if (c.state.clip) limit(*c.state.clip);
    return area;
}

namespace {

// Where a context's commands go: the back end for a window, the selected
// bitmap's own list for a memory context, the open page for a printer's.
void Send(const Context& c, const DrawCommand& command) {
    if (c.window) CurrentBackEnd().Draw(c.window, command);
    else if (c.printer) AppendToPage(c.printer, command);
    else if (c.bitmap) AppendToBitmap(c.bitmap, command);
}

}  // namespace

void Emit(const Context& c, DrawCommand command, bool cut) {
    // What is drawn on the screen itself is not kept.
    if (c.window == GetDesktopWindow()) return;
    if (!c.window && !c.bitmap && !c.printer) return;
    const std::optional<RegionArea> area = DrawableArea(c);
    if (!area) {
        Send(c, command);
        return;
    }
    const RECT bounds = Normalized(command.rect);
    const bool point = bounds.left == bounds.right || bounds.top == bounds.bottom;
    const RECT probe = point ? RECT{bounds.left, bounds.top, bounds.right + 1, bounds.bottom + 1} : bounds;
    const RegionArea inside = ui_detail::Combine(*area, RegionArea{probe}, RGN_AND);
    if (inside.empty()) return;
    if (!cut) {
        command.clipped = command.clipped || !ui_detail::Combine(RegionArea{probe}, *area, RGN_DIFF).empty();
        Send(c, command);
        return;
    }
    for (const RECT& piece : inside) {
        DrawCommand part = command;
        part.clipped = command.clipped || !(piece == bounds);
        part.rect = piece;
        Send(c, part);
    }
}

}  // namespace ui_detail

namespace {

using namespace ui_detail;

HDC Add(HWND window) {
    Context context;
    context.window = window;
    context.state.font = GetStockFont(SYSTEM_FONT);
    context.state.pen = GetStockPen(BLACK_PEN);
    context.state.brush = GetStockBrush(WHITE_BRUSH);
    if (!window) context.bitmap = StockBitmap();
    Contexts& all = TheContexts();
    std::lock_guard guard(all.lock);
    const HDC handle{all.next};
    all.next += 4;
    all.byHandle.emplace(handle.Value(), std::move(context));
    return handle;
}

std::u16string_view Counted(const char16_t* text, int count) {
    if (!text) return {};
    return count < 0 ? std::u16string_view(text) : std::u16string_view(text, static_cast<std::size_t>(count));
}

POINT ToLogical(const State& s, POINT p) {
    if (s.mapMode == MM_TEXT)
        return POINT{p.x - s.viewportOrg.x + s.windowOrg.x, p.y - s.viewportOrg.y + s.windowOrg.y};
    return POINT{MulDiv(p.x - s.viewportOrg.x, s.windowExt.cx, s.viewportExt.cx) + s.windowOrg.x,
                 MulDiv(p.y - s.viewportOrg.y, s.windowExt.cy, s.viewportExt.cy) + s.windowOrg.y};
}

void EmitClipChange(const Context& c) {
    DrawCommand command;
    command.kind = DrawCommand::Clip;
    if (c.state.clip) command.rect = ui_detail::AreaBox(*c.state.clip);
    if (c.window != GetDesktopWindow()) Send(c, command);
}

DrawCommand TextCommand(const Context& c, POINT device, std::u16string_view text) {
    const LOGFONTW font = FontRecord(c.state.font);
    const LONG width = font_metrics::TextWidth(font, text);
    const TEXTMETRIC metrics = font_metrics::Metrics(font);
    LONG x = device.x;
    LONG y = device.y;
    const UINT align = c.state.textAlign;
    if ((align & TA_CENTER) == TA_CENTER) x -= width / 2;
    else if (align & TA_RIGHT) x -= width;
    if ((align & TA_BASELINE) == TA_BASELINE) y -= metrics.tmAscent;
    else if (align & TA_BOTTOM) y -= metrics.tmHeight;
    DrawCommand command;
    command.kind = DrawCommand::Text;
    command.rect = RECT{x, y, x + width, y + metrics.tmHeight};
    command.text = std::u16string(text);
    command.face = font.lfFaceName;
    command.height = font.lfHeight;
    command.weight = font.lfWeight;
    command.italic = font.lfItalic != 0;
    command.transparent = c.state.bkMode == TRANSPARENT;
    command.color = c.state.textColor;
    command.background = c.state.bkColor;
    return command;
}

int ClipKind(const State& s) { return s.clip ? ui_detail::AreaKind(*s.clip) : SIMPLEREGION; }

// Combines the clip area with a logical rectangle; answers its kind.
int CombineClip(HDC dc, int left, int top, int right, int bottom, int mode) {
    int kind = RGN_ERROR;
    WithContext(dc, [&](Context& c) {
        const RegionArea rect{RectToDevice(c.state, RECT{left, top, right, bottom})};
        if (!c.state.clip) {
            // No clip yet: the whole drawing surface.
            const RegionArea everything{RECT{-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF}};
            c.state.clip = everything;
        }
        c.state.clip = ui_detail::Combine(*c.state.clip, rect, mode);
        kind = ClipKind(c.state);
        EmitClipChange(c);
    });
    return kind;
}

}  // namespace

HDC GetDC(HWND window) {
    if (window && !IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return {};
    }
    return Add(window ? window : GetDesktopWindow());
}

HDC GetWindowDC(HWND window) { return GetDC(window); }

int ReleaseDC(HWND /*window*/, HDC dc) {
    Contexts& all = TheContexts();
    std::lock_guard guard(all.lock);
    auto it = all.byHandle.find(dc.Value());
    if (it == all.byHandle.end() || !it->second.window) return 0;
    all.byHandle.erase(it);
    return 1;
}

HDC CreateCompatibleDC(HDC /*dc*/) { return Add(HWND{}); }

BOOL DeleteDC(HDC dc) {
    Contexts& all = TheContexts();
    std::lock_guard guard(all.lock);
    auto it = all.byHandle.find(dc.Value());
    if (it == all.byHandle.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (it->second.bitmap) UnselectBitmap(it->second.bitmap);
    if (it->second.printer) EndPrinter(it->second.printer);
    all.byHandle.erase(it);
    return TRUE;
}

HBITMAP SelectObject(HDC dc, HBITMAP bitmap) {
    HBITMAP previous;
    const bool known = WithContext(dc, [&](Context& c) {
        // Only a memory context draws on a bitmap.
        if (c.window || c.printer || !SelectBitmap(bitmap)) return;
        previous = std::exchange(c.bitmap, bitmap);
        if (previous != bitmap) UnselectBitmap(previous);
    });
    if (known && !previous) SetLastError(ERROR_INVALID_HANDLE);
    return previous;
}

COLORREF GetNearestColor(HDC dc, COLORREF color) {
    WORD bits = 0;
    WithContext(dc, [&](Context& c) {
        BitmapFacts facts;
        bits = (!c.window && c.bitmap && ReadBitmap(c.bitmap, facts)) ? facts.bitsPixel : 32;
    });
    if (bits == 0) return CLR_INVALID;
    color &= 0x00FFFFFF;
    if (bits != 1) return color;
    // Monochrome: black or white by brightness.
    const unsigned r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    return (r * 30 + g * 59 + b * 11) / 100 >= 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

HWND WindowFromDC(HDC dc) {
    HWND window;
    WithContext(dc, [&](Context& c) { window = c.window; });
    return window;
}

void BeginPaintContext(HDC dc, const RECT& area) {
    WithContext(dc, [&](Context& c) {
        c.paintArea = area;
        if (c.window) CurrentBackEnd().PaintBegins(c.window);
    });
}

HFONT SelectObject(HDC dc, HFONT font) {
    LOGFONTW record;
    if (!GetObject(font, sizeof record, &record)) return {};
    HFONT previous;
    WithContext(dc, [&](Context& c) { previous = std::exchange(c.state.font, font); });
    return previous;
}

HPEN SelectObject(HDC dc, HPEN pen) {
    LOGPEN record;
    if (!DescribePen(pen, record)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return {};
    }
    HPEN previous;
    WithContext(dc, [&](Context& c) { previous = std::exchange(c.state.pen, pen); });
    return previous;
}

HBRUSH SelectObject(HDC dc, HBRUSH brush) {
    COLORREF color;
    bool hollow;
    if (!DescribeBrush(brush, color, hollow)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return {};
    }
    HBRUSH previous;
    WithContext(dc, [&](Context& c) { previous = std::exchange(c.state.brush, brush); });
    return previous;
}

HFONT GetCurrentFont(HDC dc) {
    HFONT font;
    WithContext(dc, [&](Context& c) { font = c.state.font; });
    return font;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    COLORREF previous = CLR_INVALID;
    WithContext(dc, [&](Context& c) { previous = std::exchange(c.state.textColor, color); });
    return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    COLORREF previous = CLR_INVALID;
    WithContext(dc, [&](Context& c) { previous = std::exchange(c.state.bkColor, color); });
    return previous;
}

int SetBkMode(HDC dc, int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int previous = 0;
    WithContext(dc, [&](Context& c) { previous = std::exchange(c.state.bkMode, mode); });
    return previous;
}

UINT SetTextAlign(HDC dc, UINT align) {
    UINT previous = 0;
    WithContext(dc, [&](Context& c) { previous = std::exchange(c.state.textAlign, align); });
    return previous;
}

int SaveDC(HDC dc) {
    int level = 0;
    WithContext(dc, [&](Context& c) {
        c.saved.push_back(c.state);
        level = static_cast<int>(c.saved.size());
    });
    return level;
}

BOOL RestoreDC(HDC dc, int level) {
    BOOL restored = FALSE;
    WithContext(dc, [&](Context& c) {
        const int count = static_cast<int>(c.saved.size());
        const int index = level < 0 ? count + level : level - 1;
        if (index < 0 || index >= count) return;
        const bool clipChanged = c.state.clip != c.saved[static_cast<std::size_t>(index)].clip;
        c.state = c.saved[static_cast<std::size_t>(index)];
        c.saved.resize(static_cast<std::size_t>(index));
        if (clipChanged) EmitClipChange(c);
        restored = TRUE;
    });
    if (!restored) SetLastError(ERROR_INVALID_PARAMETER);
    return restored;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    return CombineClip(dc, left, top, right, bottom, RGN_AND);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    return CombineClip(dc, left, top, right, bottom, RGN_DIFF);
}

int SelectClipRgn(HDC dc, HRGN region) {
    std::optional<RegionArea> area;
    if (region) {
        RegionArea copy;
        if (!ui_detail::ReadRegion(region, copy)) return RGN_ERROR;
        area = std::move(copy);
    }
    int kind = RGN_ERROR;
    WithContext(dc, [&](Context& c) {
        c.state.clip = area;
        kind = ClipKind(c.state);
        EmitClipChange(c);
    });
    return kind;
}

int GetClipBox(HDC dc, RECT* box) {
    if (!box) return RGN_ERROR;
    int kind = RGN_ERROR;
    WithContext(dc, [&](Context& c) {
        const std::optional<RegionArea> area = DrawableArea(c);
        const RECT device = area ? ui_detail::AreaBox(*area) : RECT{0, 0, 0x3FFFFFFF, 0x3FFFFFFF};
        const POINT a = ToLogical(c.state, POINT{device.left, device.top});
        const POINT b = ToLogical(c.state, POINT{device.right, device.bottom});
        *box = Normalized(RECT{a.x, a.y, b.x, b.y});
        kind = area ? ui_detail::AreaKind(*area) : SIMPLEREGION;
    });
    return kind;
}

int SetMapMode(HDC dc, int mode) {
    if (mode != MM_TEXT && mode != MM_ANISOTROPIC) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int previous = 0;
    WithContext(dc, [&](Context& c) {
        previous = std::exchange(c.state.mapMode, mode);
        if (mode == MM_TEXT) c.state.windowExt = c.state.viewportExt = SIZE{1, 1};
    });
    return previous;
}

namespace {

BOOL SetExtent(HDC dc, int x, int y, SIZE* previous, SIZE State::*extent) {
    if (x == 0 || y == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return WithContext(dc, [&](Context& c) {
        if (previous) *previous = c.state.*extent;
        if (c.state.mapMode == MM_ANISOTROPIC) c.state.*extent = SIZE{x, y};  // fixed in MM_TEXT
    });
}

BOOL SetOrigin(HDC dc, int x, int y, POINT* previous, POINT State::*origin) {
    return WithContext(dc, [&](Context& c) {
        if (previous) *previous = c.state.*origin;
        c.state.*origin = POINT{x, y};
    });
}

}  // namespace

BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous) { return SetExtent(dc, x, y, previous, &State::windowExt); }
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* previous) {
    return SetExtent(dc, x, y, previous, &State::viewportExt);
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) { return SetOrigin(dc, x, y, previous, &State::windowOrg); }
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    return SetOrigin(dc, x, y, previous, &State::viewportOrg);
}

BOOL LPtoDP(HDC dc, POINT* points, int count) {
    if (!points || count < 0) return FALSE;
    return WithContext(dc, [&](Context& c) {
        for (int i = 0; i < count; ++i) points[i] = ToDevice(c.state, points[i]);
    });
}

BOOL DPtoLP(HDC dc, POINT* points, int count) {
    if (!points || count < 0) return FALSE;
    return WithContext(dc, [&](Context& c) {
        for (int i = 0; i < count; ++i) points[i] = ToLogical(c.state, points[i]);
    });
}

int GetDeviceCaps(HDC dc, int index) {
    std::uint64_t printer = 0;
    if (!WithContext(dc, [&](Context& c) { printer = c.printer; })) return 0;
    if (printer) return PrinterCaps(printer, index);
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY: return 96;
        case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
        case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
        case BITSPIXEL: {
            WORD bits = 32;
            WithContext(dc, [&](Context& c) {
                BitmapFacts facts;
                if (!c.window && c.bitmap && ReadBitmap(c.bitmap, facts)) bits = facts.bitsPixel;
            });
            return bits;
        }
        default: return 0;
    }
}

namespace {

bool FontOf(HDC dc, LOGFONTW& font) {
    HFONT selected;
    if (!WithContext(dc, [&](Context& c) { selected = c.state.font; })) return false;
    font = FontRecord(selected);
    return true;
}

}  // namespace

BOOL GetTextExtentPoint32(HDC dc, const char16_t* text, int count, SIZE* size) {
    LOGFONTW font;
    if (!size || !FontOf(dc, font)) return FALSE;
    *size = SIZE{font_metrics::TextWidth(font, Counted(text, count)), font_metrics::Metrics(font).tmHeight};
    return TRUE;
}

BOOL GetTextExtentExPoint(HDC dc, const char16_t* text, int count, int maxExtent, int* fit, int* dx,
                          SIZE* size) {
    LOGFONTW font;
    if (!FontOf(dc, font)) return FALSE;
    const std::vector<LONG> widths = font_metrics::UnitWidths(font, Counted(text, count));
    LONG total = 0;
    int fitting = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        total += widths[i];
        if (dx) dx[i] = total;
        // The second unit of a pair fits with its first.
        if (total <= maxExtent && fitting == static_cast<int>(i)) fitting = static_cast<int>(i) + 1;
    }
    if (fit) *fit = fitting;
    if (size) *size = SIZE{total, font_metrics::Metrics(font).tmHeight};
    return TRUE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
    LOGFONTW font;
    if (!metrics || !FontOf(dc, font)) return FALSE;
    *metrics = font_metrics::Metrics(font);
    return TRUE;
}

BOOL GetCharWidth(HDC dc, UINT first, UINT last, int* widths) {
    LOGFONTW font;
    if (!widths || last < first || !FontOf(dc, font)) return FALSE;
    for (UINT c = first; c <= last; ++c) widths[c - first] = font_metrics::CharWidth(font, c);
    return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, const char16_t* text, int count) {
    return ExtTextOut(dc, x, y, 0, nullptr, text, count, nullptr);
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char16_t* text, int count,
                const int* /*dx*/) {
    const std::u16string_view shown = Counted(text, count);
    return WithContext(dc, [&](Context& c) {
        std::optional<RegionArea> saved = c.state.clip;
        if (rect && (options & ETO_OPAQUE)) {
            DrawCommand fill;
            fill.kind = DrawCommand::Fill;
            fill.rect = RectToDevice(c.state, *rect);
            fill.color = c.state.bkColor;
            Emit(c, fill, true);
        }
        if (rect && (options & ETO_CLIPPED)) {
            const RegionArea limit{RectToDevice(c.state, *rect)};
            c.state.clip = c.state.clip ? ui_detail::Combine(*c.state.clip, limit, RGN_AND) : limit;
        }
        if (!shown.empty()) Emit(c, TextCommand(c, ToDevice(c.state, POINT{x, y}), shown), false);
        c.state.clip = std::move(saved);
    });
}

int DrawText(HDC dc, const char16_t* text, int count, RECT* rect, UINT format) {
    LOGFONTW font;
    if (!rect || !FontOf(dc, font)) return 0;
    const TextLayout layout = LayoutText(font, Counted(text, count), *rect, format);
    if (format & DT_CALCRECT) {
        *rect = layout.bounds;
        return layout.answer;
    }
    WithContext(dc, [&](Context& c) {
        std::optional<RegionArea> saved = c.state.clip;
        if (!(format & DT_NOCLIP)) {
            const RegionArea limit{RectToDevice(c.state, *rect)};
            c.state.clip = c.state.clip ? ui_detail::Combine(*c.state.clip, limit, RGN_AND) : limit;
        }
        const UINT align = std::exchange(c.state.textAlign, TA_LEFT | TA_TOP);
        const LONG underlineY = font_metrics::Metrics(font).tmAscent + 1;
        for (const TextLine& line : layout.lines) {
            if (line.text.empty()) continue;
            Emit(c, TextCommand(c, ToDevice(c.state, POINT{line.x, line.y}), line.text), false);
            if (line.underlineWidth == 0) continue;
            // The prefixed character's underline, in the text colour.
            DrawCommand underline;
            underline.kind = DrawCommand::Line;
            const POINT from = ToDevice(c.state, POINT{line.x + line.underlineX, line.y + underlineY});
            underline.rect = RECT{from.x, from.y, from.x + line.underlineWidth, from.y};
            underline.color = c.state.textColor;
            Emit(c, underline, false);
        }
        c.state.textAlign = align;
        c.state.clip = std::move(saved);
    });
    return layout.answer;
}

namespace {

BOOL AreaCommand(HDC dc, const RECT* rect, DrawCommand::Kind kind, std::optional<HBRUSH> brush) {
    if (!rect) return FALSE;
    COLORREF color = 0;
    bool hollow = false;
    if (brush && !DescribeBrush(*brush, color, hollow)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (hollow) return TRUE;  // a null brush paints nothing
    return WithContext(dc, [&](Context& c) {
        DrawCommand command;
        command.kind = kind;
        command.rect = RectToDevice(c.state, *rect);
        command.color = color;
        if (brush) command.source = BrushPattern(*brush);
        if (command.rect.right > command.rect.left && command.rect.bottom > command.rect.top)
            Emit(c, command, kind != DrawCommand::Frame && kind != DrawCommand::FocusRect);
    });
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) { return AreaCommand(dc, rect, DrawCommand::Fill, brush); }
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) { return AreaCommand(dc, rect, DrawCommand::Frame, brush); }
BOOL InvertRect(HDC dc, const RECT* rect) { return AreaCommand(dc, rect, DrawCommand::Invert, std::nullopt); }
BOOL DrawFocusRect(HDC dc, const RECT* rect) { return AreaCommand(dc, rect, DrawCommand::FocusRect, std::nullopt); }

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    return WithContext(dc, [&](Context& c) {
        LOGPEN pen;
        COLORREF brushColor = 0;
        bool hollow = false;
        DescribePen(c.state.pen, pen);
        DescribeBrush(c.state.brush, brushColor, hollow);
        DrawCommand command;
        command.kind = DrawCommand::Rectangle;
        command.rect = RectToDevice(c.state, RECT{left, top, right, bottom});
        command.color = pen.style == PS_NULL ? c.state.bkColor : pen.color;
        command.background = brushColor;
        command.hollow = hollow;
        Emit(c, command, false);
    });
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    return WithContext(dc, [&](Context& c) {
        if (previous) *previous = c.state.position;
        c.state.position = POINT{x, y};
    });
}

BOOL LineTo(HDC dc, int x, int y) {
    return WithContext(dc, [&](Context& c) {
        LOGPEN pen;
        DescribePen(c.state.pen, pen);
        const POINT from = ToDevice(c.state, c.state.position);
        const POINT to = ToDevice(c.state, POINT{x, y});
        c.state.position = POINT{x, y};
        if (pen.style == PS_NULL) return;
        DrawCommand command;
        command.kind = DrawCommand::Line;
        command.rect = RECT{from.x, from.y, to.x, to.y};
        command.color = pen.color;
        Emit(c, command, false);
    });
}

}  // namespace pennaro
