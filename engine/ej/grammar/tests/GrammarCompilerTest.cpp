// The grammar compiler and the table file: a fixture grammar over the shipped
// feature design, the invariants of the tables it gives, the faults it
// refuses, and the bundled grammar as the build installs it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/features/FeatureBuilder.h"
#include "engine/ej/features/FeatureStrings.h"
#include "engine/ej/features/FeatureTableFile.h"
#include "engine/ej/features/FeatureTests.h"
#include "engine/ej/grammar/GrammarCompiler.h"
#include "engine/ej/grammar/GrammarTableFile.h"

namespace pennaro {
namespace {

// The static loads the table on the first call and keeps it for the whole test program, so the
// fixture grammars are compiled and read back against one and the same feature design.
std::shared_ptr<const FeatureTable> Features() {
    static std::shared_ptr<const FeatureTable> table = LoadFeatureTable(PENNARO_EJ_FEATURE_TABLE);
    return table;
}

// A negative code is reported together with the name, but EXPECT does not stop the test, which
// then goes on with the number wrapped to uint16_t.
uint16_t Cat(const char* name) {
    int code = CategoryCodeOfName(name);
    EXPECT_GE(code, 0) << name;
    return uint16_t(code);
}

const char* const kHeader =
    "special root S\n"
    "special capseq CAPSEQ\n"
    "special glom GLOM\n"
    "special glomtop GLOMTOP\n"
    "special rawwords RAWWORDS\n";

// Line numbers matter: the rules start on line 20.
const char* const kFixture =
    "special root S\n"                                  // 1
    "special capseq CAPSEQ\n"                           // 2
    "special glom GLOM\n"                               // 3
    "special glomtop GLOMTOP\n"                         // 4
    "special rawwords RAWWORDS\n"                       // 5
    "function PREP ART CMA\n"                           // 6
    "fragment S 1\n"                                    // 7
    "fragment NP' 3\n"                                  // 8
    "penalty NP NP NP_CommaList\n"                      // 9
    "penalty-constraint NP 2{coordinated=1}\n"          // 10
    "override paren_at_end 48 1.0\n"                    // 11
    "convert 19 terms=2 items=1,2\n"                    // 12
    "convert 1 terms=2 items=2,1\n"                     // 13
    "convert 900 source\n"                              // 14
    "convert 60 terms=1 wrap nest=1 text=Nom_ga items=1,new\n"  // 15
    "isa human animate\n"                               // 16
    "isa animate organism\n"                            // 17
    "# comment\n"                                       // 18
    "isa organism entity\n"                             // 19
    "rule S -> NP' VP | 1.0{number+S} 2.0{number+S} | agree 1.0.number 2.0.number | head 2 "
    "| score -1 | balance 0.5 | conv 1 / 900\n"         // 20
    "rule NP' -> ART NP | agree 1.0.number 2.0.determinerNumber | set M.0=2.0 | head 2 "
    "| score 0.5\n"                                     // 21
    "rule NP -> N | set M.0=1.0 | set M.1=1.1 | set M.2=1.2 | head 1\n"  // 22
    "rule NP_CommaList -> NP' CMA | comma-penalty | start 2\n"            // 23
    "rule VP -> VT01 NP' | head 1 | match 1.0 2.0 | conv [2 1]\n"         // 24
    "rule VP -> VT01 | 1.1{up} | restricted | heads human\n"              // 25
    "rule VP' -> VT01 PP | override 48 | heads human\n"                   // 26
    "rule RC1 -> NP' S0 <e> | out RCOMP(1) 2 3 | conv 60@RCOMP\n"         // 27
    "rule PP -> PREP NP' | 1.0{about} | conv [2 1] [3 1 2] [3 1 2]\n"     // 28
    "rule ADJP -> ADJ ADV | out NCOMP(QCOMP'(1 2)) | score -0.25\n";              // 29

// The source name given here comes back in error messages, as in "fixture:9:".
std::unique_ptr<GrammarTables> Compile(const std::string& text) {
    return CompileGrammar({{"fixture", text}}, Features());
}

// Turns the outcome into text: the compiler's message, or "(accepted)" when nothing was thrown. An
// exception of another type is not caught and fails the test.
std::string CompileError(const std::string& text) {
    try {
        Compile(text);
    } catch (const GrammarCompileError& e) {
        return e.what();
    }
    return "(accepted)";
}

class FixtureGrammar : public ::testing::Test {
protected:
    // Runs before each test, so each one works on its own freshly compiled table set.
    void SetUp() override { tables = Compile(kFixture); }
    // The rule whose score row is r's (its source rule number).
    const GrammarRule& RuleOfScoreRow(uint16_t scoreRow) {
        // Rule rows are grouped by first daughter while score rows keep the source order, so the
        // row has to be searched for.
        for (size_t row = 1; row < tables->RuleRowCount(); ++row)
            if (tables->Rule(uint16_t(row)).scoreRow == scoreRow) return tables->Rule(uint16_t(row));
        ADD_FAILURE() << "no rule with score row " << scoreRow;
        // The unused row 0 exists in a table set that passed its checks, so the caller gets a
        // valid reference after the failure is recorded.
        return tables->Rule(0);
    }
    std::unique_ptr<GrammarTables> tables;
};

TEST_F(FixtureGrammar, RuleBlocksFollowEachOther) {
    const auto& index = tables->Data().ruleIndex;
    ASSERT_EQ(index.size(), Features()->CategoryCount());
    // Row 0 stands for no rule, so the first block starts at 1 whether or not category 0 begins a
    // rule.
    EXPECT_EQ(index[0].firstRule, 1);
    for (size_t c = 0; c + 1 < index.size(); ++c)
        EXPECT_EQ(index[c + 1].firstRule, index[c].firstRule + index[c].unaryPlain + index[c].binaryPlain +
                                              index[c].unaryPrimed + index[c].binaryPrimed)
            << c;
    const RuleIndexEntry& last = index.back();
    EXPECT_EQ(last.firstRule + last.unaryPlain + last.binaryPlain + last.unaryPrimed + last.binaryPrimed,
              tables->RuleRowCount());
    EXPECT_EQ(tables->RuleRowCount(), 11u);  // row 0 and ten rules

    // A block is chosen by the first daughter alone. VT01 begins "VP -> VT01", which is unary, and
    // two binary rules, one of them with the primed mother VP'; the mother's prime does not move a
    // rule into the primed part.
    const RuleIndexEntry& vt = tables->IndexOf(Cat("VT01"));
    EXPECT_EQ(vt.unaryPlain, 1);
    EXPECT_EQ(vt.binaryPlain, 2);
    // The plain NP of "NP' -> ART NP" is a second daughter and so does not count here.
    const RuleIndexEntry& np = tables->IndexOf(Cat("NP"));
    EXPECT_EQ(np.unaryPrimed + np.binaryPlain + np.unaryPlain, 0);
    EXPECT_EQ(np.binaryPrimed, 3);  // S, NP_CommaList and RC1 start with NP'
}

TEST_F(FixtureGrammar, RightCategoryListsListTheBinaryRulesInOrder) {
    for (size_t c = 0; c < tables->Data().ruleIndex.size(); ++c) {
        const RuleIndexEntry& e = tables->Data().ruleIndex[c];
        for (int primed = 0; primed < 2; ++primed) {
            // The binary rows come after the unary ones of the same form, and the whole plain part
            // comes before the primed part. With VT01's one unary rule the plain binary rows start
            // at firstRule + 1.
            uint16_t row = e.firstRule + e.unaryPlain + (primed ? e.binaryPlain + e.unaryPrimed : 0);
            const RightCategoryEntry* list = tables->RightCategories(primed ? e.rightPrimed : e.rightPlain);
            int previous = -1;
            size_t covered = 0;
            for (; list->key != kRightCategoryEnd; ++list) {
                EXPECT_GT(int(list->key), previous);
                previous = list->key;
                // One list entry stands for count neighbouring rows, so row moves on through the
                // block while the entry stays, and is not reset between entries.
                for (uint16_t k = 0; k < list->count; ++k, ++row, ++covered) {
                    // The rule's own second daughter, from its element list.
                    const GrammarRule& rule = tables->Rule(row);
                    auto elements = tables->Elements(tables->Info(rule.scoreRow));
                    uint16_t key = 0;
                    int ordinary = 0;
                    // Record 0 is the mother. An empty element such as <e> fails the kind test and
                    // is not counted, so the second ordinary record sets the key: for "RC1 -> NP'
                    // S0 <e>" that is S0.
                    for (size_t i = 1; i < elements.size(); ++i)
                        if ((elements[i].kind == kElementPlain || elements[i].kind == kElementPrimed) &&
                            ++ordinary == 2)
                            key = uint16_t(elements[i].label * 2 + (elements[i].kind == kElementPrimed));
                    EXPECT_EQ(key, list->key) << "category " << c;
                    // Record 1 is the first daughter, which must be the category whose block the
                    // row was found in.
                    EXPECT_EQ(elements[1].label, c);
                }
            }
            // Catches a list that ends early, which the loop over its entries alone would not
            // notice.
            EXPECT_EQ(covered, size_t(primed ? e.binaryPrimed : e.binaryPlain)) << c;
        }
    }
    // VT01's plain list: NP' (key 53) before PP (key 60).
    const RightCategoryEntry* vt = tables->RightCategories(tables->IndexOf(Cat("VT01")).rightPlain);
    EXPECT_EQ(vt[0].key, Cat("NP") * 2 + 1);
    EXPECT_EQ(vt[1].key, Cat("PP") * 2);
    EXPECT_EQ(vt[2].key, kRightCategoryEnd);
}

TEST_F(FixtureGrammar, OneScoreRowPerSourceRuleWithItsInformation) {
    // Ten source rules and the unused row 0.
    ASSERT_EQ(tables->Data().scoreRows.size(), 11u);
    for (uint16_t s = 1; s <= 10; ++s) {
        EXPECT_EQ(tables->Info(s).grammarLine, 19 + s);
        int seen = 0;
        for (size_t row = 1; row < tables->RuleRowCount(); ++row) seen += tables->Rule(uint16_t(row)).scoreRow == s;
        EXPECT_EQ(seen, 1) << s;
    }
    const GrammarRule& s = RuleOfScoreRow(1);
    EXPECT_EQ(s.mother, Cat("S"));
    EXPECT_FALSE(s.PrimedMother());
    // Scores are stored multiplied by 2048: "score -1" becomes -2048, and the "score 0.5" of the
    // next rule becomes 1024.
    EXPECT_EQ(tables->Score(1).ScaledScore(), -2048);
    EXPECT_FLOAT_EQ(s.balanceWeight, 0.5f);
    EXPECT_TRUE(RuleOfScoreRow(2).PrimedMother());
    EXPECT_EQ(tables->Score(2).ScaledScore(), 1024);
    // This rule has no balance clause; the compiler then gives weight 1, not the 0 a default
    // GrammarRule holds.
    EXPECT_FLOAT_EQ(RuleOfScoreRow(3).balanceWeight, 1.0f);

    const GrammarRule& comma = RuleOfScoreRow(4);
    EXPECT_EQ(comma.lowestStart, 2);
    // The properties are indexed by rule row, not by score row. The rules lie in one vector, so
    // the distance from row 0 is the row number.
    size_t commaRow = size_t(&comma - &tables->Rule(0));
    EXPECT_EQ(tables->Data().ruleProperties[commaRow], 1);
    EXPECT_EQ(tables->Data().ruleProperties[size_t(&RuleOfScoreRow(1) - &tables->Rule(0))], 0);
    EXPECT_TRUE(RuleOfScoreRow(6).Restricted());
    EXPECT_TRUE(RuleOfScoreRow(7).Overridable());
    // The rule itself carries only a flag; the key sits in its score row and, together with a
    // name, leads to the override. Its 1.0 is scaled like a score, to 2048.
    EXPECT_EQ(tables->Score(7).OverrideKey(), 48);
    ASSERT_NE(tables->FindOverride(48, "paren_at_end"), nullptr);
    EXPECT_EQ(tables->FindOverride(48, "paren_at_end")->scaledScore, 2048);

    // Elements: the mother first, daughters and empty elements, then the close.
    auto rc = tables->Elements(tables->Info(8));
    // The mother, NP', S0, <e> and the closing record.
    ASSERT_EQ(rc.size(), 5u);
    EXPECT_EQ(rc[0].label, Cat("RC1"));
    EXPECT_EQ(rc[1].kind, kElementPrimed);
    EXPECT_EQ(rc[2].kind, kElementPlain);
    EXPECT_EQ(rc[3].kind, 24);
    EXPECT_EQ(rc[3].label, Cat("<e>"));
    EXPECT_EQ(rc[4].kind, kElementClose);
    // "RCOMP(1) 2 3": one new node before the first child, over one child.
    auto rcomp = tables->Templates(rc[0]);
    ASSERT_EQ(rcomp.size(), 1u);
    EXPECT_EQ(rcomp[0].label, Cat("RCOMP"));
    EXPECT_EQ(rcomp[0].childCount, 1);
    // "NCOMP(QCOMP'(1 2))": both new nodes come before the first child, nested.
    auto adjp = tables->Elements(tables->Info(10));
    auto nodes = tables->Templates(adjp[0]);
    // Pre-order puts the outer node first: NCOMP has the single child QCOMP', and QCOMP' has the
    // two daughters.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].label, Cat("NCOMP"));
    EXPECT_EQ(nodes[0].childCount, 1);
    EXPECT_EQ(nodes[1].kind, kTemplatePrimed);
    EXPECT_EQ(nodes[1].childCount, 2);
    // No new node opens between the two daughters, so the record ahead of the second one has an
    // empty run.
    EXPECT_TRUE(tables->Templates(adjp[1]).empty());
}

TEST_F(FixtureGrammar, ConversionStepsAndDeduplicatedCodes) {
    auto steps = tables->Steps(tables->Info(1));
    // The slash in "conv 1 / 900" takes a step of its own, the separator, so two codes give three
    // steps.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].code, 1);
    EXPECT_EQ(steps[1].code, kConversionPassSeparator);
    EXPECT_EQ(steps[2].code, 900);
    auto rc = tables->Steps(tables->Info(8));
    ASSERT_EQ(rc.size(), 1u);
    EXPECT_EQ(rc[0].code, 60);
    // "60@RCOMP" aims the step at the node inserted by the rule's out clause; without the @ part
    // the label would be 0, the rule's own node.
    EXPECT_EQ(rc[0].pathLabel, Cat("RCOMP"));
    // "[2 1]" is declared code 1; two "[3 1 2]" share one new code.
    auto vp = tables->Steps(tables->Info(5));
    ASSERT_EQ(vp.size(), 1u);
    EXPECT_EQ(vp[0].code, 1);
    auto pp = tables->Steps(tables->Info(9));
    ASSERT_EQ(pp.size(), 3u);
    EXPECT_EQ(pp[0].code, 1);
    // The number given to a bracketed order is left to the compiler, so the test compares the two
    // steps with each other and looks the code up instead of expecting a fixed value.
    EXPECT_EQ(pp[1].code, pp[2].code);
    const ConversionCode* made = tables->FindConversionCode(pp[1].code);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->items, (std::vector<uint16_t>{3, 1, 2}));
    // Four declared codes, 19, 1, 900 and 60, and the one made for "[3 1 2]".
    EXPECT_EQ(tables->Data().conversionCodes.size(), 5u);
    // The word "source" in a declaration is stored as a special term count, and "new" in an item
    // list as a special item value.
    EXPECT_EQ(tables->FindConversionCode(900)->termCount, kConversionSourceText);
    EXPECT_EQ(tables->FindConversionCode(60)->items, (std::vector<uint16_t>{1, kConversionNewNode}));
}

TEST_F(FixtureGrammar, ConstraintsAndProgramsWorkWithTheFeatureTests) {
    const FeatureTable& f = *Features();
    const GrammarRule& s = RuleOfScoreRow(1);
    FeatureBits singular = StringsToFeatures(f, Cat("NP"), {"SSS", "", ""});
    FeatureBits plural = StringsToFeatures(f, Cat("NP"), {"PPP", "", ""});
    // The constraint is the one compiled from "1.0{number+S}" on the first daughter, so the same
    // category passes or fails by its number feature alone.
    EXPECT_TRUE(FeatureTest(f, tables->Constraints(), s.firstConstraints, singular.data()));
    EXPECT_FALSE(FeatureTest(f, tables->Constraints(), s.firstConstraints, plural.data()));

    // The article rule agrees the article's number with the noun's.
    const GrammarRule& np = RuleOfScoreRow(2);
    FeatureScratch scratch;
    FeatureBits a = StringsToFeatures(f, Cat("ART"), {"S", "", ""});
    FeatureBits nouns = StringsToFeatures(f, Cat("NP"), {"PPP", "", ""});
    // The result of BuildFeatures() tells whether the daughters agree: an article with S goes with
    // a noun phrase of SSS but not with one of PPP. The first daughter's bits are passed before
    // the second's.
    EXPECT_TRUE(BuildFeatures(f, tables->Program(np), a.data(), singular.data(), scratch));
    EXPECT_FALSE(BuildFeatures(f, tables->Program(np), a.data(), nouns.data(), scratch));

    // Atoms: "about" on the preposition's atom group.
    const GrammarRule& pp = RuleOfScoreRow(9);
    FeatureBits about = StringsToFeatures(f, Cat("PREP"), {"about", "", ""});
    FeatureBits above = StringsToFeatures(f, Cat("PREP"), {"above", "", ""});
    EXPECT_TRUE(FeatureTest(f, tables->Constraints(), pp.firstConstraints, about.data()));
    EXPECT_FALSE(FeatureTest(f, tables->Constraints(), pp.firstConstraints, above.data()));

    // The penalty constraint tests group 2 of a noun phrase.
    EXPECT_EQ(tables->Data().penaltyConstraint[0], 0);
    // The position in the triple is the feature group, and 0 means no constraint. "NP
    // 2{coordinated=1}" therefore fills place 2 and leaves place 0 empty.
    EXPECT_NE(tables->Data().penaltyConstraint[2], 0);
    EXPECT_EQ(tables->Data().penaltyTriples.size(), 1u);
}

TEST_F(FixtureGrammar, SemanticInstructionsFollowTheFeatureProgram) {
    // "head 2": the mother's four heads copied from the second daughter
    // (opcode 3), after the feature words.
    auto program = tables->Program(RuleOfScoreRow(1));
    // Three words from the agree clause and one for each of the four heads. Score, balance and
    // conv clauses add nothing to the program.
    ASSERT_EQ(program.size(), 3u + 4u);
    EXPECT_EQ(program[0], MakeFeatureInstruction(1, 1, 0, 0));
    for (unsigned h = 0; h < 4; ++h) EXPECT_EQ(program[3 + h], MakeFeatureInstruction(3, 4, h, h));
    auto np = tables->Program(RuleOfScoreRow(3));
    // "head 1" copies from the first daughter and uses opcode 2 where "head 2" uses 3. Head 3 is
    // the last of the four, so its word ends the program even after three set clauses.
    EXPECT_EQ(np.back(), MakeFeatureInstruction(2, 4, 3, 3));
    // A fixed head text: one more word gives its position; shared texts are stored once.
    auto vp = tables->Program(RuleOfScoreRow(6));
    // The rule also has a constraint and is restricted, but neither goes into its program, which
    // is just the instruction and the index of its text.
    ASSERT_EQ(vp.size(), 2u);
    EXPECT_EQ(vp[0], MakeFeatureInstruction(5, 12, 0, 0));
    EXPECT_EQ(tables->Data().headTexts.at(vp[1]), "human");
    // Two rules say "heads human", yet there is one entry.
    EXPECT_EQ(tables->Data().headTexts.size(), 1u);
    // Rules with the same program share it.
    EXPECT_EQ(RuleOfScoreRow(6).firstInstruction, RuleOfScoreRow(7).firstInstruction);
}

TEST_F(FixtureGrammar, SemanticHierarchy) {
    uint16_t human = uint16_t(SemanticAtomCode("human")), entity = uint16_t(SemanticAtomCode("entity")),
             animate = uint16_t(SemanticAtomCode("animate")), artifact = uint16_t(SemanticAtomCode("artifact"));
    // No line links human to entity directly; the answer comes through animate and organism. The
    // links run upward only, and artifact has none in this fixture.
    EXPECT_TRUE(tables->CodeHolds(human, entity));
    EXPECT_TRUE(tables->CodeHolds(human, animate));
    EXPECT_FALSE(tables->CodeHolds(animate, human));
    EXPECT_FALSE(tables->CodeHolds(artifact, entity));
    auto ancestors = tables->Ancestors(human);
    ASSERT_EQ(ancestors.size(), 4u);  // itself, animate, organism, entity
    for (size_t i = 1; i < ancestors.size(); ++i) EXPECT_LT(ancestors[i - 1].code, ancestors[i].code);
    for (const AncestorEntry& a : ancestors) {
        EXPECT_EQ(a.relation, kRelationIsA);
        EXPECT_FLOAT_EQ(a.weight, float(tables->Data().depths[a.code]));
    }
    // Depth counts links up to a code without parents: entity 0, organism 1, animate 2, human 3.
    EXPECT_EQ(tables->Data().depths[human], 3);
    EXPECT_EQ(tables->Data().depths[entity], 0);
}

TEST_F(FixtureGrammar, TableFileRoundTrip) {
    std::string bytes = SerializeGrammarTables(*tables);
    auto loaded = DeserializeGrammarTables(bytes, Features());
    // Comparing the bytes covers whatever the writer puts out without naming each table. It could
    // not notice a table the writer leaves out, so the head texts are also compared directly.
    EXPECT_EQ(SerializeGrammarTables(*loaded), bytes);
    EXPECT_EQ(loaded->Data().headTexts, tables->Data().headTexts);
}

TEST_F(FixtureGrammar, DamagedTableFilesAreRefused) {
    std::string bytes = SerializeGrammarTables(*tables);
    // Each damaged copy starts from the intact bytes and has one change, so one refusal cannot
    // hide another.
    auto refuses = [&](const std::string& b) {
        EXPECT_THROW(DeserializeGrammarTables(b, Features()), GrammarTableError);
    };
    // One byte too few and one byte too many are both refused: the file has to end exactly where
    // its contents do.
    refuses(bytes.substr(0, bytes.size() - 1));
    refuses(bytes + "x");
    refuses("");
    std::string digest = bytes;
    digest[12] ^= 1;  // the feature design digest
    refuses(digest);
    // The first rule block of category 1 moved: the blocks no longer follow each other.
    size_t index = bytes.find("RIDX");
    ASSERT_NE(index, std::string::npos);
    std::string moved = bytes;
    // The rows start 12 bytes after the start of the tag, and 14 bytes, seven uint16_t fields,
    // pass over category 0. The flipped bit is the lowest of category 1's firstRule, so a 1 there
    // would become 0.
    moved[index + 12 + 14] ^= 1;
    refuses(moved);
    // A rule's score row beyond the score rows.
    size_t rule = bytes.find("RULE");
    std::string row = bytes;
    // Past the 12 bytes, 42 skip the unused row 0 and 32 reach the score row of rule 1; the last 1
    // picks its high byte, as the file is little-endian. The result is at least 0x7F00, or 32512,
    // far beyond the 11 score rows.
    row[rule + 12 + 42 + 32 + 1] = char(0x7F);
    refuses(row);
    // A template node (QCOMP' of "NCOMP(QCOMP'(1 2))") claiming a third child.
    size_t tmpl = bytes.find("TMPL");
    std::string children = bytes;
    // Two six-byte rows, RCOMP and NCOMP, come before QCOMP', whose child count is byte 5. The
    // assertion proves that the offset hits that count before it is changed, so a new row layout
    // fails here and not by a misleading refusal.
    ASSERT_EQ(children[tmpl + 12 + 2 * 6 + 5], 2);
    children[tmpl + 12 + 2 * 6 + 5] = 3;
    refuses(children);
}

TEST(GrammarCompiler, MalformedLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* line;
        // A part of the expected message, enough to tell which check refused the line.
        const char* message;
    } cases[] = {
        {"rule S NP VP", "expected: rule"},
        {"rule S -> NOSUCHCAT", "unknown category"},
        {"rule S -> NP VP ADJ", "one or two daughters"},
        {"rule S -> NP | score x", "bad score"},
        {"rule S -> NP | score 40", "out of range"},
        {"rule S -> NP | 2.0{number=S}", "unary rule has no second daughter"},
        {"rule S -> NP VP | 1.0{nosuch=S}", "no feature"},
        {"rule S -> NP VP | 1.0{number=Q}", "no value"},
        {"rule S -> NP VP | conv 77", "not defined"},
        {"rule S -> NP VP | out 2 1", "in order"},
        {"rule S -> NP VP | out NCOMP(1 2", "unbalanced"},
        {"rule S -> NP VP | conv 1@NP", "no inserted node"},
        {"rule S -> NP VP | frobnicate", "unknown clause"},
        {"rule S -> NP | start 3", "only binary rules"},
        {"rule S -> NP | heads N humna", "unknown semantic atom"},
        {"isa human nosuchatom", "unknown semantic atom"},
        {"isa entity human", "cycle"},
        {"convert 19 terms=2 items=1,2", "defined twice"},
        {"convert 5 terms=2 items=1,3", "beyond the term count"},
        {"fragment S0' 99", "bad rank"},
        {"special root S", "given twice"},
        {"wibble", "unknown statement"},
    };
    for (const Case& c : cases) {
        std::string text = std::string(kHeader) + "convert 19 terms=2 items=1,2\n" +
                           "isa human animate\nisa animate entity\n" + c.line + "\n";
        std::string error = CompileError(text);
        // Position and wording are checked apart, so the text between them is free to change. The
        // line is printed on failure because all cases share this loop.
        EXPECT_NE(error.find("fixture:9:"), std::string::npos) << c.line << " -> " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(GrammarCompiler, AtomsMustBeBuiltIn) {
    std::string error = CompileError(std::string(kHeader) + "rule VP -> VT01 | 1.1{zzfrobbed}\n");
    EXPECT_NE(error.find("fixture:6:"), std::string::npos) << error;
    EXPECT_NE(error.find("not a built-in free-feature atom"), std::string::npos) << error;
    // The same rule with a built-in atom is accepted, which shows that the atom alone caused the
    // refusal above.
    EXPECT_EQ(CompileError(std::string(kHeader) + "rule VP -> VT01 | 1.1{up}\n"), "(accepted)");
}

TEST(GrammarCompiler, EverySpecialRoleIsRequired) {
    // Only the root is given, so the message has to name a role that is still open.
    std::string error = CompileError("special root S\n");
    EXPECT_NE(error.find("capseq"), std::string::npos) << error;
}

TEST(GrammarCompiler, SourcesAreNamedInMessages) {
    try {
        // Lines are counted from 1 again in each source: the bad line is the third of the second
        // text, after two empty ones, whatever the length of the first.
        CompileGrammar({{"first.txt", kHeader}, {"second.txt", "\n\nbad line\n"}}, Features());
        // FAIL() records the failure and returns from the test; it does not throw, so the handler
        // below is not involved.
        FAIL() << "accepted";
    } catch (const GrammarCompileError& e) {
        EXPECT_NE(std::string(e.what()).find("second.txt:3:"), std::string::npos) << e.what();
    }
}

TEST(BundledGrammar, InstallsAndLoads) {
    // This overload reads the feature table file itself, so the test covers both installed files
    // together.
    auto tables = LoadGrammarTables(PENNARO_EJ_GRAMMAR_TABLE, PENNARO_EJ_FEATURE_TABLE);
    const GrammarTableData& d = tables->Data();
    // Rules beside the fallback (row 0 stands for no rule).
    EXPECT_GT(tables->RuleRowCount(), 1u);
    EXPECT_EQ(d.ruleIndex.size(), tables->Features().CategoryCount());
    EXPECT_EQ(tables->Specials().root, Cat("S"));
    EXPECT_EQ(tables->Specials().capitalSequence, Cat("CAPSEQ"));
    EXPECT_EQ(tables->Specials().fragment, Cat("GLOM"));
    EXPECT_EQ(tables->Specials().fragmentTop, Cat("GLOMTOP"));
    EXPECT_EQ(tables->Specials().rawWords, Cat("RAWWORDS"));
    // An assertion, because the next lines read element 0. This count and the number of penalty
    // triples below belong to the bundled grammar and have to change with it.
    ASSERT_EQ(d.fragmentRanks.size(), 14u);
    EXPECT_EQ(d.fragmentRanks[0].category, Cat("S"));
    EXPECT_EQ(d.fragmentRanks[0].rank, 1);
    EXPECT_FALSE(d.fragmentRanks[0].primedOnly);
    EXPECT_EQ(d.penaltyTriples.size(), 3u);
    EXPECT_NE(d.penaltyConstraint[2], 0);
    // One category from the list and one outside it, so a search that always gave the same answer
    // would fail.
    EXPECT_TRUE(tables->IsFunctionCategory(Cat("CMA")));
    EXPECT_FALSE(tables->IsFunctionCategory(Cat("N")));
    EXPECT_NE(tables->FindConversionCode(19), nullptr);
    EXPECT_NE(tables->FindConversionCode(900), nullptr);
    EXPECT_TRUE(tables->CodeHolds(uint16_t(SemanticAtomCode("human")), uint16_t(SemanticAtomCode("animate"))));
}

TEST(BundledGrammar, RefusesAnotherFeatureDesign) {
    // The same grammar file read against a different feature table.
    std::ifstream in(PENNARO_EJ_FEATURE_TABLE, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    auto features = DeserializeFeatureTable(bytes.str());
    std::vector<std::string> fewer = features->BuiltInFreeFeatures();
    // The only difference from the real design is one built-in free feature less; the group types,
    // features and categories are passed on unchanged. Even so small a change must lead to
    // refusal.
    fewer.pop_back();
    std::array<FeatureGroupType, kFeatureGroupTypeCount> types = features->GroupTypes();
    std::vector<CategoryGroupTypes> categories;
    // The group types can be read for one category at a time, while the constructor takes them all
    // as a vector.
    for (size_t c = 0; c < features->CategoryCount(); ++c) categories.push_back(features->GroupTypesOf(unsigned(c)));
    auto other = std::make_shared<FeatureTable>(types, features->Features(), categories, fewer);
    // The overload that takes a ready table is needed here, since the altered design exists only
    // in memory.
    EXPECT_THROW(LoadGrammarTables(PENNARO_EJ_GRAMMAR_TABLE, other), GrammarTableError);
    // A grammar file that cannot be opened gives the same exception type as a damaged one.
    EXPECT_THROW(LoadGrammarTables("/nonexistent/EJGrammar.dat", Features()), GrammarTableError);
}

}  // namespace
}  // namespace pennaro

namespace pennaro {
namespace {

// A file that cannot be opened gives an empty string and no error; for the language document this
// shows up as a rule count of 0 in the test below.
std::string ReadText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rules the language document shows compile with the bundled fixed data.
TEST(GrammarLanguage, DocumentedExamplesCompile) {
    std::istringstream doc(ReadText(PENNARO_EJ_LANGUAGE));
    std::string rules, line;
    int count = 0;
    while (std::getline(doc, line)) {
        size_t at = line.find("rule ");
        // Both marks are required, so prose that merely contains the word "rule" followed by a
        // space is passed over.
        if (at == std::string::npos || line.find(" -> ") == std::string::npos) continue;
        std::string rule = line.substr(at);
        // Drops the closing backtick of inline code and what follows it. Without a backtick,
        // find() gives npos and substr() keeps the whole line.
        rule = rule.substr(0, rule.find('`'));
        // A line with this placeholder shows the general form of a rule and would not compile.
        if (rule.find("<mother>") != std::string::npos) continue;
        rules += rule + "\n";
        ++count;
    }
    // Guards the extraction: had it found nothing, the examples source would be empty and
    // compiling it would prove nothing.
    EXPECT_GE(count, 6);
    std::string base = ReadText(PENNARO_EJ_BASE_GRAMMAR);
    try {
        // The base is compiled alone first to learn its own row count. The difference must then
        // equal the number of examples, so none was dropped and none gave more than one row.
        const size_t baseRows = CompileGrammar({{"base", base}}, Features())->RuleRowCount();
        auto tables = CompileGrammar({{"base", base}, {"examples", rules}}, Features());
        EXPECT_EQ(tables->RuleRowCount(), baseRows + size_t(count));
    } catch (const GrammarCompileError& e) {
        // The collected rules are printed because line numbers reported for the examples source
        // count lines of this joined text, not of the document.
        ADD_FAILURE() << e.what() << "\n" << rules;
    }
}

}  // namespace
}  // namespace pennaro
