/*
 * Checks constraints on feature vectors with the full test and the quick test side by side. The
 * fixture adds its constraints to builder_, keeps the returned ids and builds constraints_ from
 * them; a triple then names one id per group, with 0 for no constraint. The full test checks
 * required and forbidden bits and compares atoms for equality, while the quick test looks at
 * required bits only. It may therefore accept what the full test refuses, and the cases show
 * where.
 */
#include <gtest/gtest.h>

#include "engine/ej/features/FeatureStrings.h"
#include "engine/ej/features/FeatureTests.h"
#include "engine/ej/features/tests/FixtureDesign.h"

namespace pennaro {
namespace {

class FeatureTestsTest : public ::testing::Test {
protected:
    std::unique_ptr<FeatureTable> table_ = fixture::Table();
    // The members below depend on their order: they are initialised as declared, so the builder
    // needs table_ first, and constraints_ must come after the last Add.
    ConstraintTableBuilder builder_{*table_};
    // In XNP1 the mask 0x4000 is the second number bit, set in P (01) and C (11) but not in S
    // (10). The mask 0x2000 used below is f1 at bit 2.
    uint16_t plural_ = builder_.Add(6, std::vector<uint16_t>{0x4000}, std::nullopt);
    uint16_t notF1_ = builder_.Add(6, std::nullopt, std::vector<uint16_t>{0x2000});
    uint16_t pluralNotF1_ =
        builder_.Add(6, std::vector<uint16_t>{0x4000}, std::vector<uint16_t>{0x2000});
    // The mask 0x8000 is the top bit of g0, which is set in 4 (100) and clear in 0 (000).
    uint16_t kind4_ = builder_.Add(7, std::vector<uint16_t>{0x8000}, std::nullopt);
    uint16_t about_ = builder_.Add(15, std::vector<uint16_t>{table_->Atoms().IdOf("about")},
                                   std::nullopt);
    ConstraintTable constraints_ = builder_.Build();

    bool Full(ConstraintTriple t, const FeatureBits& v) {
        return FeatureTest(*table_, constraints_, t, v.data());
    }
    bool Quick(ConstraintTriple t, const FeatureBits& v) {
        return FeatureQuickTest(*table_, constraints_, t, v.data());
    }
    FeatureBits Noun(std::string_view a, std::string_view b = {}) {
        return StringsToFeatures(*table_, fixture::kNoun, {a, b, {}});
    }
};

TEST_F(FeatureTestsTest, ConstraintsStartOnEightByteUnits) {
    // Ids count units of four 16-bit words and start at 1, because 0 in a triple means no
    // constraint.
    EXPECT_EQ(plural_, 1);
    EXPECT_EQ(notF1_, 2);
    EXPECT_EQ(pluralNotF1_, 3);
    // Id 1 starts at word 4 and id 3 at word 12. The low digit is the group type 6; a constraint
    // with required bits only has 0x100 beside it, one with required and forbidden bits has 0x300.
    EXPECT_EQ(constraints_.Words()[4], 0x106);
    EXPECT_EQ(constraints_.Words()[12], 0x306);
    EXPECT_THROW(constraints_.Get(99), FeatureTableError);
}

TEST_F(FeatureTestsTest, MissingVectorPassesOnlyWithoutConstraints) {
    // A missing vector is stricter than an absent group in a vector that exists: it fails any of
    // these constraints, while the absent group passes, as a later test shows.
    for (auto test : {&FeatureTest, &FeatureQuickTest}) {
        EXPECT_TRUE(test(*table_, constraints_, {0, 0, 0}, nullptr));
        EXPECT_FALSE(test(*table_, constraints_, {plural_, 0, 0}, nullptr));
        EXPECT_FALSE(test(*table_, constraints_, {0, 0, kind4_}, nullptr));
    }
}

TEST_F(FeatureTestsTest, RequiredAndForbiddenBits) {
    struct Case {
        const char* noun;
        ConstraintTriple triple;
        bool full, quick;
    } cases[] = {
        {"P0", {plural_, 0, 0}, true, true},
        {"C0", {plural_, 0, 0}, true, true},  // 'C' has both number bits
        {"S0", {plural_, 0, 0}, false, false},
        {"P1", {notF1_, 0, 0}, false, true},  // the quick test ignores forbidden bits
        {"P0", {notF1_, 0, 0}, true, true},
        {"P1", {pluralNotF1_, 0, 0}, false, true},
        {"S0", {pluralNotF1_, 0, 0}, false, false},
    };
    for (const auto& c : cases) {
        // The second string makes group 1 present, so each result rests on the constraint on group
        // 0 and not on a missing group.
        FeatureBits v = Noun(c.noun, "4");
        EXPECT_EQ(Full(c.triple, v), c.full) << c.noun;
        EXPECT_EQ(Quick(c.triple, v), c.quick) << c.noun;
    }
}

TEST_F(FeatureTestsTest, AbsentGroupPassesEveryConstraintOnIt) {
    FeatureBits v = Noun("S0");  // group 1 absent
    EXPECT_TRUE(Full({0, kind4_, 0}, v));
    EXPECT_TRUE(Full({0, kind4_, kind4_}, v));
    // Only the absent group is excused: S lacks the plural bit in group 0, which is present, so
    // the triple fails there.
    EXPECT_FALSE(Full({plural_, kind4_, 0}, v));
    EXPECT_TRUE(Full({0, kind4_, 0}, Noun("S0", "4")));
    EXPECT_FALSE(Full({0, kind4_, 0}, Noun("S0", "0")));
    EXPECT_TRUE(Full({0, 0, 0}, FeatureBits{0}));
}

TEST_F(FeatureTestsTest, AtomsByEqualityAndByBitsInTheQuickTest) {
    FeatureBits about = StringsToFeatures(*table_, fixture::kVt01, {"S", "about", {}});
    FeatureBits above = StringsToFeatures(*table_, fixture::kVt01, {"S", "above", {}});
    ASSERT_EQ(about[3], 1);
    ASSERT_EQ(above[3], 2);
    EXPECT_TRUE(Full({0, about_, 0}, about));
    EXPECT_FALSE(Full({0, about_, 0}, above));
    // The ids share no bit, 1 & 2 = 0, so the quick test can tell these two apart. That is not so
    // for every pair of ids.
    EXPECT_FALSE(Quick({0, about_, 0}, above));
    // The OR of the edges of a key: "about" | "above" holds the bits of both.
    FeatureBits either = about;
    // The word is now 1 | 2 = 3. It contains the bit of "about", so the quick test passes, but it
    // is not equal to 1, so the full test fails.
    either[3] |= above[3];
    EXPECT_TRUE(Quick({0, about_, 0}, either));
    EXPECT_FALSE(Full({0, about_, 0}, either));
    // A "#" placeholder left in an atom group is the bad value, which no
    // atom constraint accepts.
    FeatureBits placeholder = StringsToFeatures(*table_, fixture::kPrep, {"#", "01", {}});
    EXPECT_FALSE(Full({about_, 0, 0}, placeholder));
    EXPECT_FALSE(Quick({about_, 0, 0}, placeholder));
    FeatureBits word = StringsToFeatures(*table_, fixture::kPrep, {"about", "01", {}});
    EXPECT_TRUE(Full({about_, 0, 0}, word));
}

}  // namespace
}  // namespace pennaro
