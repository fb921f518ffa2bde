#include "platform/text/WideCharClass.h"

#include <gtest/gtest.h>

#include "platform/text/CodePage.h"
#include "platform/text/ShiftJis.h"
#include "platform/text/UnicodeRanges.h"

namespace pennaro {
namespace {

struct ClassCase {
    char16_t c;
    bool space, alpha, digit, upper, lower;
};

TEST(WideCharClass, Classes) {
    const ClassCase cases[] = {
        // c       space  alpha  digit  upper  lower
        {u' ', true, false, false, false, false},
        {u'\t', true, false, false, false, false},
        {u'\r', true, false, false, false, false},
        {0x000B, true, false, false, false, false},
        {0x00A0, true, false, false, false, false},
        {0x2003, true, false, false, false, false},
        {0x3000, true, false, false, false, false},  // ideographic space
        {0x0000, false, false, false, false, false},
        {0x001F, false, false, false, false, false},
        {0x200B, false, false, false, false, false},
        {u'A', false, true, false, true, false},
        {u'z', false, true, false, false, true},
        {u'5', false, false, true, false, false},
        {u'_', false, false, false, false, false},
        {0x00E9, false, true, false, false, true},   // é
        {0x00C9, false, true, false, true, false},   // É
        {0x00D7, false, false, false, false, false}, // ×
        {0x03A9, false, true, false, true, false},   // Ω
        {0x0436, false, true, false, false, true},   // ж
        {0x3042, false, true, false, false, false},  // あ
        {0x30A2, false, true, false, false, false},  // ア
        {0x30FC, false, true, false, false, false},  // ー
        {0x30FB, false, false, false, false, false}, // ・
        {0x3001, false, false, false, false, false}, // 、
        {0x4E9C, false, true, false, false, false},  // 亜
        {0xFF71, false, true, false, false, false},  // ｱ
        {0xFF21, false, true, false, true, false},   // Ａ
        {0xFF5A, false, true, false, false, true},   // ｚ
        {0xFF10, false, false, true, false, false},  // ０
        {0x0663, false, false, true, false, false},  // Arabic-Indic three
        {0x00B2, false, false, false, false, false}, // ²
        {0xD800, false, false, false, false, false},
        {0xE000, false, false, false, false, false},
    };
    for (const ClassCase& c : cases) {
        EXPECT_EQ(IsWideSpace(c.c), c.space) << std::hex << unsigned(c.c);
        EXPECT_EQ(IsWideAlpha(c.c), c.alpha) << std::hex << unsigned(c.c);
        EXPECT_EQ(IsWideDigit(c.c), c.digit) << std::hex << unsigned(c.c);
        EXPECT_EQ(IsWideUpper(c.c), c.upper) << std::hex << unsigned(c.c);
        EXPECT_EQ(IsWideLower(c.c), c.lower) << std::hex << unsigned(c.c);
    }
}

TEST(WideCharClass, JapaneseCharacters) {
    for (char16_t c : {u'、', u'あ', u'ア', u'日', u'\u3400', u'\uF900', u'Ａ', u'\uFF61', u'ｱ', u'￥', u'\u3000'}) {
        EXPECT_TRUE(IsJapaneseCharacter(c)) << static_cast<int>(c);
    }
    for (char16_t c : {u'a', u' ', u'\0', u'é', u'\u2FFF', u'\uA000', u'\uFF00', u'\uFFE8', static_cast<char16_t>(0xD83D)}) {
        EXPECT_FALSE(IsJapaneseCharacter(c)) << static_cast<int>(c);
    }
}

TEST(WideCharClass, CaseMapping) {
    const struct {
        char16_t c, upper, lower;
    } cases[] = {
        {u'a', u'A', u'a'},     {u'z', u'Z', u'z'},     {u'A', u'A', u'a'},
        {u'Z', u'Z', u'z'},     {u'@', u'@', u'@'},     {u'[', u'[', u'['},
        {u'`', u'`', u'`'},     {u'{', u'{', u'{'},     {0xFF41, 0xFF21, 0xFF41},
        {0xFF5A, 0xFF3A, 0xFF5A}, {0xFF21, 0xFF21, 0xFF41}, {0xFF3A, 0xFF3A, 0xFF5A},
        {0xFF40, 0xFF40, 0xFF40}, {0xFF5B, 0xFF5B, 0xFF5B}, {0xFF20, 0xFF20, 0xFF20},
        {0xFF3B, 0xFF3B, 0xFF3B}, {0x3042, 0x3042, 0x3042}, {0x30A1, 0x30A1, 0x30A1},
        {0x00E9, 0x00E9, 0x00E9},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToWideUpper(c.c), c.upper) << std::hex << unsigned(c.c);
        EXPECT_EQ(ToWideLower(c.c), c.lower) << std::hex << unsigned(c.c);
    }
}

TEST(WideCharClass, NarrowClasses) {
    for (unsigned b = 0; b < 0x100; ++b) {
        auto byte = static_cast<unsigned char>(b);
        bool space = b == ' ' || b == '\t' || b == '\n' || b == '\v' || b == '\f' || b == '\r';
        EXPECT_EQ(IsAsciiSpace(byte), space) << b;
        EXPECT_EQ(ToAsciiLower(byte), b >= 'A' && b <= 'Z' ? b + 32 : b) << b;
        EXPECT_EQ(ToAsciiUpper(byte), b >= 'a' && b <= 'z' ? b - 32 : b) << b;
    }
}

TEST(WideCharClass, NarrowUpperCaseOfCp932) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"abc xyz", "ABC XYZ"},
        {"ABC 09{}", "ABC 09{}"},
        {"\x82\x81\x82\x9a", "\x82\x60\x82\x79"},      // full-width a, z
        {"\x82\x80\x82\x9b", "\x82\x80\x82\x9b"},      // just outside the small letters
        {"\x83\x61\x83\x7a", "\x83\x61\x83\x7a"},      // trail bytes 'a' and 'z' of katakana
        {"\x81 a", "\x81 A"},                            // a lead byte without a trail
        {"a\x82", "A\x82"},                              // a lead byte at the end
        {"\xb1" "a", "\xb1" "A"},                        // half-width katakana is one byte
    };
    for (const auto& c : cases) EXPECT_EQ(UpperCaseLettersCp932(c.in), c.out) << c.in;
    // Agrees with the wide mapping for every full-width Latin letter.
    for (char16_t small = 0xFF41; small <= 0xFF5A; ++small) {
        const auto narrow = EncodeCodePage(std::u16string(1, small), kCodePageShiftJis);
        ASSERT_TRUE(narrow && narrow->size() == 2);
        EXPECT_EQ(DecodeCodePage(UpperCaseLettersCp932(*narrow), kCodePageShiftJis), std::u16string(1, ToWideUpper(small)));
    }
}

