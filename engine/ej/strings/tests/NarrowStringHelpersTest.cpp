/*
 * Checks the narrow string helpers with tables of inputs and full expected results. Many rows hold
 * bytes of 0x80 and above, which must be neither taken for white space nor altered by case mapping
 * unless they form a full-width Latin letter. Functions with a second output, a cursor or a rest,
 * have that output checked as well.
 */
#include "engine/ej/strings/NarrowStringHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pennaro {
namespace {

// The double-byte blank; its second byte 0x40 is not ASCII white space either, so it must survive
// trimming and collapsing whole.
const std::string kIdeographicSpace = "\x81\x40";

// Each row gives the input, then the results of trimming left, trimming right and collapsing.
// Collapsing does not trim: text of white space alone becomes one blank, not an empty string. The
// 0xA0 row guards against treating that byte as a no-break space.
TEST(NarrowStringHelpers, TrimAndCollapse) {
    const struct {
        std::string text, left, right, collapsed;
    } cases[] = {
        {"  a  b  ", "a  b  ", "  a  b", " a b "},
        {"\t\v\f\r\n", "", "", " "},
        {"", "", "", ""},
        {"go out", "go out", "go out", "go out"},
        {kIdeographicSpace + "a" + kIdeographicSpace, kIdeographicSpace + "a" + kIdeographicSpace,
         kIdeographicSpace + "a" + kIdeographicSpace, kIdeographicSpace + "a" + kIdeographicSpace},
        {" \xA0x\xA0 ", "\xA0x\xA0 ", " \xA0x\xA0", " \xA0x\xA0 "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimLeft(c.text), c.left);
        EXPECT_EQ(TrimRight(c.text), c.right);
        EXPECT_EQ(CollapseWhiteSpace(c.text), c.collapsed);
        EXPECT_EQ(CollapseSpaces(c.text), c.collapsed);
    }
}

// Position 5 in File.TXT is the T after the dot, so the capital F before it must stay when
// lower-casing. Positions equal to the length and beyond it must leave the text alone.
TEST(NarrowStringHelpers, CaseFromPosition) {
    const struct {
        std::string text;
        std::size_t position;
        std::string upper, lower;
    } cases[] = {
        {"File.TXT", 5, "File.TXT", "File.txt"},
        {"File.txt", 0, "FILE.TXT", "file.txt"},
        // Full-width ａ (0x82 0x81) and Ａ (0x82 0x60); katakana ア (0x83 0x41)
        // and ャ (0x83 0x61) have trail bytes in the ASCII letter range.
        {"\x82\x81" "a\x83\x41\x83\x61", 0, "\x82\x60" "A\x83\x41\x83\x61",
         "\x82\x81" "a\x83\x41\x83\x61"},
        {"\x82\x60" "A", 0, "\x82\x60" "A", "\x82\x81" "a"},
        // Half-width katakana and invalid bytes stay as they are.
        {"\xB1" "a\x85\x40" "b\x81", 0, "\xB1" "A\x85\x40" "B\x81", "\xB1" "a\x85\x40" "b\x81"},
        // A duplicated NEC code is not normalised.
        {"\x87\x90" "x", 0, "\x87\x90" "X", "\x87\x90" "x"},
        {"abc", 3, "abc", "abc"},
        {"abc", 10, "abc", "abc"},
    };
    for (const auto& c : cases) {
        // The functions work in place, so each call gets a fresh copy; otherwise lower-casing
        // would start from upper-cased text.
        std::string upper = c.text;
        UpperCaseStringFrom(upper, c.position);
        EXPECT_EQ(upper, c.upper) << c.text;
        std::string lower = c.text;
        LowerCaseStringFrom(lower, c.position);
        EXPECT_EQ(lower, c.lower) << c.text;
        std::string alias = c.text;
        LowerCaseFrom(alias, c.position);
        EXPECT_EQ(alias, c.lower) << c.text;
    }
}

// The pointer parameter is a local copy, so it can serve as the cursor without moving the
// caller's.
std::vector<std::string> AllTokens(const char* text) {
    std::vector<std::string> tokens;
    // An empty token ends the loop, which relies on runs of blanks never producing one.
    for (std::string token = NextSpaceDelimitedToken(text); !token.empty();
         token = NextSpaceDelimitedToken(text))
        tokens.push_back(token);
    return tokens;
}

TEST(NarrowStringHelpers, NextSpaceDelimitedToken) {
    using V = std::vector<std::string>;
    EXPECT_EQ(AllTokens("to go out"), (V{"to", "go", "out"}));
    EXPECT_EQ(AllTokens("  to  \t go\n"), (V{"to", "go"}));
    EXPECT_EQ(AllTokens("    "), V{});
    EXPECT_EQ(AllTokens(""), V{});
    // The double-byte blank does not separate words, so the katakana on both sides of it stay in
    // one token.
    EXPECT_EQ(AllTokens("\x83\x41\x81\x40\x83\x43 x"), (V{"\x83\x41\x81\x40\x83\x43", "x"}));

    const char* cursor = "  word  rest";
    EXPECT_EQ(NextSpaceDelimitedToken(cursor), "word");
    // The cursor stops on the white space after the word; skipping it is left to the next call.
    EXPECT_STREQ(cursor, "  rest");
}

// The rest keeps its separating white space, as in "a  " for "a  b", while white space after the
// last word appears in neither result.
TEST(NarrowStringHelpers, SplitLastWord) {
    const struct {
        const char* text;
        std::string word, rest;
    } cases[] = {
        {"to go out", "out", "to go "},
        {"to go out  \t", "out", "to go "},
        {"out", "out", ""},
        {"   ", "", ""},
        {"", "", ""},
        {"a  b", "b", "a  "},
    };
    for (const auto& c : cases) {
        // Starts with other text, so the rows that expect an empty rest fail if the function
        // leaves it untouched.
        std::string rest = "unchanged?";
        EXPECT_EQ(SplitLastWord(c.text, rest), c.word) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

// Three words make 2 the highest n with an answer; 3 and 100 both give an empty string. In "go
// out " neither the doubled nor the trailing blank counts as a word.
TEST(NarrowStringHelpers, NthWordFromEnd) {
    const struct {
        const char* text;
        std::size_t n;
        std::string word;
    } cases[] = {
        {"to go out", 0, "out"}, {"to go out", 1, "go"}, {"to go out", 2, "to"},
        {"to go out", 3, ""},    {"to go out", 100, ""}, {"", 0, ""},
        {"go  out ", 1, "go"},
    };
    for (const auto& c : cases) EXPECT_EQ(NthWordFromEnd(c.text, c.n), c.word) << c.text << c.n;
}

}  // namespace
}  // namespace pennaro
