/*
 * Converts dictionary-style feature strings to bit vectors and back, and checks which characters
 * get reported on the way. A string gives one character per feature, in the order of the group
 * type that the category prescribes, and each feature's pattern goes into its bits counted from
 * the high end of the word. Illegal characters do not stop a conversion; they are recorded as a
 * core diagnostic, which the cases read afterwards.
 */
#include <gtest/gtest.h>

#include "engine/ej/features/CoreDiagnostics.h"
#include "engine/ej/features/FeatureStrings.h"
#include "engine/ej/features/tests/FixtureDesign.h"

namespace pennaro {
namespace {

class FeatureStringsTest : public ::testing::Test {
protected:
    // The last diagnostic outlives a test, so it is cleared here. Otherwise an empty message would
    // not prove that the conversion was quiet.
    void SetUp() override { RecordCoreDiagnostic("", ""); }
    // Built anew for each test, so names added at run time by one test do not shift the atom ids
    // expected in another.
    std::unique_ptr<FeatureTable> table_ = fixture::Table();
    FeatureBits Convert(unsigned category, std::string_view a, std::string_view b = {},
                        std::string_view c = {}) {
        return StringsToFeatures(*table_, category, {a, b, c});
    }
    std::string Group(const FeatureBits& v, unsigned g) {
        return FeatureGroupToString(*table_, v.data(), g);
    }
};

TEST_F(FeatureStringsTest, ConvertsEachGroupByTheCategorysTypes) {
    FeatureBits v = Convert(fixture::kNoun, "P1000000000001_", "4");
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], MakeFeatureHeader({6, 7, 0}));
    // 'P' = 01 at bits 0-1, f1 = 1 at bit 2, f13 = 1 at bit 14.
    EXPECT_EQ(v[1], 0x4000 | 0x2000 | 0x0002);
    // The value 4 has the pattern 100 at bits 0-2, which is 0x8000.
    EXPECT_EQ(v[2], 0x8000);
    EXPECT_EQ(Group(v, 0), "P1000000000001_");
    EXPECT_EQ(Group(v, 1), "4");
    EXPECT_EQ(Group(v, 2), "");
    EXPECT_EQ(LastCoreDiagnostic(), "");
}

TEST_F(FeatureStringsTest, EmptyStringEndsTheGroupsAndHashReadsAsAllDefaults) {
    // The empty first string ends the conversion before the second is read, so the "4" is lost and
    // only a zero header remains.
    FeatureBits stopped = Convert(fixture::kNoun, "", "4");
    EXPECT_EQ(stopped, FeatureBits{0});
    FeatureBits defaults = Convert(fixture::kNoun, "#", "#");
    EXPECT_EQ(defaults[0], MakeFeatureHeader({6, 7, 0}));
    EXPECT_EQ(Group(defaults, 0), "C00000000000" "1__");
    EXPECT_EQ(Group(defaults, 1), "0");
    EXPECT_EQ(LastCoreDiagnostic(), "");
}

TEST_F(FeatureStringsTest, QuestionMarkAndMissingPlacesTakeTheDefault) {
    FeatureBits v = Convert(fixture::kNoun, "S?1");
    EXPECT_EQ(Group(v, 0), "S01000000000" "1__");
    EXPECT_EQ(CompleteFeatureString(*table_, fixture::kNoun, 0, "S?1"), "S01000000000" "1__");
    // Without a question mark a string comes back as it is, even when it is shorter than the
    // group. With one, it is filled or cut to the number of features, as the two cases below show:
    // three places for XVP.
    EXPECT_EQ(CompleteFeatureString(*table_, fixture::kNoun, 0, "S01"), "S01");
    EXPECT_EQ(CompleteFeatureString(*table_, fixture::kVt01, 0, "??"), "C__");
    EXPECT_EQ(CompleteFeatureString(*table_, fixture::kVt01, 0, "P1I0?"), "P1I");
}

