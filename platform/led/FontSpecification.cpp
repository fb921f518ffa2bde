#include "platform/led/FontSpecification.h"

#include <algorithm>
#include <cstring>

namespace pennaro::Led {

Color Color::FromColorRef(COLORREF c) {
    auto widen = [](unsigned byte) { return static_cast<std::uint16_t>(byte * 0x101); };
    return {widen(c & 0xFF), widen((c >> 8) & 0xFF), widen((c >> 16) & 0xFF)};
}

COLORREF Color::ToColorRef() const {
    return RGB(static_cast<BYTE>(red >> 8), static_cast<BYTE>(green >> 8), static_cast<BYTE>(blue >> 8));
}

FontSpecification::FontSpecification() { fFontInfo.lfWeight = FW_NORMAL; }

FontSpecification::FontSpecification(const LOGFONTW& font, Color color) : fFontInfo(font), fTextColor(color) {}

std::u16string FontSpecification::GetFontName() const {
    const auto* end = std::find(fFontInfo.lfFaceName, fFontInfo.lfFaceName + LF_FACESIZE, u'\0');
    return std::u16string(fFontInfo.lfFaceName, end);
}

void FontSpecification::SetFontName(std::u16string_view face) {
    std::fill(std::begin(fFontInfo.lfFaceName), std::end(fFontInfo.lfFaceName), u'\0');
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), fFontInfo.lfFaceName);
}

bool operator==(const FontSpecification& a, const FontSpecification& b) {
    return std::memcmp(&a.fFontInfo, &b.fFontInfo, sizeof(LOGFONTW)) == 0 &&
           a.fSubOrSuperScript == b.fSubOrSuperScript && a.fTextColor == b.fTextColor;
}

IncrementalFontSpecification::IncrementalFontSpecification(const FontSpecification& full)
    : FontSpecification(full), fValid(kAllAttributes) {}

void IncrementalFontSpecification::SetFontName(std::u16string_view face) {
    FontSpecification::SetFontName(face);
    fValid |= kFontName;
}
void IncrementalFontSpecification::SetHeight(LONG height) {
    fFontInfo.lfHeight = height;
    fValid |= kHeight;
}
void IncrementalFontSpecification::SetWidth(LONG width) {
    fFontInfo.lfWidth = width;
    fValid |= kWidth;
}
void IncrementalFontSpecification::SetStyle_Bold(bool bold) {
    FontSpecification::SetStyle_Bold(bold);
    fValid |= kBold;
}
void IncrementalFontSpecification::SetStyle_Italic(bool on) {
    FontSpecification::SetStyle_Italic(on);
    fValid |= kItalic;
}
void IncrementalFontSpecification::SetStyle_Underline(bool on) {
    FontSpecification::SetStyle_Underline(on);
    fValid |= kUnderline;
}
void IncrementalFontSpecification::SetStyle_Strikeout(bool on) {
    FontSpecification::SetStyle_Strikeout(on);
    fValid |= kStrikeout;
}
void IncrementalFontSpecification::SetCharSet(BYTE charSet) {
    fFontInfo.lfCharSet = charSet;
    fValid |= kCharSet;
}
void IncrementalFontSpecification::SetPitchAndFamily(BYTE pitchAndFamily) {
    fFontInfo.lfPitchAndFamily = pitchAndFamily;
    fValid |= kPitchAndFamily;
}
void IncrementalFontSpecification::SetStyle_SubOrSuperScript(SubOrSuperScript s) {
    fSubOrSuperScript = s;
    fValid |= kSubOrSuperScript;
}
void IncrementalFontSpecification::SetTextColor(Color color) {
    fTextColor = color;
    fValid |= kTextColor;
}
void IncrementalFontSpecification::SetOSRep(const LOGFONTW& font) {
    fFontInfo = font;
    fValid |= kFontName | kHeight | kWidth | kBold | kItalic | kUnderline | kStrikeout | kCharSet | kPitchAndFamily;
}

namespace {

// Copies the attributes of `valid` from `from` onto `to`.
void ApplyAttributes(std::uint32_t valid, const FontSpecification& from, FontSpecification& to) {
    using I = IncrementalFontSpecification;
    LOGFONTW font = to.GetOSRep();
    const LOGFONTW& source = from.GetOSRep();
    if (valid & I::kFontName) std::copy(std::begin(source.lfFaceName), std::end(source.lfFaceName), font.lfFaceName);
    if (valid & I::kHeight) font.lfHeight = source.lfHeight;
    if (valid & I::kWidth) font.lfWidth = source.lfWidth;
    if (valid & I::kBold) font.lfWeight = source.lfWeight;
    if (valid & I::kItalic) font.lfItalic = source.lfItalic;
    if (valid & I::kUnderline) font.lfUnderline = source.lfUnderline;
    if (valid & I::kStrikeout) font.lfStrikeOut = source.lfStrikeOut;
    if (valid & I::kCharSet) font.lfCharSet = source.lfCharSet;
    if (valid & I::kPitchAndFamily) font.lfPitchAndFamily = source.lfPitchAndFamily;
    to.SetOSRep(font);
    if (valid & I::kSubOrSuperScript) to.SetStyle_SubOrSuperScript(from.GetStyle_SubOrSuperScript());
    if (valid & I::kTextColor) to.SetTextColor(from.GetTextColor());
}

}  // namespace

