/*
 * Checks detection of and conversion between Shift_JIS, EUC-JP and JIS, and the widening of
 * half-width katakana. The small helpers run one conversion on a fresh converter and an empty
 * output, because the conversions append to what they are given. One word written in three codes
 * serves as input and expected result for the main paths. The last test compares the kana tables
 * with the C library's iconv, so that they are not merely checked against themselves.
 */
#include "servers/mailmodel/JapaneseCodeConverter.h"

#include <gtest/gtest.h>

#include <string>

#include "servers/mailmodel/HalfWidthKana.h"
#include "servers/mailmodel/tests/IconvReference.h"

namespace pennaro {
namespace {

// 日本語 in the three codes.
const std::string kSjis = "\x93\xfa\x96\x7b\x8c\xea";
// These are the JIS bytes with the high bit set: "F|" is 0x46 0x7C and becomes 0xC6 0xFC.
const std::string kEuc = "\xc6\xfc\xcb\xdc\xb8\xec";
// ESC $ B switches to kanji and ESC ( B back to ASCII.
const std::string kJis = "\x1b$BF|K\\8l\x1b(B";

JapaneseCode Detect(const std::string& text) {
    JapaneseCode code = JapaneseCode::Detect;
    JapaneseCodeConverter().DetectCode(StringToBytes(text), code);
    return code;
}

// With the default code the converter first detects the input; naming a code skips that step.
std::string ToSjis(const std::string& text, JapaneseCode code = JapaneseCode::Detect) {
    ByteArray out;
    JapaneseCodeConverter().ToShiftJis(StringToBytes(text), out, code);
    return BytesToString(out);
}

std::string ToJis(const std::string& text, JapaneseCode code = JapaneseCode::Detect) {
    ByteArray out;
    JapaneseCodeConverter().ToJis(StringToBytes(text), out, code);
    return BytesToString(out);
}

std::string Widen(const std::string& text) {
    std::string out;
    JapaneseCodeConverter().WidenKanaText(StringToBytes(text), out);
    return out;
}

TEST(JapaneseCodeConverterTest, Detection) {
    const struct {
        std::string text;
        JapaneseCode code;
    } cases[] = {
        {kSjis, JapaneseCode::ShiftJis},
        {kEuc, JapaneseCode::EucJp},
        {kJis, JapaneseCode::Jis},
        {"plain ASCII text", JapaneseCode::Plain},
        // Every pair reads both ways (lead 0xE0-0xEF, trail 0xA1-0xFC).
        {"\xe0\xa1\xe3\xb0", JapaneseCode::Plain},
        // The old kanji-in sequence ESC $ @ counts too.
        {"\x1b$@F|K\\\x1b(B", JapaneseCode::Jis},
    };
    for (const auto& c : cases) EXPECT_EQ(Detect(c.text), c.code) << c.text;
}

TEST(JapaneseCodeConverterTest, ShiftJisTextIsCopiedAndEncodedAsJis) {
    EXPECT_EQ(ToSjis(kSjis), kSjis);
    EXPECT_EQ(ToJis(kSjis), kJis);
}

TEST(JapaneseCodeConverterTest, AmbiguousTextPassesUnchanged) {
    // Detection gives Plain for these bytes, so neither direction may touch them.
    const std::string text = "\xe0\xa1\xe3\xb0";
    EXPECT_EQ(ToSjis(text), text);
    EXPECT_EQ(ToJis(text), text);
}

TEST(JapaneseCodeConverterTest, EucAndJisComeOutAsShiftJis) {
    EXPECT_EQ(ToSjis(kEuc), kSjis);
    EXPECT_EQ(ToSjis(kJis), kSjis);
    EXPECT_EQ(ToJis(kEuc), kJis);
    EXPECT_EQ(ToJis(kJis), kJis);
}

TEST(JapaneseCodeConverterTest, AsciiPassesBothWays) {
    EXPECT_EQ(ToSjis("Hello, world."), "Hello, world.");
    EXPECT_EQ(ToJis("Hello, world."), "Hello, world.");
}

TEST(JapaneseCodeConverterTest, LineFeedEndsAnUnclosedKanjiSection) {
    // If the kanji section went on past the line feed, "ab" would be read as a pair.
    EXPECT_EQ(ToSjis("\x1b$BF|K\\\nabc"), "\x93\xfa\x96\x7b\nabc");
}

TEST(JapaneseCodeConverterTest, RomanDesignationEndsKanji) {
    // After ESC ( J or ESC ( H the bytes are single characters again. The expected literal is
    // split so that the hex escape does not swallow "abc".
    EXPECT_EQ(ToSjis("\x1b$BF|\x1b(Jabc"), "\x93\xfa" "abc");
    EXPECT_EQ(ToSjis("\x1b$BF|\x1b(Habc"), "\x93\xfa" "abc");
}

TEST(JapaneseCodeConverterTest, JisEndsEveryConversionInAscii) {
    EXPECT_EQ(ToJis("abc" + kSjis), "abc" + kJis);
    // Each kanji run is enclosed in its own pair of sequences, so the "x" between the runs stands
    // in ASCII.
    EXPECT_EQ(ToJis(kSjis + "x" + kSjis), "\x1b$BF|K\\8l\x1b(Bx\x1b$BF|K\\8l\x1b(B");
}

TEST(JapaneseCodeConverterTest, UserDefinedLeadBytesAreNoPairs) {
    JapaneseCodeConverter c;
    // 0xF0 and 0xFC do not open a pair, so the bytes pass one by one. The code is named because
    // the test is about conversion, not detection.
    const std::string text = "\xf0\x40\xfc\x41";
    EXPECT_EQ(c.CountShiftJisPairs(StringToBytes(text)), 0);
    ByteArray euc;
    c.ToEuc(StringToBytes(text), euc, JapaneseCode::ShiftJis);
    EXPECT_EQ(BytesToString(euc), text);
    EXPECT_EQ(ToSjis(text, JapaneseCode::ShiftJis), text);
}

TEST(JapaneseCodeConverterTest, EmptyInputFails) {
    JapaneseCodeConverter c;
    ByteArray out;
    JapaneseCode code = JapaneseCode::Detect;
    EXPECT_FALSE(c.ToShiftJis({}, out));
    EXPECT_FALSE(c.ToJis({}, out));
    EXPECT_FALSE(c.DetectCode({}, code));
    EXPECT_FALSE(c.WidenKana({}, out));
    EXPECT_TRUE(out.empty());
}

TEST(JapaneseCodeConverterTest, ConversionsAppendToTheOutput) {
    ByteArray out = StringToBytes("head:");
    JapaneseCodeConverter().ToShiftJis(StringToBytes(kEuc), out);
    EXPECT_EQ(BytesToString(out), "head:" + kSjis);
}

TEST(JapaneseCodeConverterTest, StrayBytesFollowTheRules) {
    JapaneseCodeConverter c;
    ByteArray out;
    // 0x80 is dropped on the way to EUC-JP; ESC , is dropped alone.
    c.ToEuc(StringToBytes("a\x80" "b\x1b,c"), out, JapaneseCode::Jis);
    // Of ESC and the comma only ESC goes; the comma stays as text.
    EXPECT_EQ(BytesToString(out), "ab,c");
    // Needed because the next conversion appends.
    out.clear();
    // A lone high byte before ASCII has no Shift_JIS form.
    c.EucToShiftJis(StringToBytes("\xc6" "a\xc6"), out);
    EXPECT_EQ(BytesToString(out), "a");
}

// A voiced mark (0xDE) or semi-voiced mark (0xDF) merges with the letter before it when a combined
// form exists. Otherwise it becomes a wide character of its own, as after 0xB1. Pairs have to be
// stepped over whole, since a trail byte can fall in the half-width kana range.
TEST(JapaneseCodeConverterTest, WidensHalfWidthKatakana) {
    const struct {
        const char* half;
        const char* wide;
    } cases[] = {
        {"\xb6\xde", "\x83\x4b"},              // ｶﾞ -> ガ
        {"\xca\xdf", "\x83\x70"},              // ﾊﾟ -> パ
        {"\xca\xde", "\x83\x6f"},              // ﾊﾞ -> バ
        {"\xb3\xde", "\x83\x94"},              // ｳﾞ -> ヴ
        {"\xb1\xde", "\x83\x41\x81\x4a"},      // ｱﾞ -> ア゛
        {"\xb6\xdf", "\x83\x4a\x81\x4b"},      // ｶﾟ -> カ゜
        {"\xb1\xb2", "\x83\x41\x83\x43"},      // ｱｲ -> アイ
        {"\xa1\xdd\xb0", "\x81\x42\x83\x93\x81\x5b"},  // ｡ﾝｰ -> 。ンー
        {"a\x93\xfa\xb1", "a\x93\xfa\x83\x41"},  // pairs are copied
    };
    for (const auto& c : cases) EXPECT_EQ(Widen(c.half), c.wide) << c.half;
}

// Code point of one Shift_JIS character, through the C library.
char32_t CodePoint(std::uint16_t sjis) {
    const std::string bytes{static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)};
    // Naming the byte order keeps a byte order mark out of the result, so one character is exactly
    // four bytes.
    const auto utf32 = testing::Iconv("SHIFT_JIS", "UTF-32LE", bytes);
    if (!utf32 || utf32->size() != 4) return 0;
    // Read as unsigned, or bytes from 0x80 up would be sign-extended and spoil the sum.
    const auto* p = reinterpret_cast<const unsigned char*>(utf32->data());
    return char32_t(p[0]) | char32_t(p[1]) << 8 | char32_t(p[2]) << 16 | char32_t(p[3]) << 24;
}

TEST(JapaneseCodeConverterTest, VoicedFormsFollowTheirPlainLetters) {
    for (int b = kHalfWidthKanaFirst; b <= kHalfWidthKanaLast; ++b) {
        // The three wide tables share this index, counted from the first half-width kana.
        const int i = b - kHalfWidthKanaFirst;
        const char32_t plain = CodePoint(kWideKana[i]);
        // CodePoint returns 0 when iconv rejects the character, which would make the sums below
        // meaningless.
        ASSERT_NE(plain, 0u) << b;
        const std::uint8_t letter = static_cast<std::uint8_t>(b);
        // Unicode places this voiced letter apart from its plain one (U+30A6 and U+30F4), so the
        // +1 rule does not hold.
        if (letter == 0xB3) {
            EXPECT_EQ(CodePoint(kWideKanaVoiced[i]), U'\u30F4');  // ヴ
        } else if (HasVoicedForm(letter)) {
            EXPECT_EQ(CodePoint(kWideKanaVoiced[i]), plain + 1) << b;
        } else {
            // A letter without a voiced form repeats its plain entry in the table.
            EXPECT_EQ(kWideKanaVoiced[i], kWideKana[i]) << b;
        }
        if (HasSemiVoicedForm(letter)) {
            // Unicode lists plain, voiced and semi-voiced in a row, as in U+30CF, U+30D0 and
            // U+30D1.
            EXPECT_EQ(CodePoint(kWideKanaSemiVoiced[i]), plain + 2) << b;
        } else {
            EXPECT_EQ(kWideKanaSemiVoiced[i], kWideKana[i]) << b;
        }
    }
}

}  // namespace
}  // namespace pennaro
