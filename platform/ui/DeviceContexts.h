#pragma once
// Device contexts: what drawing and measuring go through. A context has a
// selected font and measures text with the fixed metrics of Fonts.h; the
// screen has 96 dots per inch.
//
// A window's context (GetDC, GetWindowDC, BeginPaint) is given back with
// ReleaseDC (EndPaint); a memory context (CreateCompatibleDC) is deleted
// with DeleteDC. A handle names its context until then.
#include <string_view>

#include "platform/ui/Fonts.h"
#include "platform/ui/TextLayout.h"

namespace pennaro {

HDC GetDC(HWND window);  // null window: the screen
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);  // 1 when released
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// The window a context draws on (null for a memory context or an unknown one).
HWND WindowFromDC(HDC dc);

// Answers the font selected before (null for an unknown context or font).
HFONT SelectObject(HDC dc, HFONT font);
HFONT GetCurrentFont(HDC dc);

inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
int GetDeviceCaps(HDC dc, int index);

// `count` -1: up to the terminating NUL.
BOOL GetTextExtentPoint32(HDC dc, const char16_t* text, int count, SIZE* size);
// How many characters fit in `maxExtent` (in *fit, when not null) and the
// extent after each (in dx, when not null); `size` the whole extent.
BOOL GetTextExtentExPoint(HDC dc, const char16_t* text, int count, int maxExtent, int* fit, int* dx,
                          SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// The widths of the characters first..last.
BOOL GetCharWidth(HDC dc, UINT first, UINT last, int* widths);

// Lays the text out in the rectangle (TextLayout.h). With DT_CALCRECT the
// rectangle becomes the text's bounds. Answers the layout's answer (0 on
// failure). Contexts keep no drawing yet: the recording of what is drawn
// comes with the drawing calls.
int DrawText(HDC dc, const char16_t* text, int count, RECT* rect, UINT format);

}  // namespace pennaro
