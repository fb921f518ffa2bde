/*
 * Runs small hand-written rule programs on daughter vectors made from the fixture design and reads
 * the mother's vector back as strings. A case first calls Build, which runs the program and leaves
 * its result in scratch_, then Mother, which turns scratch_ and a constraint triple into the
 * mother's vector, so Mother speaks for the latest Build. In these programs opcode 1 combines a
 * group of both daughters, 2 copies from the first daughter, 3 copies from the second, and 4
 * stores what opcode 1 produced.
 */
#include <gtest/gtest.h>

#include "engine/ej/features/FeatureBuilder.h"
#include "engine/ej/features/FeatureStrings.h"
#include "engine/ej/features/tests/FixtureDesign.h"

namespace pennaro {
namespace {

constexpr uint16_t I(unsigned opcode, unsigned sub, unsigned target, unsigned source) {
    return MakeFeatureInstruction(opcode, sub, target, source);
}

class FeatureBuilderTest : public ::testing::Test {
protected:
    std::unique_ptr<FeatureTable> table_ = fixture::Table();
    FeatureScratch scratch_;

    FeatureBits Noun(std::string_view a, std::string_view b = {}) {
        return StringsToFeatures(*table_, fixture::kNoun, {a, b, {}});
    }
    FeatureBits Verb(std::string_view a, std::string_view b = {}) {
        return StringsToFeatures(*table_, fixture::kVt01, {a, b, {}});
    }
    // A null d2 stands for a rule with one daughter. The result is false when the program does not
    // apply, and then there is no mother to ask for.
    bool Build(std::vector<uint16_t> program, const FeatureBits& d1, const FeatureBits* d2) {
        return BuildFeatures(*table_, program, d1.data(), d2 ? d2->data() : nullptr, scratch_);
    }
    std::optional<FeatureBits> Mother(ConstraintTriple m, const ConstraintTable& c = {}) {
        return AssembleMotherFeatures(*table_, c, scratch_, m);
    }
    std::string Group(const FeatureBits& v, unsigned g) {
        return FeatureGroupToString(*table_, v.data(), g);
    }
};

// Subject-verb agreement: AND the number of the noun with that of the verb,
// then give the mother (a clause typed like a verb) the agreed number.
const std::vector<uint16_t> kAgree = {I(1, 1, 0, 0), 0, 0, I(2, 0, 0, 0),
                                      I(4, 1, 0, 0), 0, fixture::kVt01};

// Number takes two bits, S=10, P=01 and C=11, so C agrees with either: C with P is 11 & 01 = 01,
// read back as P. S with P gives 00 and the rule fails. An underscore sets no bits, so it fails
// even against C.
TEST_F(FeatureBuilderTest, AgreementFailsOnAnEmptyAnd) {
    struct Case {
        const char* noun;
        const char* verb;
        bool applies;
        const char* mother;
    } cases[] = {
        {"S", "S", true, "S"},   {"P", "P", true, "P"}, {"C", "P", true, "P"},
        {"S", "C", true, "S"},   {"S", "P", false, ""}, {"P", "S", false, ""},
        {"_", "C", false, ""},
    };
    for (const auto& c : cases) {
        FeatureBits noun = Noun(c.noun), verb = Verb(std::string(c.verb) + "1I");
        ASSERT_EQ(Build(kAgree, noun, &verb), c.applies) << c.noun << " " << c.verb;
        if (!c.applies) continue;
        auto mother = Mother({0, 0, 0});
        ASSERT_TRUE(mother);
        EXPECT_EQ(HeaderGroupType((*mother)[0], 0), 5u);
        EXPECT_EQ(Group(*mother, 0).substr(0, 1), c.mother) << c.noun << " " << c.verb;
    }
}

TEST_F(FeatureBuilderTest, CopiesGroupsFromEitherDaughter) {
    FeatureBits noun = Noun("P1", "4"), verb = Verb("S2G", "about");
    // Target and source slots are independent: the noun's group 1 becomes the mother's group 0,
    // and the verb's groups 0 and 1 move up to 1 and 2. Each group brings its type along, hence
    // the header {7, 5, 15}.
    ASSERT_TRUE(Build({I(2, 0, 0, 1), I(3, 0, 1, 0), I(3, 0, 2, 1)}, noun, &verb));
    auto mother = Mother({0, 0, 0});
    ASSERT_TRUE(mother);
    EXPECT_EQ((*mother)[0], MakeFeatureHeader({7, 5, 15}));
    EXPECT_EQ(Group(*mother, 0), "4");
    EXPECT_EQ(Group(*mother, 1), "S2G");
    EXPECT_EQ(Group(*mother, 2), "about");
}

TEST_F(FeatureBuilderTest, AtomsMustAgreeToBeKept) {
    // The S and P forms of "about" differ in group 0 only. The programs below look at group 1, so
    // that difference must not matter.
    FeatureBits about = Verb("S", "about"), above = Verb("S", "above"), about2 = Verb("P", "about");
    const std::vector<uint16_t> keepSame = {I(1, 3, 1, 1), I(4, 0, 1, 0)};
    ASSERT_TRUE(Build(keepSame, about, &about2));
    EXPECT_EQ(Group(*Mother({0, 0, 0}), 1), "about");
    EXPECT_FALSE(Build(keepSame, about, &above));

    const std::vector<uint16_t> intersect = {I(1, 2, 1, 1), I(4, 0, 1, 0)};
    ASSERT_TRUE(Build(intersect, about, &above));  // never fails
    EXPECT_EQ((*Mother({0, 0, 0}))[1], 0);         // different atoms: 0
    ASSERT_TRUE(Build(intersect, about, &about2));
    EXPECT_EQ(Group(*Mother({0, 0, 0}), 1), "about");
}

TEST_F(FeatureBuilderTest, IntersectionIsWordByWord) {
    FeatureBits a = Noun("C1010"), b = Noun("P1100");
    // Number gives 11 & 01 = 01, which is P. Then f1 is 1 & 1 = 1, f2 is 0 & 1 = 0 and f3 is 1 & 0
    // = 0, so the string begins P1000.
    ASSERT_TRUE(Build({I(1, 2, 0, 0), I(4, 0, 0, 0)}, a, &b));
    EXPECT_EQ(Group(*Mother({0, 0, 0}), 0).substr(0, 5), "P1000");
}

TEST_F(FeatureBuilderTest, ScorerWordsEndTheProgram) {
    ConstraintTableBuilder builder(*table_);
    uint16_t sentence = builder.Add(6, std::vector<uint16_t>{0x8000}, std::vector<uint16_t>{0x0100});
    ConstraintTable constraints = builder.Build();
    FeatureBits noun = Noun("P000001");
    // The first word's sub-operation 4 ends the building part at once.
    ASSERT_TRUE(Build({I(2, 4, 0, 0), I(2, 0, 0, 0)}, noun, nullptr));
    EXPECT_FALSE(Mother({0, 0, 0}));
    // A second call on the same Build: the program copied nothing, so the mother's group comes
    // from the constraint alone, with its type 6 and its required word 0x8000.
    auto mother = Mother({sentence, 0, 0}, constraints);
    ASSERT_TRUE(mother);
    EXPECT_EQ(*mother, (FeatureBits{MakeFeatureHeader({6, 0, 0}), 0x8000}));

    // With a copied slot the mother's constraint sets and clears bits in it.
    ASSERT_TRUE(Build({I(2, 0, 0, 0), I(0, 5, 0, 0)}, noun, nullptr));
    // The noun's number P is 0x4000 and its f6 is 0x0100. Setting 0x8000 turns 01 into 11, which
    // reads as C, and clearing 0x0100 turns the 1 at place 6 into 0.
    mother = Mother({sentence, 0, 0}, constraints);
    EXPECT_EQ(Group(*mother, 0).substr(0, 8), "C0000000");
}

TEST_F(FeatureBuilderTest, MissingDaughterReadsAsAbsentGroups) {
    FeatureBits noun = Noun("S");
    EXPECT_FALSE(Build(kAgree, noun, nullptr));  // nothing to agree with
    // Copying from a daughter that is not there is no failure: the program applies, but no group
    // is filled, so there is no mother vector.
    ASSERT_TRUE(Build({I(3, 0, 0, 0)}, noun, nullptr));
    EXPECT_FALSE(Mother({0, 0, 0}));
}

TEST_F(FeatureBuilderTest, MalformedProgramsDoNotApply) {
    FeatureBits noun = Noun("S"), verb = Verb("S");
    EXPECT_FALSE(Build({I(1, 1, 0, 0), 0}, noun, &verb));  // operand missing
    EXPECT_FALSE(Build({I(5, 0, 0, 0)}, noun, &verb));     // no such opcode
    EXPECT_FALSE(Build({I(2, 0, 3, 0)}, noun, &verb));     // no group 3
    // Program offsets count units of four words. Offset 1 starts at word 4 of these six, so a
    // length of 2 just fits and 3 runs past the end. Offset 2 would start at word 8 and is refused
    // even with length 0.
    const std::vector<uint16_t> table = {0, 0, 0, 0, I(2, 0, 0, 0), I(3, 0, 1, 0)};
    EXPECT_EQ(RuleProgram(table, 1, 2).size(), 2u);
    EXPECT_THROW(RuleProgram(table, 1, 3), FeatureTableError);
    EXPECT_THROW(RuleProgram(table, 2, 0), FeatureTableError);
}

}  // namespace
}  // namespace pennaro
