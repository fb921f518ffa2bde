/*
 * Checks the UTF-16 string helpers for comparison, trimming, white-space collapsing, slicing and
 * in-place case change. The first two tests run tables of inputs with expected results, while the
 * other two make direct calls on one short text. The case test changes a single string step by
 * step, so its expectations depend on the order of the calls.
 */
#include "engine/ej/strings/WideStringHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace pennaro {
namespace {

TEST(WideStringHelpers, EqualsIgnoringCase) {
    const struct {
        std::u16string a, b;
        bool equal;
    } cases[] = {
        {u"Hello", u"hELLO", true},
        {u"Hello", u"Hell", false},
        {u"", u"", true},
        {u"\uFF21\uFF42", u"\uFF41\uFF22", true},  // full-width Ａｂ and ａＢ
        {u"\u30A2", u"\u30A1", false},
        {u"[", u"{", false},
    };
    for (const auto& c : cases) {
        // Each pair runs twice: with both lengths given, then with -1 for B, whose length is then
        // found from its terminator. That is why the second call passes c_str().
        EXPECT_EQ(WideEqualsIgnoringCase(c.a.data(), c.a.size(), c.b.data(), c.b.size()), c.equal);
        EXPECT_EQ(WideEqualsIgnoringCase(c.a.data(), c.a.size(), c.b.c_str(), -1), c.equal);
    }
    // A's length is always taken as given.
    EXPECT_TRUE(WideEqualsIgnoringCase(u"abcdef", 3, u"ABC", -1));
    // A length of 3 does not let "abc" pass as a prefix of the four-unit "ABCD"; the next line
    // cuts both to 2, so only "ab" and "AB" are compared.
    EXPECT_FALSE(WideEqualsIgnoringCase(u"abc", 3, u"ABCD", -1));
    EXPECT_TRUE(WideEqualsIgnoringCase(u"abc", 2, u"ABCD", 2));
}

TEST(WideStringHelpers, TrimAndCollapse) {
    const struct {
        std::u16string text, left, right, collapsed;
    } cases[] = {
        {u"  a  b  ", u"a  b  ", u"  a  b", u" a b "},
        {u"\u3000\u3042\u3000\u3000\u3044\u3000", u"\u3042\u3000\u3000\u3044\u3000",
         u"\u3000\u3042\u3000\u3000\u3044", u" \u3042 \u3044 "},
        {u"\t\r\n", u"", u"", u" "},
        {u"", u"", u"", u""},
        {u"x", u"x", u"x", u"x"},
        {u"a\u00A0\u2003b", u"a\u00A0\u2003b", u"a\u00A0\u2003b", u"a b"},
        {u"\u30FBa\u30FB", u"\u30FBa\u30FB", u"\u30FBa\u30FB", u"\u30FBa\u30FB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimLeftWide(c.text), c.left);
        // TrimWideString takes white space off the right end only: "  a  b  " keeps its two
        // leading blanks.
        EXPECT_EQ(TrimWideString(c.text), c.right);
        EXPECT_EQ(CollapseWideWhiteSpace(c.text), c.collapsed);
    }
}

TEST(WideStringHelpers, LeftAndTail) {
    const std::u16string text = u"abcdef";
    EXPECT_EQ(WStringLeft(text, 0), u"");
    EXPECT_EQ(WStringLeft(text, 3), u"abc");
    EXPECT_EQ(WStringLeft(text, 6), text);
    // A count beyond the six units gives the whole text, as a start beyond them gives an empty
    // tail below.
    EXPECT_EQ(WStringLeft(text, 100), text);
    EXPECT_EQ(WideTailFrom(text, 0), text);
    EXPECT_EQ(WideTailFrom(text, 4), u"ef");
    EXPECT_EQ(WideTailFrom(text, 6), u"");
    EXPECT_EQ(WideTailFrom(text, 100), u"");
    // The tail ends at an embedded zero unit: from position 1 of the five units only "b" is left,
    // not "b", zero, "cd".
    EXPECT_EQ(WideTailFrom(std::u16string(u"ab\0cd", 5), 1), u"b");
}

TEST(WideStringHelpers, CaseFromPosition) {
    std::u16string text = u"abc\uFF41\u3042xyz";
    UpperCaseWideStringFrom(text, 2);
    EXPECT_EQ(text, u"abC\uFF21\u3042XYZ");
    // Position 4 is the hiragana letter, so the full-width capital at 3 stays as it is and only
    // XYZ goes back to small letters.
    LowerCaseWideStringFrom(text, 4);
    EXPECT_EQ(text, u"abC\uFF21\u3042xyz");
    LowerCaseWideStringFrom(text, 0);
    EXPECT_EQ(text, u"abc\uFF41\u3042xyz");
    UpperCaseWideStringFrom(text, 100);
    EXPECT_EQ(text, u"abc\uFF41\u3042xyz");
}

}  // namespace
}  // namespace pennaro
