// Replacement of unrepresentable and invalid text, and the code pages
// other than 932.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/CodePage.h"

namespace pennaro {
namespace {

std::u16string Decode(const std::string& bytes, unsigned codePage) {
    return DecodeCodePage(bytes, codePage).value();
}

std::string Encode(const std::u16string& text, unsigned codePage) {
    return EncodeCodePage(text, codePage).value();
}

struct EncodeCase {
    const char* name;
    unsigned codePage;
    std::u16string wide;
    std::string narrow;
};

// Characters a code page lacks go through the best-fit table first, then
// become the default character.
TEST(CodePage, WideToNarrowReplacesThroughTheBestFitTable) {
    const EncodeCase cases[] = {
        {"cafe", 932, u"caf\u00E9", "cafe"},
        {"accented capitals", 932, u"\u00C0\u00C7\u00D1\u00D6\u00DD", "ACNOY"},
        {"Latin Extended-A", 932, u"\u0141\u00F3d\u017A \u0152uvre \u0131", "Lodz Ouvre i"},
        {"en dash", 932, u"1\u20132", "1-2"},
        {"figure dash", 932, u"\u2012", "-"},
        {"no-break space", 932, u"a\u00A0b", "a b"},
        {"guillemets", 932, u"\u00ABx\u00BB", "\x81\xE1x\x81\xE2"},
        {"middle dot", 932, u"\u00B7", "\x81\x45"},
        {"micro sign", 932, u"\u00B5", "\x83\xCA"},
        {"superscript two", 932, u"m\u00B2", "m2"},
        {"double low quote", 932, u"\u201Ex\u201F", "\"x\""},
        {"curly quotes are native", 932, u"\u201Cx\u201D\u2018", "\x81\x67x\x81\x68\x81\x65"},
        {"one half is not expanded", 932, u"\u00BD", "?"},
        {"euro sign", 932, u"\u20AC", "?"},
        {"Hangul", 932, u"\uD55C", "?"},
        {"supplementary character is one", 932, u"a\U0001F600b", "a?b"},
        {"lone high surrogate", 932, u"a\xD800" u"b", "a?b"},
        {"lone low surrogate", 932, u"a\xDC00", "a?"},
        {"high surrogate at the end", 932, u"a\xD800", "a?"},
        {"full-width Latin in 1252", 1252, u"\uFF21\uFF42\uFF13", "Ab3"},
        {"half-width katakana in 1252", 1252, u"\uFF71", "?"},
        {"curly quotes are native in 1252", 1252, u"\u201C\u2013\u201D", "\x93\x96\x94"},
        {"double acute in 1252", 1252, u"\u0150\u0151", "Oo"},
        {"ideographic space in 1252", 1252, u"a\u3000b", "a b"},
        {"accented in 1251", 1251, u"\u00E9\u0416", "e\xC6"},
        {"wave dash in 1251", 1251, u"\uFF5E", "~"},
        {"lone surrogate in UTF-8", 65001, u"a\xDC00" u"b", "a\xEF\xBF\xBD" "b"},
        {"full-width tilde in ISO-2022-JP", 50220, u"\uFF5E", "\x1B$B!A\x1B(B"},
        {"half-width katakana in ISO-2022-JP", 50220, u"\uFF71a", "\x1B$B%\"\x1B(Ba"},
        {"unmappable in kanji mode", 50220, u"\u3042\u00E9\u3042\u20AC",
         "\x1B$B$\"\x1B(Be\x1B$B$\"\x1B(B?"},
    };
    for (const EncodeCase& c : cases) EXPECT_EQ(Encode(c.wide, c.codePage), c.narrow) << c.name;
}

struct DecodeCase {
    const char* name;
    unsigned codePage;
    std::string narrow;
    std::u16string wide;
};

TEST(CodePage, NarrowToWideReplacesInvalidInput) {
    const DecodeCase cases[] = {
        {"unassigned pair", 932, "a\x85\x40" "b", u"a\u30FB" "b"},
        {"unassigned pair in row 0xEB", 932, "\xEB\x9F", u"\u30FB"},
        {"lone lead byte at the end", 932, "ab\x81", u"ab\u30FB"},
        {"lead byte before a blank", 932, "\x81 x", u"\u30FB x"},
        {"lead byte before DEL", 932, "\x88\x7F", u"\u30FB\x7F"},
        {"lead byte before a control", 932, "\xE0\x0A" "A", u"\u30FB\nA"},
        {"lead byte before a lead byte", 932, "\x81\xFD\x82\xA0",
         u"\u30FB\uF8F1\u3042"},
        {"lead byte before a zero", 932, std::string("\x81\0x", 3), std::u16string(u"\u30FB\0x", 3)},
        {"single bytes Windows maps", 932, "\x80\xA0\xFD\xFE\xFF",
         u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
        {"undefined bytes of 1252", 1252, "\x81\x8D\x8F\x90\x9D\x80",
         u"\u0081\u008D\u008F\u0090\u009D\u20AC"},
        {"undefined byte of 1251", 1251, "\x98\xC6", u"\u0098\u0416"},
        {"EUC-JP", 51932, "\xA4\xA2\xA1\xC1\x8E\xB1", u"\u3042\uFF5E\uFF71"},
        {"EUC-JP unassigned pair", 51932, "a\xA9\xA1" "b", u"a\u30FB" "b"},
        {"EUC-JP lone byte", 51932, "a\xA4", u"a\u30FB"},
        {"ISO-2022-JP", 50220, "a\x1B$B$\"\x1B(Bb", u"a\u3042b"},
        {"ISO-2022-JP unassigned pair", 50220, "\x1B$B$\"tt$\"\x1B(B", u"\u3042\u30FB\u3042"},
        {"ISO-2022-JP eight-bit byte", 50220, "a\xB1" "b", u"a\u30FB" "b"},
        {"UTF-8", 65001, "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80",
         u"a\u00E9\u3042\U0001F600"},
        {"UTF-8 truncated sequence", 65001, "\xE3\x81" "a", u"\uFFFD" "a"},
        {"UTF-8 stray continuation bytes", 65001, "\x80\x80", u"\uFFFD\uFFFD"},
        {"UTF-8 encoded surrogate", 65001, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"UTF-8 truncated at the end", 65001, "a\xF0\x9F\x98", u"a\uFFFD"},
    };
    for (const DecodeCase& c : cases) EXPECT_EQ(Decode(c.narrow, c.codePage), c.wide) << c.name;
}

TEST(CodePage, WindowsOnlyBytesComeBack) {
    EXPECT_EQ(Encode(u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3", 932), "\x80\xA0\xFD\xFE\xFF");
    EXPECT_EQ(Encode(u"\u0081\u008D\u008F\u0090\u009D", 1252), "\x81\x8D\x8F\x90\x9D");
    EXPECT_EQ(Encode(u"\u0098", 1251), "\x98");
}

TEST(CodePage, Cp932TextSurvivesTheOtherJapaneseEncodings) {
    // Characters only the Windows mapping has (NEC row 13, IBM kanji, the
    // user-defined area) and its forms of the wave dash and minus.
    const std::u16string text = u"\u2460\u2160\u2170\u7E8A\uFF5E\uFF0D\uFFE2\u3042\uFF71";
    EXPECT_EQ(Decode(Encode(text, 51932), 51932), text);
    EXPECT_EQ(Decode(Encode(text, 65001), 65001), text);
}

TEST(CodePage, AnsiCodePageIs932) {
    EXPECT_EQ(GetACP(), 932u);
    EXPECT_TRUE(IsSupportedCodePage(CP_ACP));
    const std::string narrow = "\x93\xFA\x96\x7B\x8C\xEA\x5C";
    EXPECT_EQ(Decode(narrow, CP_ACP), Decode(narrow, 932));
    EXPECT_EQ(Encode(u"\u65E5\u672C\u00E9", CP_ACP), Encode(u"\u65E5\u672C\u00E9", 932));
}

TEST(CodePage, UnsupportedCodePage) {
    for (unsigned codePage : {1u, 437u, 949u, 1200u, 20932u, 99999u}) {
        EXPECT_FALSE(IsSupportedCodePage(codePage)) << codePage;
        EXPECT_FALSE(DecodeCodePage("a", codePage).has_value()) << codePage;
        EXPECT_FALSE(EncodeCodePage(u"a", codePage).has_value()) << codePage;
    }
}

TEST(CodePage, ZerosAreConvertedLikeOtherCharacters) {
    EXPECT_EQ(Decode(std::string("a\0b", 3), 932), std::u16string(u"a\0b", 3));
    EXPECT_EQ(Encode(std::u16string(u"a\0b", 3), 932), std::string("a\0b", 3));
}

TEST(CodePage, LongTextGrowsTheBuffers) {
    std::u16string wide;
    for (int i = 0; i < 5000; ++i) wide += u"\u3042a\u00E9";
    std::string jis = Encode(wide, 50220);
    EXPECT_EQ(Decode(jis, 50220).size(), wide.size());
    std::string utf8 = Encode(wide, 65001);
    EXPECT_EQ(utf8.size(), 5000u * (3 + 1 + 2));
    EXPECT_EQ(Decode(utf8, 65001), wide);
}

}  // namespace
}  // namespace pennaro
