#pragma once
// Font specifications of the text kit: a LOGFONT with a colour and a
// vertical position, and the incremental form in which each attribute may
// be left unspecified (a validity bit per attribute), so that a change of
// one attribute merges into a run's font without touching the others.
//
// The programs store a specification as a packed 72-byte record: the
// 60-byte narrow LOGFONT (face name in code page 932), the vertical
// position as a 32-bit value (2, normal, is what the programs write; 0
// subscript, 1 superscript), the red, green and blue channels as 16-bit
// values, and two bytes of padding (written as 0, ignored when read).
// Numbers are little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/ui/Fonts.h"
#include "platform/ui/Gdi.h"

namespace pennaro::Led {

// A colour with 16-bit channels (0xFFFF is full intensity).
struct Color {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    friend bool operator==(const Color&, const Color&) = default;

    static Color FromColorRef(COLORREF color);
    COLORREF ToColorRef() const;  // each channel's high byte
};

enum class SubOrSuperScript : std::int32_t { eSubscript = 0, eSuperscript = 1, eNoSubOrSuperscript = 2 };

class FontSpecification {
public:
    FontSpecification();
    explicit FontSpecification(const LOGFONTW& font, Color color = {});

    const LOGFONTW& GetOSRep() const { return fFontInfo; }
    void SetOSRep(const LOGFONTW& font) { fFontInfo = font; }
    std::u16string GetFontName() const;
    void SetFontName(std::u16string_view face);  // cut to 31 characters
    LONG GetHeight() const { return fFontInfo.lfHeight; }
    void SetHeight(LONG height) { fFontInfo.lfHeight = height; }
    bool GetStyle_Bold() const { return fFontInfo.lfWeight >= FW_SEMIBOLD; }
    void SetStyle_Bold(bool bold) { fFontInfo.lfWeight = bold ? FW_BOLD : FW_NORMAL; }
    bool GetStyle_Italic() const { return fFontInfo.lfItalic != 0; }
    void SetStyle_Italic(bool on) { fFontInfo.lfItalic = on ? 1 : 0; }
    bool GetStyle_Underline() const { return fFontInfo.lfUnderline != 0; }
    void SetStyle_Underline(bool on) { fFontInfo.lfUnderline = on ? 1 : 0; }
    bool GetStyle_Strikeout() const { return fFontInfo.lfStrikeOut != 0; }
    void SetStyle_Strikeout(bool on) { fFontInfo.lfStrikeOut = on ? 1 : 0; }
    SubOrSuperScript GetStyle_SubOrSuperScript() const { return fSubOrSuperScript; }
    void SetStyle_SubOrSuperScript(SubOrSuperScript s) { fSubOrSuperScript = s; }
    Color GetTextColor() const { return fTextColor; }
    void SetTextColor(Color color) { fTextColor = color; }

    friend bool operator==(const FontSpecification& a, const FontSpecification& b);

protected:
    LOGFONTW fFontInfo;
    SubOrSuperScript fSubOrSuperScript = SubOrSuperScript::eNoSubOrSuperscript;
    Color fTextColor;
};

class IncrementalFontSpecification : public FontSpecification {
public:
    enum Attribute : std::uint32_t {
        kFontName = 1u << 0,
        kHeight = 1u << 1,
        kWidth = 1u << 2,
        kBold = 1u << 3,
        kItalic = 1u << 4,
        kUnderline = 1u << 5,
        kStrikeout = 1u << 6,
        kCharSet = 1u << 7,
        kPitchAndFamily = 1u << 8,
        kSubOrSuperScript = 1u << 9,
        kTextColor = 1u << 10,
        kAllAttributes = (1u << 11) - 1,
    };

    IncrementalFontSpecification() = default;  // nothing valid
    // Everything valid.
    explicit IncrementalFontSpecification(const FontSpecification& full);

    std::uint32_t GetValidAttributes() const { return fValid; }
    bool IsValid(Attribute a) const { return (fValid & a) != 0; }
    void InvalidateAll() { fValid = 0; }
    void InvalidateAttribute(Attribute a) { fValid &= ~static_cast<std::uint32_t>(a); }

    // Each sets the attribute and its validity bit.
    void SetFontName(std::u16string_view face);
    void SetHeight(LONG height);
    void SetWidth(LONG width);
    void SetStyle_Bold(bool bold);
    void SetStyle_Italic(bool on);
    void SetStyle_Underline(bool on);
    void SetStyle_Strikeout(bool on);
    void SetCharSet(BYTE charSet);
    void SetPitchAndFamily(BYTE pitchAndFamily);
    void SetStyle_SubOrSuperScript(SubOrSuperScript s);
    void SetTextColor(Color color);
    // Every LOGFONT field becomes valid.
    void SetOSRep(const LOGFONTW& font);

    // The attributes valid in `other` replace this one's and become valid.
    void MergeIn(const IncrementalFontSpecification& other);
    // `base` with this one's valid attributes applied.
    FontSpecification AppliedTo(const FontSpecification& base) const;

    friend bool operator==(const IncrementalFontSpecification& a, const IncrementalFontSpecification& b);

private:
    std::uint32_t fValid = 0;
};

inline constexpr std::size_t kFontRecordSize = 72;
std::array<std::uint8_t, kFontRecordSize> WriteFontRecord(const FontSpecification& font);
// Nullopt for a record that is not 72 bytes or has a vertical position other
// than 0, 1 or 2; `error` (when given) then says why.
std::optional<FontSpecification> ReadFontRecord(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

}  // namespace pennaro::Led
