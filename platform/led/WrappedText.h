#pragma once
// Measuring and drawing a text on any device context (a list box's item,
// a printer page) with the kit's layout: the text goes into a temporary
// store and a word-wrapped imager (one row per line when not wrapping) in
// the context's current font and text colour.
#include <string_view>

#include "platform/ui/WindowTypes.h"
#include "platform/ui/Fonts.h"

namespace pennaro::Led {

// The size the text needs: with `wrap`, as wide as `rect` and as high as
// its rows; without, as wide as its widest line.
SIZE MeasureWrappedText(HDC dc, std::u16string_view text, const RECT& rect, bool wrap);
// Draws the text into `rect` from its top (nothing is erased).
void DrawWrappedText(HDC dc, std::u16string_view text, const RECT& rect, bool wrap);

}  // namespace pennaro::Led