void IncrementalFontSpecification::MergeIn(const IncrementalFontSpecification& other) {
    FontSpecification merged = *this;
    ApplyAttributes(other.fValid, other, merged);
    static_cast<FontSpecification&>(*this) = merged;
    fValid |= other.fValid;
}

FontSpecification IncrementalFontSpecification::AppliedTo(const FontSpecification& base) const {
    FontSpecification result = base;
    ApplyAttributes(fValid, *this, result);
    return result;
}

bool operator==(const IncrementalFontSpecification& a, const IncrementalFontSpecification& b) {
    return a.fValid == b.fValid && static_cast<const FontSpecification&>(a) == static_cast<const FontSpecification&>(b);
}

namespace {

void Put32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(std::uint8_t* at, std::uint16_t v) {
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}
std::uint32_t Get32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}
std::uint16_t Get16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }

constexpr std::size_t kLogFontSize = 60;
constexpr std::size_t kPositionOffset = 60;
constexpr std::size_t kColorOffset = 64;

}  // namespace

std::array<std::uint8_t, kFontRecordSize> WriteFontRecord(const FontSpecification& font) {
    std::array<std::uint8_t, kFontRecordSize> record{};
    const LOGFONTA narrow = NarrowLogFont(font.GetOSRep());
    std::uint8_t* p = record.data();
    Put32(p + 0, static_cast<std::uint32_t>(narrow.lfHeight));
    Put32(p + 4, static_cast<std::uint32_t>(narrow.lfWidth));
    Put32(p + 8, static_cast<std::uint32_t>(narrow.lfEscapement));
    Put32(p + 12, static_cast<std::uint32_t>(narrow.lfOrientation));
    Put32(p + 16, static_cast<std::uint32_t>(narrow.lfWeight));
    const BYTE bytes[8] = {narrow.lfItalic,        narrow.lfUnderline,     narrow.lfStrikeOut, narrow.lfCharSet,
                           narrow.lfOutPrecision,  narrow.lfClipPrecision, narrow.lfQuality,   narrow.lfPitchAndFamily};
    std::copy_n(bytes, 8, p + 20);
    std::memcpy(p + 28, narrow.lfFaceName, LF_FACESIZE);
    Put32(p + kPositionOffset, static_cast<std::uint32_t>(font.GetStyle_SubOrSuperScript()));
    const Color c = font.GetTextColor();
    Put16(p + kColorOffset, c.red);
    Put16(p + kColorOffset + 2, c.green);
    Put16(p + kColorOffset + 4, c.blue);
    return record;
}

std::optional<FontSpecification> ReadFontRecord(std::span<const std::uint8_t> bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<FontSpecification> {
        if (error != nullptr) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.size() != kFontRecordSize) {
        return fail("a font record is 72 bytes, not " + std::to_string(bytes.size()));
    }
    const std::uint8_t* p = bytes.data();
    const std::uint32_t position = Get32(p + kPositionOffset);
    if (position > 2) return fail("unknown vertical position " + std::to_string(position) + " in a font record");
    LOGFONTA narrow;
    narrow.lfHeight = static_cast<LONG>(Get32(p + 0));
    narrow.lfWidth = static_cast<LONG>(Get32(p + 4));
    narrow.lfEscapement = static_cast<LONG>(Get32(p + 8));
    narrow.lfOrientation = static_cast<LONG>(Get32(p + 12));
    narrow.lfWeight = static_cast<LONG>(Get32(p + 16));
    narrow.lfItalic = p[20];
    narrow.lfUnderline = p[21];
    narrow.lfStrikeOut = p[22];
    narrow.lfCharSet = p[23];
    narrow.lfOutPrecision = p[24];
    narrow.lfClipPrecision = p[25];
    narrow.lfQuality = p[26];
    narrow.lfPitchAndFamily = p[27];
    // The face name is NUL-terminated within its 32 bytes; a full field
    // without a NUL keeps its first 31 bytes.
    std::memcpy(narrow.lfFaceName, p + 28, LF_FACESIZE - 1);
    narrow.lfFaceName[LF_FACESIZE - 1] = '\0';
    FontSpecification font(WidenLogFont(narrow),
                           Color{Get16(p + kColorOffset), Get16(p + kColorOffset + 2), Get16(p + kColorOffset + 4)});
    font.SetStyle_SubOrSuperScript(static_cast<SubOrSuperScript>(position));
    static_assert(kLogFontSize + 4 + 6 + 2 == kFontRecordSize);
    return font;
}

}  // namespace pennaro::Led
