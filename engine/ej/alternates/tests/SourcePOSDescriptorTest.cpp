/*
 * Runs BuildSourcePOSDescriptor over tables of cases and compares the result with the expected
 * values. The first test reaches its categories by name and varies the feature strings; the second
 * looks categories up by their coarse code and passes empty strings, except in its last check.
 * Both draw on the morphology tables of ShippedTables.
 */
#include "engine/ej/alternates/SourcePOSDescriptor.h"

#include <gtest/gtest.h>

#include "engine/ej/data/CategoryClasses.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/morphology/tests/MorphologyFixtures.h"

namespace pennaro {
namespace {

// The first number follows the part of speech, such as 3 for N and 4 for the verb rows. PREP
// depends on s1: 00010 puts 1 in the fourth place, 00001 puts 2, both marks together give 1, and
// with neither mark even the first number is 0.
TEST(SourcePOSDescriptor, ByHighLevelPartOfSpeechAndFeatureStrings) {
    const struct {
        const char* category;
        const char* s0;
        const char* s1;
        SourcePOSDescriptor expected;
    } cases[] = {
        {"N", "SSSC1101110M0__", "", {3, 0, 0, 0, 0}},
        {"N", "PPPC1100120M0__", "", {3, 1, 0, 0, 0}},
        {"N", "", "", {3, 0, 0, 0, 0}},
        // Verbs: the form from s0, the sub-type from the user-entry rows.
        {"VI01", "P1I0__0000", "", {4, 0, 5, 0, 0}},  // third character I
        {"VT01", "P1", "", {4, 0, 1, 0, 0}},          // too short
        {"VT01", "C_G0__0000", "", {4, 4, 1, 0, 0}},  // third character G
        {"VT01", "S1____0000", "", {4, 3, 1, 0, 0}},  // second character 1
        {"VT01", "C2_D__0000", "", {4, 1, 1, 0, 0}},  // D after 2
        {"VT01", "C__D__0000", "", {4, 2, 1, 0, 0}},  // D after anything else
        {"VT01", "C2_0__0000", "", {4, 1, 1, 0, 0}},  // otherwise
        {"VI03", "P1I0", "", {4, 0, 6, 0, 0}},
        {"VT03", "P1I0", "", {4, 0, 2, 0, 0}},
        {"VT07", "P1I0", "", {4, 0, 3, 0, 0}},
        {"VT07e", "P1I0", "", {4, 0, 4, 0, 0}},
        {"VI04", "P1I0", "", {4, 0, 8, 0, 0}},
        {"VT16", "P1I0", "", {4, 0, 9, 0, 0}},
        {"VI05", "P1I0", "", {4, 0, 5, 0, 0}},  // no row: 5
        {"ADJ", "01010", "", {1, 0, 0, 0, 1}},
        {"ADV", "1111", "", {2, 0, 0, 0, 0}},
        {"CONJ", "", "", {5, 0, 0, 0, 0}},
        {"PREP", "", "00010", {6, 0, 0, 1, 0}},
        {"PREP", "", "00001", {6, 0, 0, 2, 0}},
        {"PREP", "", "00011", {6, 0, 0, 1, 0}},
        {"PREP", "", "00000", {0, 0, 0, 0, 0}},
        {"PREP", "", "", {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const int category = CategoryCodeOfName(c.category);
        // An unknown name has to stop the test here, because a negative code yields a default
        // descriptor, as the second test checks for -1.
        ASSERT_GE(category, 0) << c.category;
        EXPECT_EQ(BuildSourcePOSDescriptor(category, c.s0, c.s1,
                                           *pennaro::testing::ShippedTables().morphology),
                  c.expected)
            << c.category << " " << c.s0 << " " << c.s1;
    }
}

TEST(SourcePOSDescriptor, PhrasesAndOtherCategories) {
    // The first category of each high-level part of speech without features.
    const struct {
        std::int16_t coarse;
        std::int32_t kind;
    } cases[] = {{kCoarsePrepositionalPhrase, 7}, {kCoarseInterjection, 0}, {kCoarseAuxiliary, 0}};
    for (const auto& c : cases) {
        int category = -1;
        // Takes the lowest matching code, since the loop ends as soon as category is no longer
        // negative.
        for (int code = 0; code < 2000 && category < 0; ++code)
            if (CoarseCategoryOfPOS(code) == c.coarse) category = code;
        ASSERT_GE(category, 0) << c.coarse;
        EXPECT_EQ(BuildSourcePOSDescriptor(category, "", "",
                                           *pennaro::testing::ShippedTables().morphology)
                      .kind,
                  c.kind)
            << c.coarse;
    }
    // A negative category overrides the feature strings: 00010 gives PREP a filled descriptor, yet
    // here the default one is expected.
    EXPECT_EQ(
        BuildSourcePOSDescriptor(-1, "P", "00010", *pennaro::testing::ShippedTables().morphology),
        SourcePOSDescriptor{});
}

}  // namespace
}  // namespace pennaro
