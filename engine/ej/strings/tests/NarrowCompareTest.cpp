/*
 * Checks the narrow comparisons with tables of text pairs and expected answers. Katakana whose
 * second bytes look like ASCII letters recur in the tables, since plain byte-wise case folding
 * would wrongly call them equal. Ordering is checked partly by sign and partly by exact value, and
 * the inline alias functions are run beside the functions they forward to.
 */
#include "engine/ej/strings/NarrowCompare.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace pennaro {
namespace {

// Reduces a result to -1, 0 or 1, so that the table can state order without the size of the
// difference.
int Sign(int v) { return (v > 0) - (v < 0); }

// Passes ranges by pointer and size, so a text with a zero byte inside is compared past it.
int CompareRanges(const std::string& a, const std::string& b) {
    return CompareRangesIgnoringAsciiCase(a.data(), a.data() + a.size(), b.data(),
                                          b.data() + b.size());
}

// ア is 0x83 0x41, ャ is 0x83 0x61: same lead byte, trail bytes in the range
// of the ASCII letters A and a.
const std::string kKatakanaA = "\x83\x41";
// Folding 0x41 as if it were A would give 0x61, making this character equal to the one above.
const std::string kKatakanaSmallYa = "\x83\x61";

TEST(NarrowCompare, CompareRanges) {
    const struct {
        std::string a, b;
        int sign;
    } cases[] = {
        {"ABC", "abd", -1},
        {"a", "A", 0},
        {"ab", "a", 1},
        {"a", "ab", -1},
        {"", "", 0},
        {"", "a", -1},
        {"Zeta", "alpha", 1},
        {"[", "a", -1},  // '[' sorts after 'Z' but before 'a'
        {kKatakanaA, kKatakanaSmallYa, -1},
        {kKatakanaSmallYa, kKatakanaA, 1},
        {kKatakanaA + "B", kKatakanaA + "b", 0},
        // A trail byte equal to a lead byte does not make the next byte a trail.
        {"\x81\x81" "A", "\x81\x81" "a", 0},
        {std::string("a\0b", 3), std::string("a\0c", 3), -1},
    };
    for (const auto& c : cases) EXPECT_EQ(Sign(CompareRanges(c.a, c.b)), c.sign) << c.a << "|" << c.b;
    // The second bytes are subtracted unfolded, giving -32; folding would give 0.
    EXPECT_EQ(CompareRanges(kKatakanaA, kKatakanaSmallYa), 0x41 - 0x61);
    // When one range is a prefix of the other the answer is exactly 1 or -1, not a byte value as
    // in the bounded comparison.
    EXPECT_EQ(CompareRanges("ab", "a"), 1);
    EXPECT_EQ(CompareRanges("a", "ab"), -1);
    // Guards the unsigned reading of bytes: 0xE0 - 'a' is 224 - 97 = 127, while a signed char
    // would give a negative number and reverse the order.
    EXPECT_EQ(CompareRanges("\xE0", "a"), 0xE0 - 'a');
}

// Results are compared exactly here. The pair ab and abC gives -'C', not -'c', because B's byte is
// returned unfolded when A ends first. With n = 2, ABC and abd stop before their difference and
// give 0.
TEST(NarrowCompare, CompareN) {
    const struct {
        const char *a, *b;
        std::size_t n;
        int result;
    } cases[] = {
        {"ABC", "abd", 2, 0},
        {"ABC", "abd", 3, 'c' - 'd'},
        {"abc", "ABC", 10, 0},
        {"ab", "abc", 3, -'c'},
        {"ab", "abC", 3, -'C'},
        {"abc", "ab", 3, 'c'},
        {"", "", 5, 0},
        {"x", "y", 0, 0},
        {"\x83\x41", "\x83\x61", 2, 0x41 - 0x61},
        {"\x83\x41" "A", "\x83\x41" "a", 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareIgnoringAsciiCaseN(c.a, c.b, c.n), c.result) << c.a << "|" << c.b;
    // The bound hides the rest of the longer text, so this works as a prefix test.
    EXPECT_EQ(PrefixCompare("Apple", "apple pie", 5), 0);
}

TEST(NarrowCompare, EqualsIgnoringAsciiCase) {
    const struct {
        std::string a, b;
        bool equal;
    } cases[] = {
        {"Hello", "hELLO", true},
        {"Hello", "Hello!", false},
        {"", "", true},
        {"[", "{", false},  // not letters, though 0x20 apart
        {"@", "`", false},
        {"\xE9", "\xC9", false},  // bytes above 0x7F are never letters
        {kKatakanaA, kKatakanaA, true},
        {kKatakanaA, kKatakanaSmallYa, false},
        {kKatakanaA + "x", kKatakanaA + "X", true},
    };
    // This equality is symmetric, so each pair is tried in both orders.
    for (const auto& c : cases) {
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.a.c_str(), c.b.c_str()), c.equal) << c.a << "|" << c.b;
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.b.c_str(), c.a.c_str()), c.equal) << c.b << "|" << c.a;
    }
}

// The rows are not tried swapped, because the folding works one way: Ab matches ab, but ab does
// not match Ab. In The against tHe the capital T is folded, yet the capital H in B still fails.
TEST(NarrowCompare, EqualsFoldingCapitals) {
    // 亜 0x88 0x9F and 唖 0x88 0xA0 share their lead byte.
    const struct {
        std::string a, b;
        bool equal;
    } cases[] = {
        {"Ab", "ab", true},
        {"ab", "Ab", false},
        {"THE", "the", true},
        {"The", "tHe", false},
        {"apple", "Apple", false},
        {"ab", "abc", false},
        {"", "", true},
        {"\x88\x9F", "\x88\xA0", false},
        {"\x88\x9F", "\x88\x9F", true},
        {kKatakanaA, kKatakanaSmallYa, false},
        {"[", "{", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EqualsFoldingCapitals(c.a.c_str(), c.b.c_str()), c.equal) << c.a << "|" << c.b;
        EXPECT_EQ(EqualsFoldingCapitalsString(c.a.c_str(), c.b), c.equal) << c.a << "|" << c.b;
        // With a std::string as second argument this picks the overload that compares by B's size.
        EXPECT_EQ(CaseMatches(c.a.c_str(), c.b), c.equal);
    }
    // The string form compares all of B's bytes.
    EXPECT_FALSE(EqualsFoldingCapitalsString("ab", std::string("ab\0", 3)));
}

// Leading white space is not skipped, so the first word of " x" is empty and equals the empty
// text. Apple against apples fails because only one of the words has ended at the sixth byte.
TEST(NarrowCompare, FirstWordEqualsFoldingCapitals) {
    const struct {
        std::string a, b;
        bool equal;
    } cases[] = {
        {"Apple", "apple", true},
        {"Apple pie", "apple", true},
        {"Apple", "apple\tjuice", true},
        {"APPLE pie", "apple tart", true},
        {"apple", "Apple", false},
        {"Apple", "apples", false},
        {"Apples", "apple", false},
        {"", "", true},
        {" x", "", true},
        {"a", "", false},
        {kKatakanaA, kKatakanaSmallYa, false},
        {kKatakanaA + "B", kKatakanaA + "b", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstWordEqualsFoldingCapitals(c.a.c_str(), c.b.c_str()), c.equal)
            << c.a << "|" << c.b;
        EXPECT_EQ(EqualsLowerCased(c.a.c_str(), c.b.c_str()), c.equal);
    }
}

}  // namespace
}  // namespace pennaro
