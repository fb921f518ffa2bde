/*
 * Checks the conversion from romaji to kana, both as one call on a whole text and through a
 * converter that keeps its state between calls. Convert reads romaji and may hold back an
 * unfinished syllable, while Append adds finished text and applies the rules for spaces, repeated
 * bars and internal tokens. Reset starts a new output and sets how leading spaces are treated.
 * ToFullWidthDigits prepares digits and hyphens for the conversion, and a round trip ties it to
 * the opposite direction.
 */
#include "engine/ej/japanese/RomajiToKanaConverter.h"

#include <gtest/gtest.h>

#include "engine/ej/japanese/Cp932Text.h"
#include "engine/common/KanaToRomaji.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using test::Sjis;

struct RomajiCase {
    // In UTF-8, like the two expected texts. These differ only where one letter is still pending
    // at the end, as the n of "hon" is.
    const char* romaji;
    const char* withTail;
    const char* withoutTail;
};

TEST(RomajiToKana, ConvertsByTheDigraphTable) {
    const RomajiCase cases[] = {
        {"kaw-ou", "かおう", "かおう"},  // a split w-o reads お
        {"kawou", "かをう", "かをう"},
        {"kaw-ana", "かわな", "かわな"},
        {"hoN", "ほん", "ほん"},
        {"hon", "ほn", "ほ"},  // one letter pending: the tail keeps it
        {"honk", "ほ", "ほ"},  // two pending: the tail is empty
        {"ka:", "か:", "か:"},
        {"syasiN", "しゃしん", "しゃしん"},
        {"wi wu we", "いうえ", "いうえ"},  // spaces produce nothing
        {"kkk", "kkk", "kkk"},             // three letters that spell nothing
        {"gaQkou", "がっこう", "がっこう"},
        {"AIUEO", "ぁぃぅぇぉ", "ぁぃぅぇぉ"},
        {"書k-u", "書く", "書く"},
        {"a{ABC}i", "あABCい", "あABCい"},
        {"a{zxjFOO}i", "あい", "あい"},  // internal token dropped
        {"a{  zxj}i", "あい", "あい"},
        {"a{ABC", "あ{ぁBC", "あ{ぁBC"},  // no closing brace: copied, rest is romaji
        {"a{A B}", "あA B", "あA B"},
        {"k{X}a", "Xか", "Xか"},  // a brace group leaves the syllable pending
        {"12-3", "123", "123"},   // a hyphen is always a boundary
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RomajiToKana(Sjis(c.romaji), true), Sjis(c.withTail)) << c.romaji;
        EXPECT_EQ(RomajiToKanaString(Sjis(c.romaji), false), Sjis(c.withoutTail)) << c.romaji;
    }
}

TEST(RomajiToKana, BraceClosedOnlyByASecondByteEndsTheConversion) {
    // マ is 0x83 0x7D: its second byte is "}" but it closes nothing.
    EXPECT_EQ(RomajiToKana(Sjis("a{マi"), true), Sjis("あ"));
    // The pending k still comes out as the tail, although the conversion stops at the brace.
    EXPECT_EQ(RomajiToKana(Sjis("k{マi"), true), "k");
    // The second byte of マ is passed over and the real brace after it closes the group.
    EXPECT_EQ(RomajiToKana(Sjis("a{マ}i"), true), Sjis("あマい"));
}

TEST(RomajiToKana, MalformedLeadBytesAreCopiedAsOneByte) {
    // A lead byte at the very end has no second byte to pair with.
    EXPECT_EQ(RomajiToKana("ka\x82", true), Sjis("か") + "\x82");
    // The length is given because the text holds a zero byte, where a plain literal would end.
    EXPECT_EQ(RomajiToKana(std::string("\x82\0ka", 4), true),
              Sjis("か").insert(0, std::string("\x82\0", 2)));
}

TEST(RomajiToKana, RoundTripsThroughTheDigraphReading) {
    for (const char* kana : {"きゃく", "しゅっぱつ", "かおう", "ふじさん", "ぢょ"}) {
        std::string romaji = KanaToRomajiWithDigraphs(Sjis(kana)).romaji;
        EXPECT_EQ(RomajiToKana(romaji, true), Sjis(kana)) << kana;
    }
}

