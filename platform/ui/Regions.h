#pragma once
// Regions: areas made of rectangles, combined by union, intersection,
// difference and exclusive or, and used by windows (SetWindowRgn) to limit
// where they are hit. A region is kept as disjoint rectangles; its handle
// names it until DeleteObject.
#include "platform/ui/WindowTypes.h"

namespace pennaro {

using HRGN = OpaqueHandle<struct RegionTag>;

// What the region calls answer about the region they made or read.
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;   // one rectangle
inline constexpr int COMPLEXREGION = 3;  // more

inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

// An upside-down rectangle is made the right way round.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// The rectangles of a region as a block of bytes: this header, then nCount
// RECTs (a window region is built this way from a picture's rows).
inline constexpr DWORD RDH_RECTANGLES = 1;
struct RGNDATAHEADER {
    DWORD dwSize = sizeof(RGNDATAHEADER);
    DWORD iType = RDH_RECTANGLES;
    DWORD nCount = 0;
    DWORD nRgnSize = 0;
    RECT rcBound;
};
struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
};
// The union of the rectangles (empty ones left out). Null with
// ERROR_INVALID_PARAMETER for a transform (none is supported), a header that
// is not RDH_RECTANGLES of its own size, or more rectangles than `bytes`
// hold.
HRGN ExtCreateRegion(const void* transform, DWORD bytes, const RGNDATA* data);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// Sets `destination` to `a` combined with `b` (`b` unused by RGN_COPY);
// `destination` may be either source. RGN_ERROR for an unknown handle or mode.
int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
// The bounding rectangle (empty for an empty region); answers the kind.
int GetRgnBox(HRGN region, RECT* box);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL DeleteObject(HRGN region);

// The window is hit, and shows, only inside the region (window
// coordinates: from its rectangle's top-left). The window takes the region
// over: the handle is gone afterwards. Null removes it. With `redraw` the
// window is invalidated. Answers nonzero on success.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the window's region into `region`; RGN_ERROR when it has none.
int GetWindowRgn(HWND window, HRGN region);

}  // namespace pennaro
