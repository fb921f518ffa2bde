/*
 * Holds the English category list to its numbering and checks the lookups in both directions, plus
 * the prefix and whole-name tests on codes. A code is a position in the list, so a name added or
 * dropped in the middle moves the codes after it and fails here. Names are compared as code page
 * 932 bytes.
 */
#include "engine/ej/data/CategoryNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pennaro {
namespace {

// Codes run from 0 to 2162. The lookup gives null for codes outside that range, and the array
// itself has a null at 2163, so a caller can walk it without knowing the count.
TEST(CategoryNames, BothEndsOfTheList) {
    EXPECT_STREQ(GetCategoryName(0), "<<BAD>>");
    EXPECT_STREQ(GetCategoryName(1), "5SKIP");
    EXPECT_STREQ(GetCategoryName(2162), "MILLION_DUMMY");
    EXPECT_EQ(GetCategoryName(2163), nullptr);
    EXPECT_EQ(GetCategoryName(-1), nullptr);
    EXPECT_EQ(GetCategoryName(kFirstUnlistedCategory), nullptr);
    EXPECT_EQ(EnglishCategoryNames()[2163], nullptr);
    EXPECT_STREQ(EnglishCategoryNames()[2162], "MILLION_DUMMY");
}

// The sample is spread over the list, so the first failing row narrows down where the numbering
// began to shift.
TEST(CategoryNames, TellingCodes) {
    const struct {
        int code;
        const char* name;
    } rows[] = {
        {3, "ADJ"},
        {5, "ADV"},
        {12, "CAPSEQ"},
        {19, "GLOM"},
        {20, "GLOMTOP"},
        {21, "GONE"},
        {22, "N"},
        {26, "NP"},
        {27, "NPPOS1"},
        {31, "PREP"},
        {38, "RAWWORDS"},
        {42, "S"},
        {51, "VI01"},
        {54, "VT01"},
        {195, "CONJas"},
        {1781, "5UwamawaQte"},
        {1783, "DECIPHRASE"},
        {2121, "JGONE"},
        {2128, "NEG*-Present"},
        {2142, "S0'"},
        {2155, "M9-I."},
    };
    for (const auto& row : rows) EXPECT_STREQ(GetCategoryName(row.code), row.name) << row.code;
}

TEST(CategoryNames, FullWidthSpaceIsPartOfTheName) {
    // U+3000 is 0x81 0x40 in code page 932.
    EXPECT_EQ(std::string(GetCategoryName(2127)), "GONE\x81\x40");
    EXPECT_EQ(std::string(GetCategoryName(2031)), "\x81\x40");
    // The trailing full-width space makes a second, separate name, so a lookup that trimmed it
    // would give 21 for code 2127. The whole-name test tells the two apart, while the prefix test
    // accepts both.
    EXPECT_EQ(CategoryCodeOfName("GONE"), 21);
    EXPECT_EQ(CategoryCodeOfName("GONE\x81\x40"), 2127);
    EXPECT_EQ(CategoryCodeOfName("\x81\x40"), 2031);
    EXPECT_FALSE(CategoryNameIsOneOf(2127, {"GONE"}));
    EXPECT_TRUE(CategoryNameIsOneOf(2127, {"GONE\x81\x40"}));
    EXPECT_TRUE(CategoryNameStartsWith(2127, "GONE"));
}

// Only the start of this name is fixed. Looking the name up must lead back to 1782, which would
// fail if an earlier code had the same text.
TEST(CategoryNames, UnknownNameHasAUniqueStandIn) {
    const char* name = GetCategoryName(1782);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(CategoryNameStartsWith(1782, "5Si"));
    EXPECT_EQ(CategoryCodeOfName(name), 1782);
}

TEST(CategoryNames, NamesAreUniqueAndShort) {
    std::set<std::string> seen;
    for (int code = 0; code < kCategoryNameCount; ++code) {
        const std::string name = GetCategoryName(code);
        EXPECT_FALSE(name.empty()) << code;
        EXPECT_LE(name.size(), 25u) << code;
        // The insertion reports false when the name was already seen, which catches duplicates;
        // the next check then needs the reverse lookup to give the same code.
        EXPECT_TRUE(seen.insert(name).second) << code << " " << name;
        EXPECT_EQ(CategoryCodeOfName(name), code);
    }
    EXPECT_EQ(CategoryCodeOfName("NoSuchCategory"), -1);
    EXPECT_EQ(CategoryCodeOfName(""), -1);
}

// An empty prefix fits a code that has a name, such as 22, but not one without, such as 2163. Case
// counts, and a prefix longer than the name fails.
TEST(CategoryNames, StartsWith) {
    const struct {
        int code;
        const char* prefix;
        bool expected;
    } rows[] = {
        {22, "N", true},        {26, "N", true},    {51, "V", true},   {54, "VT", true},
        {15000, "N", false},    {15000, "", false}, {2163, "", false}, {-5, "", false},
        {22, "", true},         {22, "NP", false},  {26, "n", false},  {27, "NPPOS1", true},
        {27, "NPPOS1x", false}, {0, "<<", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CategoryNameStartsWith(row.code, row.prefix), row.expected)
            << row.code << " " << row.prefix;
}

// Codes 26 and 27 are NP and NPPOS1: neither may match the other, though one begins with the
// other. An empty list matches nothing.
TEST(CategoryNames, MembershipComparesWholeNames) {
    EXPECT_TRUE(CategoryNameIsOneOf(31, {"PREP", "ART", "CONJ"}));
    EXPECT_TRUE(CategoryNameIsOneOf(8, {"PREP", "ART", "CONJ"}));
    EXPECT_FALSE(CategoryNameIsOneOf(27, {"NP"}));
    EXPECT_FALSE(CategoryNameIsOneOf(26, {"NPPOS1"}));
    EXPECT_FALSE(CategoryNameIsOneOf(22, {"n"}));
    EXPECT_FALSE(CategoryNameIsOneOf(15000, {"N"}));
    EXPECT_FALSE(CategoryNameIsOneOf(22, {}));
}

}  // namespace
}  // namespace pennaro
