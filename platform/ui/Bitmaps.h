#pragma once
// Bitmaps: memory drawing surfaces of a size and colour depth. No pixels
// are kept: a bitmap keeps the display list of what was drawn on it through
// a memory context (CreateCompatibleDC + SelectObject), and blitting it
// composes that list into the destination's (Blits.h). A bitmap loaded from
// resources is its picture: it has the picture's size and depth and is
// named by its resource name in display lists.
//
// A bitmap is selected into at most one memory context at a time, and is
// not deleted while selected (DeleteObject answers FALSE). A new memory
// context holds the stock 1 x 1 monochrome bitmap.
#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/ui/DisplayList.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

using HBITMAP = OpaqueHandle<struct BitmapTag>;

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;  // bytes per row, rounded up to an even number
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr;  // no pixels are kept
};

// One plane of 1 (monochrome), 4, 8, 16, 24 or 32 bits per pixel; `bits`
// are not kept. Null with ERROR_INVALID_PARAMETER otherwise, or for a size
// that is not positive.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Of the context's depth: 32 bits for a window's or the screen's context,
// the selected bitmap's for a memory context (monochrome for a new one).
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Copies the BITMAP (answers its size); with a null `out`, answers the size
// needed. 0 for an unknown handle or too small a buffer.
int GetObject(HBITMAP bitmap, int bytes, BITMAP* out);
BOOL DeleteObject(HBITMAP bitmap);

// The bitmap resource `name` of the module (a picture, or a declared size);
// null when there is none.
HBITMAP LoadBitmap(HINSTANCE module, const ResourceName& name);

// What was drawn on the bitmap (empty for an unknown one).
std::vector<DrawCommand> BitmapDisplayList(HBITMAP bitmap);
// "bitmap 12 16x16x32", or "bitmap 'TOOLBAR' 48x16x4" for a loaded one.
std::string DescribeBitmap(HBITMAP bitmap);

namespace ui_detail {

struct BitmapFacts {
    LONG width = 0;
    LONG height = 0;
    WORD bitsPixel = 0;
};
bool ReadBitmap(HBITMAP bitmap, BitmapFacts& facts);
HBITMAP StockBitmap();
// Selection into memory contexts: Select fails for an unknown bitmap or one
// selected elsewhere.
bool SelectBitmap(HBITMAP bitmap);
void UnselectBitmap(HBITMAP bitmap);
void AppendToBitmap(HBITMAP bitmap, const DrawCommand& command);

}  // namespace ui_detail
}  // namespace pennaro
