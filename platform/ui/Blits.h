#pragma once
// Blits and the other drawing calls over areas: pattern fills, bitmap
// copies (each recorded with its source, the area copied and the raster
// operation, followed by the source bitmap's own list, moved, scaled and
// clipped to where it lands), transparent copies, lines through points,
// 3-D edges and regions.
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Regions.h"

namespace pennaro {

inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// PATCOPY / PATINVERT with the selected brush, DSTINVERT, BLACKNESS,
// WHITENESS; FALSE (ERROR_INVALID_PARAMETER) for another operation.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// A copy from `source` (a memory context's bitmap, or a window's context);
// the operations without a source are PatBlt's.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
// A copy in which the source's `transparent` colour lets the destination
// show through (the source's fills of that colour are left out).
BOOL TransparentBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, UINT transparent);

// Lines from each point to the next, with the selected pen; the current
// position stays. FALSE for fewer than two points.
BOOL Polyline(HDC dc, const POINT* points, int count);

inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr UINT BF_MIDDLE = 0x0800;
inline constexpr UINT BF_ADJUST = 0x2000;
inline constexpr UINT BF_FLAT = 0x4000;
inline constexpr UINT BF_MONO = 0x8000;
// Draws the outer then the inner border on the sides `flags` names, each a
// one-pixel fill: raised outer light (COLOR_3DLIGHT) at the top and left,
// dark shadow (COLOR_3DDKSHADOW) at the bottom and right; raised inner
// highlight (COLOR_3DHILIGHT) and shadow (COLOR_3DSHADOW); sunken borders
// the other way round. BF_FLAT draws shadow outer and face inner, BF_MONO
// window-frame black outer and window inner, on every side alike.
// BF_MIDDLE fills the rest with COLOR_3DFACE (COLOR_WINDOW for flat or
// mono); BF_ADJUST shrinks `rect` by the borders drawn.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);

// Inverts, or fills with the brush, each rectangle of the region (logical
// coordinates).
BOOL InvertRgn(HDC dc, HRGN region);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);

}  // namespace pennaro
