/*
 * Tests the morphology tables from source text to use. The first tests read small sources, resolve
 * their names and pass the result through the compiled form, checking what each stage refuses. The
 * next ones pin the sizes, order and telling rows of the shipped tables, so a change to that data
 * must be matched here. The last test calls the template functions directly on a template filled
 * in by hand.
 */
#include <gtest/gtest.h>

#include "engine/ej/morphology/DerivationTemplates.h"
#include "engine/ej/morphology/MorphologySource.h"
#include "engine/ej/morphology/tests/MorphologyFixtures.h"

namespace pennaro {
namespace {

using namespace testing;

// One template and one suffix group that uses it. The template has to come before the rules,
// because a group naming a template not yet read is refused.
const char kSmall[] =
    "# a comment\n"
    "template plural\n"
    "stem N\n"
    "derived N'\n"
    "require S**** - -\n"
    "output P $$$ NO\n"
    "semantics0 place\n"
    "target @\n"
    "weight add -6144\n"
    "end\n"
    "rules suffix\n"
    "group plural\n"
    "  xes x\n"
    "  s\n"
    "end\n";

TEST(MorphologySource, ReadsTemplatesAndRules) {
    MorphologyTables t;
    ReadMorphologySource(t, kSmall, "small");
    // Reading only stores the names; the category and semantic codes checked below are compared
    // after this call.
    t.Resolve();
    ASSERT_EQ(t.templates.size(), 1u);
    const DerivationTemplate& d = t.templates[0];
    EXPECT_EQ(d.stemPOSCode, CategoryCode("N"));
    EXPECT_EQ(d.derivedPOSCode, CategoryCode("N"));
    // The mark in "N'" is split off into this flag, which is why stem and derived category have
    // the same code.
    EXPECT_TRUE(d.derivedMarked);
    EXPECT_EQ(d.required[0], "S****");
    // A "-" in the source stands for an empty pattern, which puts no condition on that feature
    // string.
    EXPECT_EQ(d.required[1], "");
    EXPECT_EQ(d.output[2], "NO");
    EXPECT_EQ(d.semanticCodes[0], std::vector<std::int16_t>{325});
    EXPECT_EQ(d.weightRule, WeightRule::kAdd);
    EXPECT_EQ(d.weightValue, -6144);
    ASSERT_EQ(t.suffixRules.size(), 2u);
    EXPECT_TRUE(t.suffixRules[0].groupStart);
    // Only the first rule after a "group" line starts the group, so "xes" has the flag and "s"
    // does not.
    EXPECT_FALSE(t.suffixRules[1].groupStart);
    EXPECT_EQ(t.suffixRules[0].replacement, "x");
    // A rule with no second word strips its affix and puts nothing back, while "xes x" turns
    // "boxes" into "box".
    EXPECT_EQ(t.suffixRules[1].replacement, "");
}

// Errors found while reading begin with the source name and a line number counted from 1. A text
// that ends inside a template is reported at its last line, and 40000 is refused because it does
// not fit the signed 16-bit weight.
TEST(MorphologySource, FaultsNameTheirLine) {
    struct Case {
        const char* text;
        const char* where;
    } cases[] = {
        {"template a\nstem N\nderived N\ncolour red\nend\n", "x:4:"},
        {"rules suffix\ngroup missing\n  s\nend\n", "x:2:"},
        {"rules suffix\n  s\nend\n", "x:2:"},
        {"template a\nstem N\nderived N\nweight add 40000\nend\n", "x:4:"},
        {"template a\nstem N\n", "x:2:"},
        {"template a\nstem N\nderived N\nend\ntemplate a\n", "x:5:"},
        {"rules middle\nend\n", "x:1:"},
    };
    for (const auto& c : cases) {
        MorphologyTables t;
        try {
            ReadMorphologySource(t, c.text, "x");
            ADD_FAILURE() << c.text;
        } catch (const MorphologyTableError& e) {
            // Searching backwards from position 0 can only match at the start, so this tests for a
            // prefix.
            EXPECT_EQ(std::string(e.what()).rfind(c.where, 0), 0u) << e.what();
        }
    }
}

TEST(MorphologySource, ResolveRefusesUnknownNames) {
    for (const char* text : {"template a\nstem NOSUCH\nderived N\nend\n",
                             "template a\nstem N\nderived N\nsemantics1 nosuchatom\nend\n"}) {
        MorphologyTables t;
        // Stands outside the expectation because reading must succeed: unknown category and atom
        // names are found only by Resolve.
        ReadMorphologySource(t, text, "x");
        EXPECT_THROW(t.Resolve(), MorphologyTableError) << text;
    }
}

TEST(MorphologyTableFile, RoundTripsAndRefusesDamage) {
    MorphologyTables t;
    ReadMorphologySource(t, kSmall, "small");
    t.Resolve();
    const std::string bytes = SerializeMorphologyTables(t);
    auto back = DeserializeMorphologyTables(bytes);
    // Comparing the serialized bytes covers whatever the file stores without comparing the tables
    // field by field.
    EXPECT_EQ(SerializeMorphologyTables(*back), bytes);
    // Every seventh length is tried, beginning with the empty file; each is shorter than the whole
    // and must be refused.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7)
        EXPECT_THROW(DeserializeMorphologyTables(bytes.substr(0, cut)), MorphologyTableError) << cut;
    std::string foreign = bytes;
    foreign[0] = 'X';
    EXPECT_THROW(DeserializeMorphologyTables(foreign), MorphologyTableError);
    // Extra bytes at the end are refused too, so a file must be used up exactly.
    EXPECT_THROW(DeserializeMorphologyTables(bytes + "z"), MorphologyTableError);
}

TEST(ShippedMorphology, TableSizesAndGroups) {
    const MorphologyTables& t = *ShippedTables().morphology;
    EXPECT_EQ(t.templates.size(), 220u);
    EXPECT_EQ(t.prefixRules.size(), 210u);
    EXPECT_EQ(t.suffixRules.size(), 60u);
    EXPECT_EQ(t.firstWordRules.size(), 10u);
    // Every group names its own template, and there are as many groups as
    // templates.
    std::size_t groups = 0;
    // The first-word rules are left out because they repeat a suffix group and would count its
    // template twice.
    for (const auto* rules : {&t.prefixRules, &t.suffixRules})
        for (const AffixRule& r : *rules) groups += r.groupStart;
    EXPECT_EQ(groups, 220u);
    // The verb prefixes run from rule 4 to 181 and the mac/mc groups share
    // two rules each.
    EXPECT_EQ(t.prefixRules[4].affix, "auto");
    EXPECT_EQ(t.TemplateOf(t.prefixRules[4]).stemPOS, "VI01");
    EXPECT_EQ(t.prefixRules[126].affix, "auto");
    EXPECT_EQ(t.TemplateOf(t.prefixRules[126]).stemPOS, "VI03");
    EXPECT_EQ(t.TemplateOf(t.prefixRules[182]).stemPOS, "ADJ");
    EXPECT_EQ(t.TemplateOf(t.prefixRules[193]).stemPOS, "N");
    EXPECT_FALSE(t.prefixRules[1].groupStart);
    EXPECT_TRUE(t.TemplateOf(t.prefixRules[2]).makeEntry);
    // The first-word table is the noun plural's group.
    for (std::size_t i = 0; i < 10; ++i) {
        // Suffix rules 45 to 54 are repeated here in the same order, so a change to one table
        // needs the same change in the other.
        EXPECT_EQ(t.firstWordRules[i].affix, t.suffixRules[i + 45].affix) << i;
        EXPECT_EQ(t.firstWordRules[i].templateIndex, t.suffixRules[45].templateIndex);
    }
}

TEST(ShippedMorphology, TellingTemplateRows) {
    const MorphologyTables& t = *ShippedTables().morphology;
    // From rule 4 to the last prefix rule, each template lowers the weight and puts its text
    // before the target.
    for (std::size_t i = 4; i < 210; ++i) {
        const DerivationTemplate& d = t.TemplateOf(t.prefixRules[i]);
        EXPECT_EQ(d.weightRule, WeightRule::kAdd) << d.name;
        // Compared as unsigned: 59392 is the 16-bit pattern of -6144, since 59392 - 65536 = -6144.
        EXPECT_EQ(static_cast<std::uint16_t>(d.weightValue), 59392) << d.name;
        EXPECT_EQ(d.target[0], '+') << d.name;
    }
    const DerivationTemplate& plural = t.TemplateOf(t.suffixRules[45]);
    EXPECT_EQ(plural.required[0], "SSSC1101110M0__");
    EXPECT_EQ(plural.output[0], "PPPC1100120M0__");
    EXPECT_EQ(plural.target, "@");
    EXPECT_EQ(plural.weightRule, WeightRule::kKeep);
    const DerivationTemplate& ski = t.TemplateOf(t.suffixRules[44]);
    EXPECT_TRUE(ski.makeEntry);
    // The unsigned form of -94. As the rule is kReplace, the stem's own weight has no effect.
    EXPECT_EQ(static_cast<std::uint16_t>(ski.weightValue), 65442);
    EXPECT_EQ(ski.weightRule, WeightRule::kReplace);
    EXPECT_EQ(ski.output[0], "SSSC111212010__");
}

TEST(DerivationTemplateRules, WeightsFeaturesAndPatterns) {
    DerivationTemplate d;
    d.weightRule = WeightRule::kAdd;
    d.weightValue = static_cast<std::int16_t>(59392);
    EXPECT_EQ(TemplateAdjustWeight(d, 0), -6144);
    // -30000 - 6144 is -36144, below the 16-bit minimum; wrapped, it would come out as a large
    // positive weight.
    EXPECT_EQ(TemplateAdjustWeight(d, -30000), -32768);  // clamped, not wrapped
    d.weightValue = 10000;
    EXPECT_EQ(TemplateAdjustWeight(d, 30000), 32767);
    d.weightRule = WeightRule::kReplace;
    EXPECT_EQ(TemplateAdjustWeight(d, 5), 10000);

    // '*' takes any character, and text beyond the pattern is ignored. A pattern longer than the
    // text fails on a left-over "1" but not on a left-over '_'.
    d.required = {"S**1", "", "0_"};
    EXPECT_TRUE(TemplateMatchFeatures(d, "SAB1xyz", 0));
    EXPECT_FALSE(TemplateMatchFeatures(d, "PAB1", 0));
    EXPECT_TRUE(TemplateMatchFeatures(d, "S", 0) == false);  // "1" left over
    EXPECT_TRUE(TemplateMatchFeatures(d, "anything", 1));
    EXPECT_TRUE(TemplateMatchFeatures(d, "0", 2));

    d.output = {"P$$.*X", "NO", "$"};
    // '$' copies the character at the same place in the stem's string, so places 1 and 2 give
    // "SS", while '.' and '*' come out as '?'.
    EXPECT_EQ(TemplateOutputFeatures(d, "SSS", 0), "PSS??X");
    // "NO" stands for no feature string at all and is not copied as text.
    EXPECT_EQ(TemplateOutputFeatures(d, "abc", 1), "");
    EXPECT_EQ(TemplateOutputFeatures(d, "#", 2), "?");

    d.target = "+again ";
    // '+' puts the text before the translation and '-' puts it after, while '@' marks where the
    // translation itself goes.
    EXPECT_EQ(TemplateExpandTarget(d, "tr", "Remake", "Make"), "again tr");
    d.target = "-tosite";
    EXPECT_EQ(TemplateExpandTarget(d, "tr", "w", "s"), "trtosite");
    d.target = "@";
    EXPECT_EQ(TemplateExpandTarget(d, "tr", "w", "s"), "tr");
    d.target = "<{WORD}>/<{STEM}>";
    EXPECT_EQ(TemplateExpandTarget(d, "tr", "MacArthur", "Arthur"), "{MacArthur}/{Arthur}");
    d.note = "(@)";
    EXPECT_EQ(TemplateExpandNote(d, "n"), "(n)");
}

}  // namespace
}  // namespace pennaro
