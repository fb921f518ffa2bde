#pragma once
// The device context table, shared by the files that implement the context
// calls (DeviceContexts.cpp, Blits.cpp): each context's state, and the
// mapping and clipping every drawing call goes through.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/sync/LastError.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/detail/RegionArea.h"

namespace pennaro::ui_detail {

// What SaveDC keeps.
struct State {
    HFONT font;
    HPEN pen;
    HBRUSH brush;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT position;
    std::optional<RegionArea> clip;  // device coordinates; none: everywhere
    int mapMode = MM_TEXT;
    POINT windowOrg;
    POINT viewportOrg;
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};
};

struct Context {
    HWND window;  // null: a memory context (or a printer's)
    HBITMAP bitmap;  // a memory context's selected bitmap
    std::uint64_t printer = 0;  // a printer's context: its entry in Printer.cpp
    std::optional<RECT> paintArea;  // BeginPaint's: device coordinates
    State state;
    std::vector<State> saved;
};

struct Contexts {
    std::mutex lock;
    std::map<std::uint64_t, Context> byHandle;
    std::uint64_t next = 0x00080000;
};

Contexts& TheContexts();

// Runs `f` on the context under the lock; false (ERROR_INVALID_HANDLE) for
// an unknown context.
template <typename F>
bool WithContext(HDC dc, F&& f) {
    Contexts& all = TheContexts();
    std::lock_guard guard(all.lock);
    auto it = all.byHandle.find(dc.Value());
    if (it == all.byHandle.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    f(it->second);
    return true;
}

POINT ToDevice(const State& s, POINT p);
RECT Normalized(RECT r);
RECT RectToDevice(const State& s, const RECT& r);
// Sends `command` (device coordinates) where the context draws, clipped:
// an area command is cut to each piece of the drawable area it meets; text
// and lines are kept whole and marked when they stick out.
void Emit(const Context& c, DrawCommand command, bool cut);

}  // namespace pennaro::ui_detail
