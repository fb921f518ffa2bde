/*
 * Checks the helpers that step through code page 932 text by whole characters, which matters
 * because the second byte of a double-byte character can equal an ASCII one. Positions are byte
 * offsets, while the counts passed in or reported are characters.
 */
#include "engine/ej/japanese/Cp932Text.h"

#include <gtest/gtest.h>

#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using test::Sjis;
constexpr auto npos = std::string_view::npos;

TEST(Cp932Text, StepsByWholeCharacters) {
    std::string t = Sjis("aあbマ");  // a(0) あ(1,2) b(3) マ(4,5)
    EXPECT_EQ(StartOfLastCharacter(t, t.size()), 4u);
    EXPECT_EQ(StartOfLastCharacter(t, 3), 1u);
    EXPECT_EQ(StartOfLastCharacter(t, 2), 1u);  // a lead byte cut off stands alone
    EXPECT_EQ(StartOfLastCharacter(t, 0), 0u);
    EXPECT_EQ(ByteLengthOfCharacters(t, 2), 3u);
    // Asking for more characters than the text has gives its whole length.
    EXPECT_EQ(ByteLengthOfCharacters(t, 9), t.size());

    std::size_t count = 0;
    EXPECT_TRUE(IsCharacterBoundary(t, 3, &count));
    // Two characters, a and あ, lie before byte 3.
    EXPECT_EQ(count, 2u);
    EXPECT_FALSE(IsCharacterBoundary(t, 2));
    EXPECT_FALSE(IsCharacterBoundary(t, 7));
    // The zero byte stops the walk, so the end behind it is not reached.
    EXPECT_FALSE(IsCharacterBoundary(std::string("a\0b", 3), 3));
    EXPECT_TRUE(IsCharacterBoundary(t, 0));
}

TEST(Cp932Text, WellFormedCharacters) {
    // A result equal to the text's size means that no malformed character was found.
    EXPECT_EQ(FindMalformedCharacter(Sjis("あいう")), 6u);
    EXPECT_EQ(FindMalformedCharacter("a\x82\x20z"), 1u);  // second byte out of range
    EXPECT_EQ(FindMalformedCharacter("ab\x82"), 2u);      // lead byte at the end
    EXPECT_EQ(FindMalformedCharacter(std::string("a\0", 2)), 1u);
    EXPECT_TRUE(IsWellFormedCharacter("\x82\x7e", 0));
    EXPECT_FALSE(IsWellFormedCharacter("\x82\x7f", 0));
    EXPECT_TRUE(IsWellFormedCharacter("\x82\x80", 0));
    EXPECT_FALSE(IsWellFormedCharacter("\x82\xfd", 0));
}

TEST(Cp932Text, SearchesNeverStartInsideACharacter) {
    std::string t = Sjis("マ}");  // マ's second byte is "}"
    EXPECT_EQ(FindCharacter(t, "}"), 2u);
    EXPECT_EQ(FindByte(Sjis("マ"), '}'), npos);
    EXPECT_EQ(FindCharacter(Sjis("aあ"), Sjis("あ")), 1u);
    EXPECT_EQ(FindSubstring(Sjis("アAB"), "AB"), 2u);
    // A plain byte search would hit at offset 1.
    EXPECT_EQ(FindSubstring(Sjis("アB"), "AB"), npos);  // ア is 0x83 0x41
    // An empty search text is found at the end, unlike std::string_view::find, which gives 0.
    EXPECT_EQ(FindSubstring("abc", ""), 3u);
    EXPECT_EQ(FindSubstring("abc", "cd"), npos);
}

TEST(Cp932Text, FullWidthDigitsAndSpaces) {
    EXPECT_TRUE(IsFullWidthDigit(Sjis("０"), 0));
    EXPECT_TRUE(IsFullWidthDigit(Sjis("９"), 0));
    EXPECT_FALSE(IsFullWidthDigit(Sjis("Ａ"), 0));
    EXPECT_FALSE(IsFullWidthDigit("\x82", 0));

    EXPECT_TRUE(IsAllSpace(Sjis("　 \t\r\n")));
    EXPECT_TRUE(IsAllSpace(""));
    EXPECT_FALSE(IsAllSpace(Sjis(" あ")));
    EXPECT_EQ(TrimSpaces(Sjis("　 あ い\t　")), Sjis("あ い"));
    EXPECT_EQ(TrimSpaces(Sjis("　 　")), "");
    EXPECT_EQ(TrimSpaces("x"), "x");
}

}  // namespace
}  // namespace pennaro