TEST(RomajiToKanaConverter, SpacesAfterOpeningAndBeforeClosingBrackets) {
    RomajiToKanaConverter c;
    c.Reset(false);
    c.Append(Sjis("（"));
    c.Append(" ");
    c.Append(Sjis("あ"));
    EXPECT_EQ(c.Output(), Sjis("（あ"));

    c.Reset(false);
    c.Append(Sjis("あ"));
    // The return value is the output size in bytes: 2 for あ and 1 for the space.
    EXPECT_EQ(c.Append(" "), 3);
    // 3 - 1 for the space taken back + 2 for the bracket = 4.
    EXPECT_EQ(c.Append(Sjis("）")), 4);  // the removed space no longer counts
    EXPECT_EQ(c.Output(), Sjis("あ）"));

    c.Reset(false);
    c.Append("(");
    // This piece begins with a space, not a bracket, so the space stays.
    c.Append(" )");  // white space before a closing bracket is not skipped
    EXPECT_EQ(c.Output(), "( )");
}

TEST(RomajiToKanaConverter, LeadingSpacesSkippedOnlyWhenAsked) {
    RomajiToKanaConverter c;
    c.Reset(true);
    c.Append("  a");
    // Output already exists here, so this space is no longer a leading one.
    c.Append(" b");
    EXPECT_EQ(c.Output(), "a b");
    c.Reset(false);
    c.Append(" a");
    EXPECT_EQ(c.Output(), " a");
}

TEST(RomajiToKanaConverter, RepeatedDoubleBarAppearsOnce) {
    RomajiToKanaConverter c;
    c.Reset(false);
    std::string bar = Sjis("∥");
    c.Append(bar);
    c.Append(bar);
    // The あ between them makes the next bar a new one, giving 2 + 2 + 2 = 6 bytes.
    c.Convert("a");
    c.Append(bar);
    EXPECT_EQ(c.Output(), bar + Sjis("あ") + bar);
    EXPECT_EQ(c.OutputCount(), 6);
}

TEST(RomajiToKanaConverter, InternalTokensAreRefused) {
    RomajiToKanaConverter c;
    c.Reset(false);
    // The whole piece is dropped, its leading space included.
    c.Append(" zxjEND");
    c.Append("x");
    EXPECT_EQ(c.Output(), "x");
}

TEST(RomajiToKanaConverter, PendingSyllableCarriesAcrossCalls) {
    RomajiToKanaConverter c;
    c.Reset(false);
    c.Convert("k");
    EXPECT_EQ(c.PendingTail(), "k");
    c.Convert("a");
    EXPECT_EQ(c.Output(), Sjis("か"));
    c.Convert("ky");
    // The tail reports a single pending letter only; with two it is empty, and the flush writes
    // both out.
    EXPECT_EQ(c.PendingTail(), "");
    EXPECT_EQ(c.FlushSyllable(false), 0);
    EXPECT_EQ(c.Output(), Sjis("か") + "ky");
}

TEST(ToFullWidthDigits, DigitsWidenAndHyphensBecomeLiteral) {
    // A bare hyphen is a syllable boundary and would vanish in the conversion, so it is wrapped in
    // braces to come through as text.
    EXPECT_EQ(ToFullWidthDigits("12-3"), Sjis("１２{-}３"));
    EXPECT_EQ(RomajiToKana(ToFullWidthDigits("12-3"), true), Sjis("１２-３"));
}

TEST(ToFullWidthDigits, ConvertsLongTextsWhole) {
    std::string digits(150, '7');
    std::string wide;
    for (int i = 0; i < 150; ++i) wide += Sjis("７");
    EXPECT_EQ(ToFullWidthDigits(digits), wide);
    // Each hyphen grows to three bytes, "{-}".
    EXPECT_EQ(ToFullWidthDigits(std::string(100, '-')).size(), 300u);
}

}  // namespace
}  // namespace pennaro
