#pragma once
// Fonts: logical fonts, their handles, the stock fonts, and the fixed
// metrics every font measures text with.
//
// The metrics are deterministic integers, so that a test can compute any
// extent by hand (a display back end may put its real fonts' metrics in
// their place: see FontMetricsSource). For a font of em size E (|lfHeight| when it is negative;
// lfHeight - 3 when positive, lfHeight being then the cell height; 12 when
// 0):
// - a half-width character (U+0000-U+024F, half-width katakana
//   U+FF61-U+FF9F, half-width forms U+FFE8-U+FFEE) is ceil(E / 2) wide, any
//   other character (a surrogate pair is one) E wide; with a non-zero
//   lfWidth, half-width characters are lfWidth wide and others twice that;
// - bold (lfWeight 600 and above) makes every character 1 wider; italic
//   changes no width;
// - the line height (tmHeight) is E + 3: internal leading 3, no external
//   leading; the descent is (E + 4) / 5 and the ascent the rest;
// - tmAveCharWidth is the half width, tmMaxCharWidth the full width.
// Point sizes convert at 96 dots per inch with MulDiv's rounding (10 pt is
// lfHeight -13).
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/WindowTypes.h"

namespace pennaro {

using HFONT = OpaqueHandle<struct FontTag>;

inline constexpr int LF_FACESIZE = 32;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SHIFTJIS_CHARSET = 128;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;

struct LOGFONTW {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char16_t lfFaceName[LF_FACESIZE] = {};
};
using LOGFONT = LOGFONTW;

// The narrow form: the 60-byte record registry values store (face name in
// code page 932).
struct LOGFONTA {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};
static_assert(sizeof(LOGFONTA) == 60);

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};

// (a * b) / c rounded half away from zero; -1 when c is 0 or the answer
// does not fit.
int MulDiv(int a, int b, int c);

// The face name is cut to 31 characters. Null with ERROR_INVALID_PARAMETER
// for a null record.
HFONT CreateFontIndirect(const LOGFONTW* font);
HFONT CreateFontIndirectA(const LOGFONTA* font);
// Copies the font's record; answers the bytes written (sizeof the record),
// 0 for an unknown handle or a short buffer.
int GetObject(HFONT font, int bytes, LOGFONTW* out);
int GetObjectA(HFONT font, int bytes, LOGFONTA* out);
// Stock fonts are never deleted (DeleteObject answers TRUE and keeps them).
BOOL DeleteObject(HFONT font);

inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;
// DEFAULT_GUI_FONT: "MS UI Gothic", 9 pt (-12), Japanese; ANSI_VAR_FONT:
// "MS Sans Serif", 8 pt (-11)... see Fonts.cpp for the table.
HFONT GetStockFont(int which);

namespace font_metrics {

LONG EmSize(const LOGFONTW& font);
bool IsHalfWidth(char32_t character);
LONG CharWidth(const LOGFONTW& font, char32_t character);
// The width of each UTF-16 unit's character (the second unit of a pair: 0).
std::vector<LONG> UnitWidths(const LOGFONTW& font, std::u16string_view text);
LONG TextWidth(const LOGFONTW& font, std::u16string_view text);
TEXTMETRIC Metrics(const LOGFONTW& font);

// A display back end's fonts measure in place of the fixed metrics while
// one is installed (null puts the fixed metrics back), so layout follows
// the fonts shown. Called from any thread.
class FontMetricsSource {
public:
    virtual ~FontMetricsSource() = default;
    virtual LONG CharWidth(const LOGFONTW& font, char32_t character) = 0;
    virtual TEXTMETRIC Metrics(const LOGFONTW& font) = 0;
};
void SetFontMetricsSource(FontMetricsSource* source);

}  // namespace font_metrics

// The record of a font handle (the stock default GUI font for an unknown
// one); for device contexts.
LOGFONTW FontRecord(HFONT font);

// The two forms of a record into each other (face name through code page
// 932, cut to 31 bytes between characters).
LOGFONTW WidenLogFont(const LOGFONTA& narrow);
LOGFONTA NarrowLogFont(const LOGFONTW& wide);

}  // namespace pennaro
