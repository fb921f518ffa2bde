#include "platform/text/WidthConversion.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pennaro
