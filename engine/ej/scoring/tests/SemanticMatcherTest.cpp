// Semantic match and distance over the bundled hierarchy (human and animal
// under animate, under organism, under entity; artifact under inanimate).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/data/SemanticSlots.h"
#include "engine/ej/grammar/GrammarTableFile.h"
#include "engine/ej/scoring/SemanticHeads.h"
#include "engine/ej/scoring/SemanticMatcher.h"

namespace pennaro {
namespace {

const GrammarTables& Tables() {
    static std::unique_ptr<GrammarTables> tables =
        LoadGrammarTables(PENNARO_EJ_GRAMMAR_TABLE, PENNARO_EJ_FEATURE_TABLE);
    return *tables;
}

HeadRecord Head(const char* text, int slot = 0) { return HeadFromSlot(ParseSemanticSlots(text)[size_t(slot)]); }

uint16_t Code(const char* name) { return uint16_t(SemanticAtomCode(name)); }

TEST(SemanticMatcher, CodeSimilarityFollowsTheHierarchy) {
    SemanticMatcher m(Tables());
    // The constraint's own code is a common ancestor: a match.
    EXPECT_FLOAT_EQ(m.CodeSimilarity(Code("animate"), Code("human")).value, 0.1f);
    EXPECT_EQ(m.CodeSimilarity(Code("animate"), Code("human")).ancestor, Code("animate"));
    // Only a more general code is shared: at most -1.
    EXPECT_FLOAT_EQ(m.CodeSimilarity(Code("human"), Code("animate")).value, -1.0f);
    EXPECT_FLOAT_EQ(m.CodeSimilarity(Code("human"), Code("artifact")).value, -1.0f);
    // No shared ancestor at all.
    EXPECT_EQ(m.CodeSimilarity(Code("human"), Code("any")).value, kNoSimilarity);
    // The distance variant weighs the deepest shared ancestor by the factor.
    SemanticMatcher::Similarity d = m.CodeSimilarity(Code("human"), Code("animal"), 0.05f);
    EXPECT_FLOAT_EQ(d.value, 0.1f);
    EXPECT_EQ(d.ancestor, Code("animate"));
}

struct MatchCase {
    const char* what;
    HeadRecord left, right;
    bool limited;
    float match;
};

TEST(SemanticMatcher, MatchTable) {
    SemanticMatcher m(Tables());
    const MatchCase cases[] = {
        {"a human noun fits an animate subject", Head("N human"), Head("SUBJ animate"), false, 0.1f},
        {"the slot on the left selects the noun on the right", Head("SUBJ human"), Head("N human"), false, 0.1f},
        {"an animate noun does not fit a human subject", Head("N animate"), Head("SUBJ human"), false, -1.0f},
        {"nonhuman against a specific slot counts as 0", Head("N nonhuman"), Head("SUBJ human"), false, 0.0f},
        {"no common ancestor gives 0", Head("N any"), Head("SUBJ human"), false, 0.0f},
        {"two nouns are not compared", Head("N human"), Head("N human"), false, 0.0f},
        {"an equal name scores 1.5", Head("\"bank\""), Head("SUBJ \"bank\""), false, 1.5f},
        {"a satisfied negated name scores 7", Head("\"bank\""), Head("SUBJ \"!bank\""), false, 7.0f},
        {"an unsatisfied negated name costs 40", Head("\"river\""), Head("SUBJ \"!bank\""), false, -40.0f},
        {"limited: only first names", Head("\"c\" \"bank\""), Head("SUBJ \"a\" \"bank\""), true, 0.0f},
        {"unlimited: second names too", Head("\"c\" \"bank\""), Head("SUBJ \"a\" \"bank\""), false, 1.5f},
        {"a reflexive slot without the hierarchy", Head("\"x\""), Head("SUBJ reflex"), false, -40.0f},
        {"a reflexive slot and a noun that is not", Head("N human"), Head("SUBJ reflex human"), false, -39.9f},
        {"xdummy needs equal second names", Head("N \"xdummy\" \"a\" human"), Head("SUBJ \"x\" \"b\" human"),
         false, 0.0f},
    };
    for (const MatchCase& c : cases) EXPECT_NEAR(m.Match(c.left, c.right, c.limited), c.match, 1e-5) << c.what;
}

struct DistanceCase {
    const char* what;
    HeadRecord left, right;
    float distance;
    HeadRecord working;
};

TEST(SemanticMatcher, DistanceTable) {
    SemanticMatcher m(Tables());
    HeadRecord animate{};
    AddHeadCode(animate, Code("animate"));
    HeadRecord common{};
    common.flags = kHeadRole;
    AddHeadCode(common, Code("dospeak"));
    AddHeadCode(common, Code("human"));
    HeadRecord organism{};
    AddHeadCode(organism, Code("organism"));
    const DistanceCase cases[] = {
        {"two nouns share animate", Head("N human"), Head("N animal"), 0.1f, animate},
        {"equal names add 10", Head("\"bank\""), Head("\"bank\""), 10.0f, HeadRecord{}},
        {"coord_any takes the other head", Head("N coord_any"), Head("N human"), 0.0f, Head("N human")},
        {"a slot against nothing copies the slot", Head("SUBJ human"), HeadRecord{}, 0.0f, Head("SUBJ human")},
        {"compatible slots unify to the specific one", Head("SUBJ animate"), Head("SUBJ animal"), 7.01f,
         Head("SUBJ animal")},
        {"slots named apart conflict", Head("SUBJ \"a\""), Head("SUBJ \"b\""), -40.0f, HeadRecord{}},
        {"shared grouped codes add 1.25", Head("SUBJ asf_stative"), Head("SUBJ asf_stative"), 8.25f,
         Head("SUBJ asf_stative")},
        {"incompatible slots keep their common part", Head("SUBJ human animal"), Head("SUBJ human plant"),
         0.015f, common},
        {"nothing common: the negative similarity counts", Head("SUBJ animal"), Head("SUBJ plant"), -2.995f,
         organism},
    };
    for (const DistanceCase& c : cases) {
        HeadRecord working = Head("N place");
        EXPECT_NEAR(m.Distance(working, c.left, c.right), c.distance, 1e-4) << c.what;
        EXPECT_TRUE(working == c.working) << c.what;
    }
}

}  // namespace
}  // namespace pennaro
