/*
 * Checks the predicates that recognise markup in romaji text: internal tokens, brackets, and brace
 * groups whose content is literal. Several cases turn on code page 932, where the second byte of a
 * character may equal an ASCII brace, so the predicates have to step through whole characters.
 */
#include "engine/ej/japanese/RomajiMarkup.h"

#include <gtest/gtest.h>

#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using test::Sjis;

TEST(RomajiMarkup, InternalTokens) {
    EXPECT_TRUE(IsInternalToken("zxjEND"));
    // White space before the prefix is passed over, but another letter in front, as below, is not.
    EXPECT_TRUE(IsInternalToken(" \tzxj"));
    EXPECT_FALSE(IsInternalToken("xzxj"));
    EXPECT_FALSE(IsInternalToken("zx"));
}

TEST(RomajiMarkup, Brackets) {
    for (const char* open : {"(", "[", "<", "（", "｛", "「"}) {
        EXPECT_TRUE(StartsWithOpeningBracket(Sjis(open) + "x")) << open;
        EXPECT_FALSE(StartsWithClosingBracket(Sjis(open))) << open;
    }
    for (const char* close : {")", "]", ">", "）", "｝", "」"}) {
        EXPECT_TRUE(StartsWithClosingBracket(Sjis(close))) << close;
        EXPECT_FALSE(StartsWithOpeningBracket(Sjis(close))) << close;
    }
    // Not every Japanese bracket counts: 「 does, 『 does not.
    EXPECT_FALSE(StartsWithOpeningBracket(Sjis("『")));
    EXPECT_FALSE(StartsWithOpeningBracket(""));
}

TEST(RomajiMarkup, LiteralGroups) {
    // The group has to open the text, but more may follow it.
    EXPECT_TRUE(IsLiteralGroup("{ABC}x"));
    EXPECT_TRUE(IsLiteralGroup("{-}"));
    // A group needs at least one character inside.
    EXPECT_FALSE(IsLiteralGroup("{}"));
    EXPECT_FALSE(IsLiteralGroup("{zxjA}"));
    EXPECT_FALSE(IsLiteralGroup(Sjis("{あ}")));
    EXPECT_FALSE(IsLiteralGroup("{ABC"));
    EXPECT_FALSE(IsLiteralGroup(Sjis("{Aマ")));  // the only "}" is a second byte
    EXPECT_FALSE(IsLiteralGroup("x{A}"));
}

TEST(RomajiMarkup, EndsWithLiteralGroup) {
    EXPECT_TRUE(EndsWithLiteralGroup(Sjis("あ{A}")));
    EXPECT_TRUE(EndsWithLiteralGroup("a{-}"));
    // The group at the end decides; the earlier one does not matter.
    EXPECT_TRUE(EndsWithLiteralGroup("{x}a{1}"));
    EXPECT_FALSE(EndsWithLiteralGroup("{zxjA}"));
    EXPECT_FALSE(EndsWithLiteralGroup(Sjis("{あ}")));
    EXPECT_FALSE(EndsWithLiteralGroup(Sjis("xマ")));  // ends in a second byte "}"
    EXPECT_FALSE(EndsWithLiteralGroup("A}"));
    EXPECT_FALSE(EndsWithLiteralGroup("ab}"));
}

}  // namespace
}  // namespace pennaro
