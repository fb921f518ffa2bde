#pragma once
// Image lists: images of one size cut from bitmap strips (with a mask
// bitmap or a mask colour) or taken from icons, drawn by index. Drawing an
// image records which list, which image and where it came from.
#include "platform/ui/Icons.h"

namespace pennaro {

using HIMAGELIST = OpaqueHandle<struct ImageListTag>;

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLOR4 = 0x0004;
inline constexpr UINT ILC_COLOR8 = 0x0008;
inline constexpr UINT ILC_COLOR16 = 0x0010;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;

inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;
inline constexpr UINT ILD_BLEND25 = 0x0002;
inline constexpr UINT ILD_FOCUS = ILD_BLEND25;
inline constexpr UINT ILD_BLEND50 = 0x0004;
inline constexpr UINT ILD_SELECTED = ILD_BLEND50;
inline constexpr UINT ILD_MASK = 0x0010;

// Null (ERROR_INVALID_PARAMETER) for a size that is not positive.
HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// Adds the images of the strip (its width / the list's width of them, left
// to right); answers the index of the first, -1 when none fit or a handle
// is unknown. The list keeps what it needs: the bitmaps may be deleted.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The same, the pixels of `mask` colour being transparent.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
int ImageList_AddIcon(HIMAGELIST list, HICON icon);
int ImageList_GetImageCount(HIMAGELIST list);  // -1 for an unknown list
BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height);
// Draws image `index` with its top-left corner at x, y (logical).
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

}  // namespace pennaro
