#include "platform/text/WidthConversion.h"

#include <gtest/gtest.h>

#include "platform/testsupport/Sjis.h"
#include "platform/text/ShiftJis.h"

namespace pennaro {
namespace {

TEST(WidthConversion, OnlyLatinLettersAndDigitsChangeWidth) {
    const struct {
        std::u16string full, half;
    } pairs[] = {
        {u"\uFF10\uFF19", u"09"},
        {u"\uFF21\uFF3A\uFF41\uFF5A", u"AZaz"},
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(MapToHalfWidth(p.full), p.half);
        EXPECT_EQ(MapToFullWidth(p.half), p.full);
    }
    // Neighbours of the letter and digit blocks, punctuation, spaces and kana
    // keep their width both ways: katakana is never narrowed.
    const std::u16string unchanged[] = {
        u"\uFF0F\uFF1A\uFF20\uFF3B\uFF40\uFF5B\uFF01\u3000",
        u"/:@[`{! ",
        u"\u30A2\u30AC\u3042\uFF71\uFF9E\u4E9C",
        u"\u00E9\u0391\u2160",
    };
    for (const std::u16string& text : unchanged) {
        EXPECT_EQ(MapToHalfWidth(text), text);
        EXPECT_EQ(MapToFullWidth(text), text);
    }
    EXPECT_EQ(MapToFullWidth(u"abc 12"), u"\uFF41\uFF42\uFF43 \uFF11\uFF12");
    EXPECT_EQ(MapToHalfWidth(u"\uFF11\uFF10\u30AD\u30ED"), u"10\u30AD\u30ED");
}

TEST(WidthConversion, EveryCharacterEitherPairsOrStays) {
    int converted = 0;
    for (unsigned c = 0; c < 0x10000; ++c) {
        auto ch = static_cast<char16_t>(c);
        char16_t half = HalfWidthOf(ch);
        char16_t full = FullWidthOf(ch);
        if (half != ch) {
            EXPECT_EQ(FullWidthOf(half), ch);
            ++converted;
        }
        if (full != ch) {
            EXPECT_EQ(HalfWidthOf(full), ch);
        }
    }
    EXPECT_EQ(converted, 62);
}

TEST(WidthConversion, FullWidthFormOfCodePage932Text) {
    using test::Sjis;
    const struct {
        std::string narrow, full;
    } cases[] = {
        {"Az09", Sjis("Ａｚ０９")},
        {" ", Sjis("\u3000")},
        {"!~\\\"'-", Sjis("！～＼＂＇－")},
        // Half-width katakana, the voiced mark as a separate character.
        {Sjis("ｶﾞ"), Sjis("カ゛")},
        {Sjis("ﾊﾟｰ｡"), Sjis("ハ゜ー。")},
        // Double-byte characters and the pre-edit marker codes stay.
        {Sjis("漢字テスト"), Sjis("漢字テスト")},
        {"\x81\xB2x\x81\xB3", "\x81\xB2" + Sjis("ｘ") + "\x81\xB3"},
        // Control characters, 0x7F, 0x80 and 0xFD-0xFF are copied.
        {"\t\n\x7F\x80\xFD", "\t\n\x7F\x80\xFD"},
        // A lead byte at the end has nothing to pair with and is copied.
        {std::string("a\x82", 2), Sjis("ａ") + "\x82"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FullWidthFormCp932(c.narrow), c.full) << c.narrow;
}

TEST(WidthConversion, FullWidthFormLeavesNoSingleByteLetterOrKana) {
    for (unsigned byte = 0x20; byte < 0x100; ++byte) {
        const bool changes = (byte < 0x7F) || (byte >= 0xA1 && byte <= 0xDF);
        if (!changes) continue;
        const std::string full = FullWidthFormCp932(std::string(1, static_cast<char>(byte)));
        ASSERT_EQ(full.size(), 2u) << byte;
        EXPECT_TRUE(IsDBCSLeadByte(static_cast<unsigned char>(full[0]))) << byte;
    }
}

}  // namespace
}  // namespace pennaro
