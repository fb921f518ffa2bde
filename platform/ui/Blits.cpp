#include "platform/ui/Blits.h"

#include <cstdio>
#include <utility>

#include "platform/ui/detail/ContextTable.h"

namespace pennaro {
namespace {

using namespace ui_detail;

struct RopName {
    DWORD rop;
    const char* name;
};

constexpr RopName kRops[] = {
    {SRCCOPY, "SRCCOPY"},     {SRCPAINT, "SRCPAINT"},   {SRCAND, "SRCAND"},
    {SRCINVERT, "SRCINVERT"}, {NOTSRCCOPY, "NOTSRCCOPY"}, {MERGECOPY, "MERGECOPY"},
    {PATCOPY, "PATCOPY"},     {PATINVERT, "PATINVERT"}, {DSTINVERT, "DSTINVERT"},
    {BLACKNESS, "BLACKNESS"}, {WHITENESS, "WHITENESS"},
};

const char* NameOf(DWORD rop) {
    for (const RopName& r : kRops)
        if (r.rop == rop) return r.name;
    return nullptr;
}

bool UsesSource(DWORD rop) {
    return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT || rop == NOTSRCCOPY ||
           rop == MERGECOPY;
}

bool IsAreaKind(DrawCommand::Kind kind) {
    return kind == DrawCommand::Fill || kind == DrawCommand::Invert || kind == DrawCommand::Pattern ||
           kind == DrawCommand::Blit || kind == DrawCommand::Image || kind == DrawCommand::Icon;
}

std::string ColorText(COLORREF c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(c & 0xFF),
                  static_cast<unsigned>((c >> 8) & 0xFF), static_cast<unsigned>((c >> 16) & 0xFF));
    return text;
}

// Maps a source point into the destination (scaled when the sizes differ).
POINT Placed(POINT p, const RECT& from, const RECT& to) {
    const LONG fw = from.right - from.left, fh = from.bottom - from.top;
    const LONG tw = to.right - to.left, th = to.bottom - to.top;
    return POINT{to.left + (fw == 0 ? 0 : MulDiv(p.x - from.left, tw, fw)),
                 to.top + (fh == 0 ? 0 : MulDiv(p.y - from.top, th, fh))};
}

RECT PlacedRect(const RECT& r, const RECT& from, const RECT& to) {
    const POINT a = Placed(POINT{r.left, r.top}, from, to);
    const POINT b = Placed(POINT{r.right, r.bottom}, from, to);
    return RECT{a.x, a.y, b.x, b.y};
}

// Draws `command` and, clipped to the destination area, the source's list.
void Compose(Context& target, const DrawCommand& blit, const std::vector<DrawCommand>& sourceList,
             const std::optional<COLORREF>& transparent) {
    Emit(target, blit, true);
    const std::optional<RegionArea> saved = target.state.clip;
    const RegionArea limit{Normalized(blit.rect)};
    target.state.clip = saved ? Combine(*saved, limit, RGN_AND) : limit;
    for (DrawCommand command : sourceList) {
        if (command.kind == DrawCommand::Clip) continue;
        if (transparent && command.kind == DrawCommand::Fill && command.color == *transparent) continue;
        command.rect = PlacedRect(command.rect, blit.sourceRect, blit.rect);
        command.depth += 1;
        Emit(target, command, IsAreaKind(command.kind));
    }
    target.state.clip = saved;
}

BOOL Copy(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
          int sourceHeight, const std::string& operation, std::optional<COLORREF> transparent) {
    Contexts& all = TheContexts();
    std::lock_guard guard(all.lock);
    auto target = all.byHandle.find(dc.Value());
    auto from = all.byHandle.find(source.Value());
    if (target == all.byHandle.end() || from == all.byHandle.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DrawCommand blit;
    blit.kind = DrawCommand::Blit;
    blit.rect = RectToDevice(target->second.state, RECT{x, y, x + width, y + height});
    blit.sourceRect = RectToDevice(from->second.state, RECT{sourceX, sourceY, sourceX + sourceWidth,
                                                             sourceY + sourceHeight});
    blit.operation = operation;
    std::vector<DrawCommand> list;
    if (from->second.window) {
        char text[40];
        std::snprintf(text, sizeof text, "window %llu", static_cast<unsigned long long>(from->second.window.Value()));
        blit.source = text;
    } else {
        blit.source = DescribeBitmap(from->second.bitmap);
        list = BitmapDisplayList(from->second.bitmap);
    }
    // What lies outside the area copied lands outside the destination
    // area and is clipped away there.
    Compose(target->second, blit, list, transparent);
    return TRUE;
}

BOOL EmitArea(HDC dc, const RECT& logical, DrawCommand command) {
    return WithContext(dc, [&](Context& c) {
        command.rect = RectToDevice(c.state, logical);
        if (command.rect.right > command.rect.left && command.rect.bottom > command.rect.top) Emit(c, command, true);
    });
}

}  // namespace

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    const RECT area{x, y, x + width, y + height};
    DrawCommand command;
    switch (rop) {
        case PATCOPY:
        case PATINVERT: {
            HBRUSH brush;
            if (!WithContext(dc, [&](Context& c) { brush = c.state.brush; })) return FALSE;
            bool hollow = false;
            DescribeBrush(brush, command.color, hollow);
            if (hollow) return TRUE;
            command.kind = DrawCommand::Pattern;
            command.source = BrushPattern(brush);
            command.operation = NameOf(rop);
            break;
        }
        case DSTINVERT: command.kind = DrawCommand::Invert; break;
        case BLACKNESS:
        case WHITENESS:
            command.kind = DrawCommand::Fill;
            command.color = rop == BLACKNESS ? RGB(0, 0, 0) : RGB(255, 255, 255);
            break;
        default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
    return EmitArea(dc, area, command);
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
    return StretchBlt(dc, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
    const char* name = NameOf(rop);
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!UsesSource(rop)) return PatBlt(dc, x, y, width, height, rop);
    return Copy(dc, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, name, std::nullopt);
}

BOOL TransparentBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, UINT transparent) {
    if (width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const COLORREF key = transparent & 0x00FFFFFF;
    return Copy(dc, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
                "TRANSPARENT " + ColorText(key), key);
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    if (points == nullptr || count < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return WithContext(dc, [&](Context& c) {
        LOGPEN pen;
        DescribePen(c.state.pen, pen);
        if (pen.style == PS_NULL) return;
        for (int i = 1; i < count; ++i) {
            const POINT from = ToDevice(c.state, points[i - 1]);
            const POINT to = ToDevice(c.state, points[i]);
            DrawCommand command;
            command.kind = DrawCommand::Line;
            command.rect = RECT{from.x, from.y, to.x, to.y};
            command.color = pen.color;
            Emit(c, command, false);
        }
    });
}

namespace {

struct BorderColors {
    COLORREF topLeft;
    COLORREF bottomRight;
};

// One border's colours, or none when the edge has no such border.
std::optional<BorderColors> Border(UINT edge, UINT raised, UINT sunken, bool outer, UINT flags) {
    if (flags & BF_MONO) {
        const COLORREF c = outer ? RGB(0, 0, 0) : GetSysColor(COLOR_WINDOW);
        return (edge & (raised | sunken)) ? std::optional(BorderColors{c, c}) : std::nullopt;
    }
    if (flags & BF_FLAT) {
        const COLORREF c = outer ? GetSysColor(COLOR_3DSHADOW) : GetSysColor(COLOR_3DFACE);
        return (edge & (raised | sunken)) ? std::optional(BorderColors{c, c}) : std::nullopt;
    }
    const COLORREF light = GetSysColor(outer ? COLOR_3DLIGHT : COLOR_3DHILIGHT);
    const COLORREF dark = GetSysColor(outer ? COLOR_3DDKSHADOW : COLOR_3DSHADOW);
    if (edge & raised) return BorderColors{light, dark};
    if (edge & sunken) return BorderColors{outer ? GetSysColor(COLOR_3DSHADOW) : GetSysColor(COLOR_3DDKSHADOW),
                                           outer ? GetSysColor(COLOR_3DHILIGHT) : GetSysColor(COLOR_3DLIGHT)};
    return std::nullopt;
}

}  // namespace

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
    if (rect == nullptr) return FALSE;
    RECT r = *rect;
    bool ok = true;
    auto fill = [&](LONG left, LONG top, LONG right, LONG bottom, COLORREF color) {
        DrawCommand command;
        command.kind = DrawCommand::Fill;
        command.color = color;
        if (right > left && bottom > top) ok = EmitArea(dc, RECT{left, top, right, bottom}, command) && ok;
    };
    const std::pair<UINT, UINT> borders[2] = {{BDR_RAISEDOUTER, BDR_SUNKENOUTER}, {BDR_RAISEDINNER, BDR_SUNKENINNER}};
    for (int i = 0; i < 2; ++i) {
        const std::optional<BorderColors> colors = Border(edge, borders[i].first, borders[i].second, i == 0, flags);
        if (!colors) continue;
        // Top and left first, over the whole side; then bottom and right.
        if (flags & BF_TOP) fill(r.left, r.top, r.right, r.top + 1, colors->topLeft);
        if (flags & BF_LEFT) fill(r.left, r.top, r.left + 1, r.bottom, colors->topLeft);
        if (flags & BF_BOTTOM) fill(r.left, r.bottom - 1, r.right, r.bottom, colors->bottomRight);
        if (flags & BF_RIGHT) fill(r.right - 1, r.top, r.right, r.bottom, colors->bottomRight);
        if (flags & BF_TOP) ++r.top;
        if (flags & BF_LEFT) ++r.left;
        if (flags & BF_BOTTOM) --r.bottom;
        if (flags & BF_RIGHT) --r.right;
    }
    if (flags & BF_MIDDLE) {
        fill(r.left, r.top, r.right, r.bottom,
             GetSysColor((flags & (BF_FLAT | BF_MONO)) ? COLOR_WINDOW : COLOR_3DFACE));
    }
    if (flags & BF_ADJUST) *rect = r;
    return ok ? TRUE : FALSE;
}

BOOL InvertRgn(HDC dc, HRGN region) {
    RegionArea area;
    if (!ReadRegion(region, area)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DrawCommand command;
    command.kind = DrawCommand::Invert;
    for (const RECT& r : area)
        if (!EmitArea(dc, r, command)) return FALSE;
    return TRUE;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
    RegionArea area;
    DrawCommand command;
    command.kind = DrawCommand::Fill;
    bool hollow = false;
    if (!ReadRegion(region, area) || !DescribeBrush(brush, command.color, hollow)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (hollow) return TRUE;
    command.source = BrushPattern(brush);
    for (const RECT& r : area)
        if (!EmitArea(dc, r, command)) return FALSE;
    return TRUE;
}

}  // namespace pennaro
