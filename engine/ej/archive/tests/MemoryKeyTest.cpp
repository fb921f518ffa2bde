/*
 * Checks how a text becomes a key and how the key's bits are numbered. Normalising drops white
 * space at the ends, joins inner runs into one space and upper-cases single bytes on request.
 * KeyBit numbers the bits from either end of the key, and CriticalBit gives the first number at
 * which two keys differ, with bits past the end of a key read as 0.
 */
#include "engine/ej/archive/MemoryKey.h"

#include <gtest/gtest.h>

#include <string>

namespace pennaro {
namespace {

// The two flags say whether white space was dropped at each end. Text of white space only counts
// as dropped at the front, so its trailing flag is false.
struct NormalizeRow {
    const char* name;
    std::string text;
    bool upperCase;
    std::string expected;
    bool leading;
    bool trailing;
};

class NormalizeMemoryKeyTest : public ::testing::TestWithParam<NormalizeRow> {};

TEST_P(NormalizeMemoryKeyTest, GivesTheKeyAndReportsDroppedEnds) {
    const NormalizeRow& row = GetParam();
    std::string text = row.text;
    // Both flags start as the opposite of what is expected, so the row fails unless the call
    // writes them.
    bool leading = !row.leading;
    bool trailing = !row.trailing;
    NormalizeMemoryKey(text, row.upperCase, &leading, &trailing);
    EXPECT_EQ(text, row.expected);
    EXPECT_EQ(leading, row.leading);
    EXPECT_EQ(trailing, row.trailing);

    // The short form must give the same text as the one that reports the ends.
    std::string again = row.text;
    NormalizeMemoryKeyText(again, row.upperCase);
    EXPECT_EQ(again, row.expected);
}

const std::string kIdeographicSpace = "\x81\x40";
// A double-byte character whose trail byte is the ideographic space's (0x40).
const std::string kTrail40 = "\x83\x40";  // katakana small a

// Double-byte characters are taken whole: in "\x82\x61z" the byte 0x61 is a trail byte and stays,
// while the z becomes Z. A lead byte with nothing after it is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Rows, NormalizeMemoryKeyTest,
    ::testing::Values(
        NormalizeRow{"SpacesIdeographicSpaceAndTab", "  a" + kIdeographicSpace + "\tb ", false, "a b", true, true},
        NormalizeRow{"SameUpperCased", "  a" + kIdeographicSpace + "\tb ", true, "A B", true, true},
        NormalizeRow{"WhiteSpaceOnly", " \t" + kIdeographicSpace + " ", true, "", true, false},
        NormalizeRow{"Empty", "", true, "", false, false},
        NormalizeRow{"TrailByte40IsNoSpace", "x" + kTrail40 + "y", true, "X" + kTrail40 + "Y", false, false},
        NormalizeRow{"TrailByte40AtTheEnd", kTrail40 + " ", true, kTrail40, false, true},
        NormalizeRow{"DoubleByteNeverUpperCased", "\x82\x61z", true, "\x82\x61Z", false, false},
        NormalizeRow{"InnerRunsBecomeOneSpace", "The  price\r\n is", true, "THE PRICE IS", false, false},
        NormalizeRow{"UpperCaseOff", "Mixed Case", false, "Mixed Case", false, false},
        NormalizeRow{"LoneLeadByteAtTheEnd", "a\x82", true, "A\x82", false, false},
        NormalizeRow{"HighSingleBytesKept", "\xb1\xb2 c", true, "\xb1\xb2 C", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartsWithIdeographicSpaceTest, OnlyTheWholeCharacterCounts) {
    EXPECT_TRUE(StartsWithIdeographicSpace("\x81\x40x"));
    EXPECT_FALSE(StartsWithIdeographicSpace("\x81"));
    EXPECT_FALSE(StartsWithIdeographicSpace("\x40\x81"));
    EXPECT_FALSE(StartsWithIdeographicSpace(""));
}

TEST(KeyBitTest, ForwardBitsRunFromTheFirstByteMostSignificantFirst) {
    const std::string key = "\xA5\x0F";  // 1010 0101, 0000 1111
    // The key has 16 bits, so the last three entries are past its end and must read as 0.
    const int expected[] = {1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0};
    for (unsigned i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(KeyBit(key, i, true), expected[i]) << "bit " << i;
}

TEST(KeyBitTest, BackwardBitsRunFromTheLastByteLeastSignificantFirst) {
    // 0xA5 has the same bits in both directions, so it is 0x0E that shows the order within a byte.
    const std::string key = "\xA5\x0E";  // last byte 0000 1110, then 1010 0101
    const int expected[] = {0, 1, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0};
    for (unsigned i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(KeyBit(key, i, false), expected[i]) << "bit " << i;
    EXPECT_EQ(KeyBit("", 0, false), 0);
}

struct CriticalRow {
    std::string a;
    std::string b;
    bool forward;
    std::optional<uint64_t> bit;
};

TEST(CriticalBitTest, FirstDifferingBitInEachOrder) {
    // In the row "XAB" against "AB", backward, the shared B and A take bits 0 to 15, and the
    // lowest set bit of X is 3, which gives 16 + 3 = 19. Forward, "AB" against "A" differs first
    // at the second bit of B: 8 + 1 = 9.
    const CriticalRow rows[] = {
        {"AB", "AB", true, std::nullopt},
        {"AB", "AB", false, std::nullopt},
        {"A", "C", true, 6},          // 0100 0001 against 0100 0011
        {"A", "C", false, 1},
        {"AB", "A", true, 9},         // B = 0100 0010 against padding
        {"AB", "B", false, 8},        // same last byte, then A against padding
        {"XAB", "AB", false, 19},     // X = 0101 1000 against padding: lowest set bit 3
        {"a", "A", true, 2},
        {"", "\x80", true, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CriticalBit(row.a, row.b, row.forward), row.bit) << row.a << " / " << row.b;
        // The order of the two keys must not matter.
        EXPECT_EQ(CriticalBit(row.b, row.a, row.forward), row.bit) << row.b << " / " << row.a;
        if (row.bit) {
            // Ties the two functions together: KeyBit must see a difference at the very number
            // CriticalBit returned. Equal keys have no such bit and are left out.
            EXPECT_NE(KeyBit(row.a, *row.bit, row.forward), KeyBit(row.b, *row.bit, row.forward));
        }
    }
}

}  // namespace
}  // namespace pennaro
