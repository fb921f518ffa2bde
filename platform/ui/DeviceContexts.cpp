#include "platform/ui/DeviceContexts.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/sync/LastError.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/Windows.h"

namespace pennaro {
namespace {

struct Context {
    HWND window;
    bool memory = false;
    HFONT font;
};

struct Contexts {
    std::mutex lock;
    std::map<std::uint64_t, Context> byHandle;
    std::uint64_t next = 0x00080000;
};

Contexts& TheContexts() {
    static auto* contexts = new Contexts;
    return *contexts;
}

HDC Add(Context context) {
    Contexts& all = TheContexts();
    std::lock_guard guard(all.lock);
    const HDC handle{all.next};
    all.next += 4;
    all.byHandle.emplace(handle.Value(), context);
    return handle;
}

// The context's font record; false (ERROR_INVALID_HANDLE) for an unknown context.
bool FontOf(HDC dc, LOGFONTW& font) {
    HFONT selected;
    {
        Contexts& all = TheContexts();
        std::lock_guard guard(all.lock);
        auto it = all.byHandle.find(dc.Value());
        if (it == all.byHandle.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        selected = it->second.font;
    }
    font = FontRecord(selected);
    return true;
}

std::u16string_view Counted(const char16_t* text, int count) {
    if (!text) return {};
    return count < 0 ? std::u16string_view(text) : std::u16string_view(text, static_cast<std::size_t>(count));
}

}  // namespace

HDC GetDC(HWND window) {
    if (window && !IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return {};
    }
    Context context;
    context.window = window ? window : GetDesktopWindow();
    context.font = GetStockFont(SYSTEM_FONT);
    return Add(context);
}

HDC GetWindowDC(HWND window) { return GetDC(window); }

int ReleaseDC(HWND /*window*/, HDC dc) {
    Contexts& all = TheContexts();
    std::lock_guard guard(all.lock);
    auto it = all.byHandle.find(dc.Value());
    if (it == all.byHandle.end() || it->second.memory) return 0;
    all.byHandle.erase(it);
    return 1;
}

HDC CreateCompatibleDC(HDC /*dc*/) {
    Context context;
    context.memory = true;
    context.font = GetStockFont(SYSTEM_FONT);
    return Add(context);
}

BOOL DeleteDC(HDC dc) {
    Contexts& all = TheContexts();
    std::lock_guard guard(all.lock);
    auto it = all.byHandle.find(dc.Value());
    if (it == all.byHandle.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    all.byHandle.erase(it);
    return TRUE;
}

HWND WindowFromDC(HDC dc) {
    Contexts& all = TheContexts();
    std::lock_guard guard(all.lock);
    auto it = all.byHandle.find(dc.Value());
    return it == all.byHandle.end() ? HWND{} : it->second.window;
}

HFONT SelectObject(HDC dc, HFONT font) {
    LOGFONTW record;
    if (!GetObject(font, sizeof record, &record)) return {};
    Contexts& all = TheContexts();
    std::lock_guard guard(all.lock);
    auto it = all.byHandle.find(dc.Value());
    if (it == all.byHandle.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return {};
    }
    return std::exchange(it->second.font, font);
}

HFONT GetCurrentFont(HDC dc) {
    Contexts& all = TheContexts();
    std::lock_guard guard(all.lock);
    auto it = all.byHandle.find(dc.Value());
    return it == all.byHandle.end() ? HFONT{} : it->second.font;
}

int GetDeviceCaps(HDC dc, int index) {
    {
        Contexts& all = TheContexts();
        std::lock_guard guard(all.lock);
        if (!all.byHandle.count(dc.Value())) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
    }
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY: return 96;
        case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
        case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
        case BITSPIXEL: return 32;
        default: return 0;
    }
}

BOOL GetTextExtentPoint32(HDC dc, const char16_t* text, int count, SIZE* size) {
    LOGFONTW font;
    if (!size || !FontOf(dc, font)) return FALSE;
    const std::u16string_view shown = Counted(text, count);
    *size = SIZE{font_metrics::TextWidth(font, shown), font_metrics::Metrics(font).tmHeight};
    return TRUE;
}

BOOL GetTextExtentExPoint(HDC dc, const char16_t* text, int count, int maxExtent, int* fit, int* dx,
                          SIZE* size) {
    LOGFONTW font;
    if (!FontOf(dc, font)) return FALSE;
    const std::u16string_view shown = Counted(text, count);
    const std::vector<LONG> widths = font_metrics::UnitWidths(font, shown);
    LONG total = 0;
    int fitting = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        total += widths[i];
        if (dx) dx[i] = total;
        // The second unit of a pair fits with its first.
        if (total <= maxExtent && (fitting == static_cast<int>(i))) fitting = static_cast<int>(i) + 1;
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

int DrawText(HDC dc, const char16_t* text, int count, RECT* rect, UINT format) {
    LOGFONTW font;
    if (!rect || !FontOf(dc, font)) return 0;
    const TextLayout layout = LayoutText(font, Counted(text, count), *rect, format);
    if (format & DT_CALCRECT) *rect = layout.bounds;
    return layout.answer;
}

}  // namespace pennaro
