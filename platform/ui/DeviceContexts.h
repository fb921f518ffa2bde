#pragma once
// Device contexts: what drawing and measuring go through. A context has a
// selected font, pen and brush, text colours, a clip area and a mapping
// from logical to device coordinates; it measures text with the fixed
// metrics of Fonts.h (96 dots per inch) and draws through the back end of
// DisplayList.h, which records what a window's contexts draw.
//
// A window's context (GetDC, GetWindowDC, BeginPaint) draws in the window's
// client area and is given back with ReleaseDC (EndPaint); the context of
// BeginPaint is clipped to the area being painted. A memory context
// (CreateCompatibleDC) draws on the bitmap selected into it (Bitmaps.h) and
// is deleted with DeleteDC; what is drawn on the screen's context
// (GetDC(null)) is not kept. A handle names its context until then.
//
// Coordinates are mapped as the mapping mode says: MM_TEXT one to one
// (origins still apply), MM_ANISOTROPIC by the window and viewport extents
// and origins, device = (logical - window origin) * viewport extent /
// window extent + viewport origin, rounded as MulDiv. Fonts measure in
// device pixels whatever the mapping.
#include <string_view>

#include "platform/ui/Bitmaps.h"
#include "platform/ui/DisplayList.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Regions.h"
#include "platform/ui/TextLayout.h"

namespace pennaro {

HDC GetDC(HWND window);  // null window: the screen
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);  // 1 when released
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// The window a context draws on (null for a memory context or an unknown one).
HWND WindowFromDC(HDC dc);
// For BeginPaint: clips the window's context to `area` and starts a new
// display list of the window.
void BeginPaintContext(HDC dc, const RECT& area);

// Each answers the object selected before (null for an unknown context or
// object).
HFONT SelectObject(HDC dc, HFONT font);
HPEN SelectObject(HDC dc, HPEN pen);
HBRUSH SelectObject(HDC dc, HBRUSH brush);
// A memory context's bitmap; null for a window's context, or a bitmap that
// is unknown or selected into another context.
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);
HFONT GetCurrentFont(HDC dc);
// The colour the context shows for `color`: itself, or black or white on a
// monochrome bitmap (CLR_INVALID for an unknown context).
COLORREF GetNearestColor(HDC dc, COLORREF color);

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
// Each answers the previous value (CLR_INVALID / 0 for an unknown context).
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
UINT SetTextAlign(HDC dc, UINT align);

// Saves the state (objects, colours, clip, mapping); answers its level
// (from 1), 0 on failure. RestoreDC takes a level, or -n for the n-th
// last saved; the states saved after it go.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int level);

// Clip area, in logical coordinates; each answers the kind of the area left
// (NULLREGION, SIMPLEREGION, COMPLEXREGION; RGN_ERROR on failure).
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// A copy of the region (device coordinates) becomes the clip area; null
// removes it.
int SelectClipRgn(HDC dc, HRGN region);
int GetClipBox(HDC dc, RECT* box);

inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ANISOTROPIC = 8;
// Answers the previous mode; 0 for a mode other than the two.
int SetMapMode(HDC dc, int mode);
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous);
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* previous);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);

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

// Text at a point placed by the text alignment, in the text colour, on the
// background colour when the mode is OPAQUE.
BOOL TextOut(HDC dc, int x, int y, const char16_t* text, int count);
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;
// ETO_OPAQUE fills `rect` with the background colour first; ETO_CLIPPED
// clips the text to it.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char16_t* text, int count,
                const int* dx);
// Lays the text out in the rectangle (TextLayout.h) and draws its lines;
// with DT_CALCRECT the rectangle becomes the text's bounds and nothing is
// drawn. Answers the layout's answer (0 on failure).
int DrawText(HDC dc, const char16_t* text, int count, RECT* rect, UINT format);

int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL DrawFocusRect(HDC dc, const RECT* rect);
// Outlined with the pen, filled with the brush.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);

}  // namespace pennaro