TEST(ShiftJis, LeadAndTrailBytes) {
    const struct {
        unsigned char byte;
        bool lead, trail;
    } cases[] = {
        {0x00, false, false}, {0x3F, false, false}, {0x40, false, true}, {0x7E, false, true},
        {0x7F, false, false}, {0x80, false, true},  {0x81, true, true},  {0x9F, true, true},
        {0xA0, false, true},  {0xA1, false, true},  {0xDF, false, true}, {0xE0, true, true},
        {0xFC, true, true},   {0xFD, false, false}, {0xFF, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDBCSLeadByte(c.byte), c.lead) << unsigned(c.byte);
        EXPECT_EQ(IsShiftJisTrailByte(c.byte), c.trail) << unsigned(c.byte);
    }
}

TEST(UnicodeRanges, JapaneseScriptAndLatinLetters) {
    const struct {
        char16_t c;
        bool japanese;
        bool latin;
    } cases[] = {
        {u'\u3041', true, false},  // ぁ, first hiragana
        {u'\u3093', true, false},  // ん
        {u'\u309D', true, false},  // ゝ
        {u'\u3099', false, false}, // combining voiced mark
        {u'\u30A1', true, false},  // ァ
        {u'\u30FC', true, false},  // ー
        {u'\u30FB', false, false}, // ・ is punctuation
        {u'\u3005', true, false},  // 々
        {u'\u4E00', true, false},  // 一
        {u'\u9FFF', true, false},
        {u'\u3400', true, false},  // extension A
        {u'\uF900', true, false},  // compatibility ideograph
        {u'\uFF66', true, false},  // ｦ
        {u'\uFF9D', true, false},  // ﾝ
        {u'\uFF9E', false, false}, // ﾞ
        {u'\u3002', false, false}, // 。
        {u'\uFF01', false, false}, // ！
        {u'A', false, true},       {u'z', false, true},     {u'@', false, false},
        {u'[', false, false},      {u'\u00E9', false, true}, {u'\u00D7', false, false},
        {u'\u0151', false, true},  {u'\uFF21', false, true}, {u'\uFF5A', false, true},
        {u'\uFF10', false, false}, {u'1', false, false},    {u'\u0410', false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsKanaOrIdeograph(c.c), c.japanese) << std::hex << static_cast<int>(c.c);
        EXPECT_EQ(IsLatinLetter(c.c), c.latin) << std::hex << static_cast<int>(c.c);
    }
}

}  // namespace
}  // namespace pennaro