TEST_F(FeatureStringsTest, AtomsAreFreeFeatureWords) {
    FeatureBits v = Convert(fixture::kVt01, "S1I", "about", "look_after");
    EXPECT_EQ(v[0], MakeFeatureHeader({5, 15, 15}));
    // The vector is the header, two words of XVP and then the two atoms, so group 1 is at index 3
    // and group 2 at index 4.
    EXPECT_EQ(v[3], 1);  // the first built-in name
    EXPECT_EQ(Group(v, 1), "about");
    uint16_t fresh = v[4];
    EXPECT_EQ(fresh, 4);  // after the bad value and the three built-in names
    EXPECT_EQ(Group(v, 2), "look_after");
    // The name "look_after" keeps the id 4 from before and the new name "x" gets 5.
    EXPECT_EQ(Convert(fixture::kVt01, "S", "look_after", "x")[4], 4 + 1);
    EXPECT_EQ(Convert(fixture::kVt01, "S", "look_after")[3], fresh);
    // An atom where the category has a feature group still makes an atom group.
    FeatureBits prep = Convert(fixture::kPrep, "#", "01");
    EXPECT_EQ(prep[0], MakeFeatureHeader({15, 9, 0}));
    EXPECT_EQ(prep[1], 0);
    EXPECT_EQ(Group(prep, 0), "<<FreeFeaturesBadValue>>");
    EXPECT_EQ(Group(prep, 1), "01");
    FeatureBits word = Convert(fixture::kAdj, "of");
    EXPECT_EQ(word[0], MakeFeatureHeader({15, 0, 0}));
    EXPECT_EQ(word.size(), 2u);
}

TEST_F(FeatureStringsTest, IllegalCharactersAreReportedButNotAtThe14thPlace) {
    // Places are counted from 1 in the message. The rest of the string still converts, and the
    // place of the bad character reads back as 0.
    FeatureBits v = Convert(fixture::kNoun, "SQ");
    EXPECT_EQ(LastCoreDiagnostic(), "string SQ, char 2 has illegal value Q for set XNP1");
    EXPECT_EQ(LastShortCoreDiagnostic(), "SQ, 2, Q, XNP1");
    EXPECT_EQ(Group(v, 0), "S00000000000" "1__");

    RecordCoreDiagnostic("", "");
    Convert(fixture::kNoun, "S000000000000Q");
    EXPECT_EQ(LastCoreDiagnostic(), "");
    // The 0 at the 14th place is no value of f13, which knows only 1, and goes unreported for the
    // same reason as the Q above.
    Convert(fixture::kNoun, "S_0000000000_0_");
    EXPECT_EQ(LastCoreDiagnostic(), "");  // '_' is never reported
    Convert(fixture::kNoun, "S0000000000000Q");
    EXPECT_EQ(LastShortCoreDiagnostic(), "S0000000000000Q, 15, Q, XNP1");
    Convert(fixture::kVt01, "SQ?");
    EXPECT_EQ(LastShortCoreDiagnostic(), "SQ?, 2, Q, XVP");
}

TEST_F(FeatureStringsTest, StringToFeaturesToStringIsStable) {
    // Includes illegal, missing and unset places. One pass may change such a string, but its
    // result must then convert to itself.
    const char* strings[] = {"S10000000000010", "P1", "C?1", "#", "SSQ1", "_1_1_1_1_1_1_1_"};
    for (const char* s : strings) {
        FeatureBits once = Convert(fixture::kNoun, s, "7");
        std::string text = Group(once, 0);
        FeatureBits twice = Convert(fixture::kNoun, text, Group(once, 1));
        EXPECT_EQ(once, twice) << s;
        EXPECT_EQ(Group(twice, 0), text) << s;
    }
}

TEST_F(FeatureStringsTest, MissingVectorAndAbsentGroupsGiveEmptyStrings) {
    EXPECT_EQ(FeatureGroupToString(*table_, nullptr, 0), "");
    FeatureBits v = Convert(fixture::kBad, "S1");
    EXPECT_EQ(v, FeatureBits{0});
    EXPECT_EQ(Group(v, 0), "");
}

}  // namespace
}  // namespace pennaro
