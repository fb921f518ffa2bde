#pragma once
// Where DrawText puts text: lines broken and cut to a rectangle under the
// fixed font metrics (Fonts.h).
//
// - Unless DT_NOPREFIX, "&&" shows "&" and "&x" shows "x" (a lone "&" at
//   the end shows nothing); the last character so marked is underlined
//   (not with DT_HIDEPREFIX, nor when an ellipsis removed it): a line one
//   pixel below the baseline, as wide as the character.
// - Without DT_SINGLELINE, CR LF, CR and LF end lines.
// - With DT_WORDBREAK (and not DT_SINGLELINE), a line longer than the
//   rectangle is broken at the last place that allows it: after a blank
//   (English text breaks at blanks), or between two characters of which one
//   is full-width (Japanese text breaks between any two characters). Blanks
//   at the break are dropped and count for no width; a word with no place
//   to break stays whole and sticks out.
// - With DT_END_ELLIPSIS, a line wider than the rectangle loses whole
//   characters from its end, and "..." is put after it, until it fits or
//   nothing is left to remove.
// - Lines are tmHeight apart from the top; DT_CENTER and DT_RIGHT place
//   each line across; with DT_SINGLELINE, DT_VCENTER and DT_BOTTOM place it
//   down.
#include <string>
#include <vector>

#include "platform/ui/Fonts.h"

namespace pennaro {

inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_CALCRECT = 0x00000400;
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;

struct TextLine {
    std::u16string text;
    LONG x = 0;  // where it starts, in the rectangle's coordinates
    LONG y = 0;
    LONG width = 0;
    // The underlined character's place in the line and its width (0: none).
    LONG underlineX = 0;
    LONG underlineWidth = 0;
    friend bool operator==(const TextLine&, const TextLine&) = default;
};

struct TextLayout {
    std::vector<TextLine> lines;
    // What DT_CALCRECT makes of the rectangle: its left and top kept, as
    // wide as the widest line and as high as the lines.
    RECT bounds;
    // What DrawText answers: the height of the text, or with DT_SINGLELINE
    // and DT_VCENTER or DT_BOTTOM the offset from the top to its bottom.
    int answer = 0;
};

TextLayout LayoutText(const LOGFONTW& font, std::u16string_view text, const RECT& rect, UINT format);

}  // namespace pennaro
