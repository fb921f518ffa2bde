/*
 * Pins down how transfer rules compare and rewrite text: names against patterns with a star, word
 * slots by position or as word lists, and wildcards whose captures fill a template. The captures
 * that WildcardMatches returns have the form ExpandTemplate takes. Japanese words are converted to
 * code page 932 first, so that matching by character and matching by byte give different results.
 */
#include "engine/ej/transfer/TransferTextMatch.h"

#include <gtest/gtest.h>

#include "engine/ej/transfer/tests/TransferTestTree.h"

namespace pennaro {
namespace {

using transfer_test_tree::Cp932;

TEST(NameMatches, Patterns) {
    struct Case {
        const char* name;
        const char* pattern;
        bool fold;
        bool expected;
    };
    // A star at the end asks for a prefix and one at the front for a suffix, and it may stand for
    // nothing: "NP*" matches "NP". Without a star the whole name must be equal.
    const Case cases[] = {
        {"NP", "NP", false, true},     {"NPX", "NP", false, false},
        {"N", "NP", false, false},     {"NPX", "NP*", false, true},
        {"NP", "NP*", false, true},    {"N", "NP*", false, false},
        {"anything", "*", false, true}, {"", "*", false, true},
        {"", "", false, true},         {"x", "", false, false},
        {"VP", "*P", false, true},     {"P", "*P", false, true},
        {"", "*P", false, false},      {"VPX", "*P", false, false},
        {"N*X", "N*Y", false, true},   // the pattern's first '*' ends the comparison
        {"Take", "take", true, true},  {"Take", "take", false, false},
        {"TAKE", "*ke", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameMatches(c.name, c.pattern, c.fold), c.expected) << c.name << " " << c.pattern;
}

TEST(NameMatches, SuffixStartsOnACharacterBoundary) {
    // 絵 is 0x8A 0x47: its second byte is 'G'. "*G" must not match inside it.
    EXPECT_FALSE(NameMatches(Cp932("絵"), "*G"));
    // Here the G is a character of its own after the two bytes of 絵, so the suffix matches.
    EXPECT_TRUE(NameMatches(Cp932("絵G"), "*G"));
    EXPECT_TRUE(NameMatches(Cp932("本絵"), "*" + Cp932("絵")));
}

TEST(WordSlotAgrees, PositionsAndLists) {
    struct Case {
        const char* slot;
        const char* pattern;
        bool expected;
    };
    // An upper-case slot is compared position by position. The pattern may be shorter than the
    // slot but not longer, and X, Y, Z, '&', '*' and '@' accept any letter. C agrees with P and
    // with S, though those two disagree with each other. In a word list a leading '-' reverses the
    // answer.
    const Case cases[] = {
        {"ABC", "ABC", true},   {"ABC", "AB", true},    {"AB", "ABC", false},
        {"ABC", "&*@", true},   {"ABC", "XYZ", true},   {"C", "P", true},
        {"P", "C", true},       {"S", "C", true},       {"C", "C", true},
        {"S", "P", false},      {"P", "S", false},      {"C", "S", true},
        {"Q", "C", false},      {"", "", true},
        {"run", "go,run", true}, {"run", "go run", true}, {"run", "go-run", true},
        {"ru", "go,run", false}, {"run", "-go,run", false}, {"walk", "-go,run", true},
        {"Run", "run", false},  // the list names words exactly
        {"abc", "A", false},    // a lower-case slot reads the pattern as a list
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordSlotAgrees(c.slot, c.pattern), c.expected) << c.slot << " " << c.pattern;
}

TEST(OverwriteWordSlot, KeepsWhereTheTextSaysAny) {
    char slot[8] = "abcde";
    // X, '*' and '&' keep a, c and e, while 1 and 2 replace b and d. The slot ends there, so the
    // rest of the pattern is unused.
    OverwriteWordSlot(slot, "X1*2&3@4Y5Z6");
    EXPECT_STREQ(slot, "a1c2e");
    char empty[4] = "";
    OverwriteWordSlot(empty, "abc");
    EXPECT_STREQ(empty, "");
}

TEST(WildcardMatches, CapturesEveryWildcard) {
    std::vector<std::string_view> captures;
    // The star takes "abc" and the question mark "d"; the '-' between them must match itself and
    // is not captured.
    ASSERT_TRUE(WildcardMatches("abc-d", "*-?", &captures));
    ASSERT_EQ(captures.size(), 2u);
    EXPECT_EQ(captures[0], "abc");
    EXPECT_EQ(captures[1], "d");
    EXPECT_TRUE(WildcardMatches("a*b", "a\\*b"));
    EXPECT_FALSE(WildcardMatches("axb", "a\\*b"));
    EXPECT_FALSE(WildcardMatches("", "?"));
    EXPECT_TRUE(WildcardMatches("", "*"));
    // Kept in a variable because the captures are views into it and are read after the call.
    const std::string word = Cp932("本屋");
    ASSERT_TRUE(WildcardMatches(word, "?*", &captures));
    EXPECT_EQ(captures[0], Cp932("本"));
    EXPECT_EQ(captures[1], Cp932("屋"));
    // A '?' takes a whole character. The word has two characters in four bytes, so three do not
    // fit.
    EXPECT_FALSE(WildcardMatches(word, "???"));
}

TEST(ExpandTemplate, InsertsCapturesAndCopiesEscapes) {
    std::vector<std::string_view> captures = {"x", "y"};
    EXPECT_EQ(ExpandTemplate("\\2\\1", captures), "yx");
    // There is no third capture, so the reference adds nothing and the text goes on.
    EXPECT_EQ(ExpandTemplate("\\3a", captures), "a");
    EXPECT_EQ(ExpandTemplate("\\\\\\a", captures), "\\a");
    // A backslash with nothing after it is kept as it stands.
    EXPECT_EQ(ExpandTemplate("end\\", captures), "end\\");
}

}  // namespace
}  // namespace pennaro
