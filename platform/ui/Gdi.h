#pragma once
// Colours, pens and brushes, the stock objects and the system colours.
// Handles name their object until DeleteObject; stock objects are never
// deleted.
#include <string>

#include "platform/ui/WindowTypes.h"

namespace pennaro {

using COLORREF = DWORD;  // 0x00bbggrr
using HPEN = OpaqueHandle<struct PenTag>;
using HBITMAP = OpaqueHandle<struct BitmapTag>;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;

// Null with ERROR_INVALID_PARAMETER for an unknown style.
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// A brush that paints with the bitmap's picture (a halftone brush is one
// over an 8 x 8 monochrome bitmap). The brush keeps what it needs: the
// bitmap may be deleted afterwards. Null for an unknown bitmap.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// A pattern brush's bitmap as display lists name it ("bitmap 12 8x8x1");
// empty for other brushes.
std::string BrushPattern(HBRUSH brush);
BOOL DeleteObject(HPEN pen);
BOOL DeleteObject(HBRUSH brush);

inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
HBRUSH GetStockBrush(int which);
HPEN GetStockPen(int which);

struct LOGPEN {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};
// What a pen or brush is: false for an unknown handle. A null brush has no
// colour (`hollow`).
bool DescribePen(HPEN pen, LOGPEN& out);
bool DescribeBrush(HBRUSH brush, COLORREF& color, bool& hollow);

inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
inline constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
// From a fixed table (the classic scheme); 0 for an unknown index.
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

}  // namespace pennaro
