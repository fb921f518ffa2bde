// Font specifications: validity bits, merging, and the 72-byte record.
#include <gtest/gtest.h>

#include "platform/led/FontSpecification.h"

namespace pennaro::Led {
namespace {

FontSpecification Mincho() {
    LOGFONTW f;
    f.lfHeight = -16;
    f.lfWeight = FW_NORMAL;
    f.lfCharSet = SHIFTJIS_CHARSET;
    FontSpecification spec(f, Color{0xFFFF, 0, 0x8000});
    spec.SetFontName(u"ＭＳ 明朝");
    return spec;
}

TEST(IncrementalFont, SettingAnAttributeMakesItValid) {
    IncrementalFontSpecification spec;
    EXPECT_EQ(spec.GetValidAttributes(), 0u);
    spec.SetStyle_Bold(true);
    spec.SetTextColor(Color{1, 2, 3});
    EXPECT_TRUE(spec.IsValid(IncrementalFontSpecification::kBold));
    EXPECT_TRUE(spec.IsValid(IncrementalFontSpecification::kTextColor));
    EXPECT_FALSE(spec.IsValid(IncrementalFontSpecification::kHeight));
    spec.InvalidateAttribute(IncrementalFontSpecification::kBold);
    EXPECT_FALSE(spec.IsValid(IncrementalFontSpecification::kBold));
    EXPECT_EQ(IncrementalFontSpecification(Mincho()).GetValidAttributes(), IncrementalFontSpecification::kAllAttributes);
}

TEST(IncrementalFont, MergingTakesOnlyTheOtherValidAttributes) {
    IncrementalFontSpecification base(Mincho());
    IncrementalFontSpecification change;
    change.SetStyle_Italic(true);
    change.SetHeight(-20);
    change.SetStyle_SubOrSuperScript(SubOrSuperScript::eSuperscript);
    base.MergeIn(change);
    EXPECT_EQ(base.GetHeight(), -20);
    EXPECT_TRUE(base.GetStyle_Italic());
    EXPECT_EQ(base.GetStyle_SubOrSuperScript(), SubOrSuperScript::eSuperscript);
    EXPECT_EQ(base.GetFontName(), u"ＭＳ 明朝");  // not valid in the change: kept
    EXPECT_EQ(base.GetTextColor(), (Color{0xFFFF, 0, 0x8000}));
    EXPECT_FALSE(base.GetStyle_Bold());

    IncrementalFontSpecification partial;
    partial.SetFontName(u"Arial");
    IncrementalFontSpecification other;
    other.SetTextColor(Color{0, 0xFFFF, 0});
    partial.MergeIn(other);
    EXPECT_EQ(partial.GetValidAttributes(),
              static_cast<std::uint32_t>(IncrementalFontSpecification::kFontName | IncrementalFontSpecification::kTextColor));
    const FontSpecification applied = partial.AppliedTo(Mincho());
    EXPECT_EQ(applied.GetFontName(), u"Arial");
    EXPECT_EQ(applied.GetHeight(), -16);
    EXPECT_EQ(applied.GetTextColor(), (Color{0, 0xFFFF, 0}));
}

TEST(IncrementalFont, ColoursConvertByTheirHighBytes) {
    EXPECT_EQ(Color::FromColorRef(RGB(0xFF, 0x80, 0x01)), (Color{0xFFFF, 0x8080, 0x0101}));
    EXPECT_EQ((Color{0xFFFF, 0x80FF, 0x0100}).ToColorRef(), RGB(0xFF, 0x80, 0x01));
}

TEST(FontRecord, IsWrittenAsThePackedSeventyTwoBytes) {
    FontSpecification spec = Mincho();
    LOGFONTW f = spec.GetOSRep();
    f.lfWeight = FW_BOLD;
    f.lfItalic = 1;
    f.lfPitchAndFamily = FIXED_PITCH;
    spec.SetOSRep(f);
    const auto record = WriteFontRecord(spec);
    ASSERT_EQ(record.size(), 72u);
    const std::uint8_t head[] = {0xF0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xBC, 0x02, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(head), std::end(head), record.begin()));
    EXPECT_EQ(record[20], 1);    // italic
    EXPECT_EQ(record[23], 128);  // character set
    EXPECT_EQ(record[27], 1);    // pitch and family
    // The face in code page 932: full-width M and S, a space, then 明朝.
    const std::uint8_t face[] = {0x82, 0x6C, 0x82, 0x72, 0x20, 0x96, 0xBE, 0x92, 0xA9, 0x00};
    EXPECT_TRUE(std::equal(std::begin(face), std::end(face), record.begin() + 28));
    const std::uint8_t tail[] = {2, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0x00, 0x80, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(tail), std::end(tail), record.begin() + 60));

    std::string error;
    const auto back = ReadFontRecord(record, &error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(*back, spec);
}

TEST(FontRecord, RefusesWrongSizesAndPositions) {
    auto record = WriteFontRecord(Mincho());
    std::string error;
    EXPECT_FALSE(ReadFontRecord(std::span(record.data(), 71), &error).has_value());
    EXPECT_EQ(error, "a font record is 72 bytes, not 71");
    record[60] = 3;
    EXPECT_FALSE(ReadFontRecord(record, &error).has_value());
    EXPECT_EQ(error, "unknown vertical position 3 in a font record");
    record[60] = 0;
    ASSERT_TRUE(ReadFontRecord(record).has_value());
    EXPECT_EQ(ReadFontRecord(record)->GetStyle_SubOrSuperScript(), SubOrSuperScript::eSubscript);
}

TEST(FontRecord, AFaceWithoutTerminatorKeepsThirtyOneBytes) {
    auto record = WriteFontRecord(Mincho());
    std::fill(record.begin() + 28, record.begin() + 60, 'A');
    const auto font = ReadFontRecord(record);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->GetFontName(), std::u16string(31, u'A'));
}

}  // namespace
}  // namespace pennaro::Led
