// The semantic instructions of rules over a fixture grammar: phrases carry
// their head word's meaning, selection and distance scores, fixed head texts.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/features/FeatureTableFile.h"
#include "engine/ej/grammar/GrammarCompiler.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/scoring/SemanticHeads.h"
#include "engine/ej/scoring/SemanticProgram.h"

namespace pennaro {
namespace {

const char* const kGrammar =
    "special root S\n"
    "special capseq CAPSEQ\n"
    "special glom GLOM\n"
    "special glomtop GLOMTOP\n"
    "special rawwords RAWWORDS\n"
    "isa human animate\n"
    "isa animal animate\n"
    "isa animate organism\n"
    "rule NP -> N | head 1\n"                                                // score row 1
    "rule NP' -> ART NP | head 2\n"                                         // 2
    "rule VP -> VT01 NP' | head 1 | match 1.1 2.0\n"                        // 3
    "rule VP' -> VT01 NP' | head 1 | distance 1.1 2.0 | head 3=work\n"      // 4
    "rule S -> NP' VP | heads N place \"home\"\n"                           // 5
    "rule S' -> NP' VP | head 0=1.0 | place-bonus\n"                        // 6
    "rule S01 -> NP' VP | heads SUBJ vsf_nonagent | nonagent-penalty\n";    // 7

class SemanticProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        tables = CompileGrammar({{"fixture", kGrammar}}, LoadFeatureTable(PENNARO_EJ_FEATURE_TABLE));
    }

    std::span<const uint16_t> Program(uint16_t scoreRow) {
        for (size_t r = 1; r < tables->RuleRowCount(); ++r) {
            const GrammarRule& rule = tables->Rule(uint16_t(r));
            if (rule.scoreRow == scoreRow) return tables->Program(rule);
        }
        ADD_FAILURE() << "no rule with score row " << scoreRow;
        return {};
    }

    // A lexical node's heads from a sense with the given semantic text.
    HeadSet Lexical(const char* headword, const char* target, const char* semantics) {
        Entry_EX entry = dictionary.AddEntry(headword);
        FinePOS_EX fp = entry.AddFinePOS();
        Paraphrase_EX p = fp.AddParaphrase();
        p.SetTargetText(target);
        WorkingSemanticSlots parsed = ParseSemanticSlots(semantics);
        SemanticSlots slots{};
        for (size_t i = 0; i < slots.size(); ++i) slots[i] = parsed[i];
        p.SetSemanticSlots(slots);
        HeadSet heads;
        SetLexicalHeads(fp, p, heads);
        return heads;
    }

    SemanticSums Run(uint16_t scoreRow, const HeadSet* left, const HeadSet* right, HeadSet& mother) {
        SemanticDaughter l, r;
        l.heads = left;
        r.heads = right;
        return RunSemanticProgram(*tables, Program(scoreRow), l, r, mother);
    }

    std::unique_ptr<GrammarTables> tables;
    Dictionary_EX dictionary = MakeTemporaryDictionary();
};

uint16_t Code(const char* name) { return uint16_t(SemanticAtomCode(name)); }

TEST_F(SemanticProgramTest, LexicalHeadsComeFromTheSense) {
    HeadSet dog = Lexical("dog", "inu", "N animal");
    EXPECT_EQ(dog[0].flags & 7, kHeadNoun | kHeadNounPair);
    EXPECT_TRUE(HeadHasCode(dog[0], Code("animal")));
    EXPECT_EQ(HeadName(dog[0], 0), "inu");  // a noun's own slot is named after its translation

    HeadSet bank = Lexical("river bank", "", "N place");
    EXPECT_EQ(HeadName(bank[0], 0), "bank");  // no translation: the headword's last word

    HeadSet eat = Lexical("eat", "tabe-", "SUBJ animate OBJ1 animal");
    EXPECT_EQ(eat[0].flags & 7, kHeadRole);
    EXPECT_TRUE(HeadHasCode(eat[1], Code("animal")));
    EXPECT_EQ(HeadName(eat[0], 0), "");  // only a noun's own slot is named
}

TEST_F(SemanticProgramTest, PhrasalNounPhraseCarriesItsHeadNounsAtoms) {
    HeadSet dog = Lexical("dog", "inu", "N animal");
    HeadSet np, npPrimed;
    SemanticSums s = Run(1, &dog, nullptr, np);
    EXPECT_EQ(s.selection, 0.0f);
    EXPECT_TRUE(np[0] == dog[0]);
    HeadSet article{};
    Run(2, &article, &np, npPrimed);
    EXPECT_TRUE(HeadHasCode(npPrimed[0], Code("animal")));
    EXPECT_TRUE(npPrimed == dog);
}

TEST_F(SemanticProgramTest, SelectionOfTheObject) {
    HeadSet eat = Lexical("eat", "tabe-", "SUBJ animate OBJ1 animal");
    HeadSet dog = Lexical("dog", "inu", "N animal");
    HeadSet man = Lexical("man", "otoko", "N human");
    HeadSet vp;
    EXPECT_NEAR(Run(3, &eat, &dog, vp).selection, 0.1f, 1e-5);
    EXPECT_TRUE(vp == eat);
    EXPECT_NEAR(Run(3, &eat, &man, vp).selection, -1.0f, 1e-5);
}

TEST_F(SemanticProgramTest, DistanceAndTheWorkingHead) {
    HeadSet eat = Lexical("eat", "tabe-", "SUBJ animate OBJ1 animate");
    HeadSet dog = Lexical("dog", "inu", "N animal");
    HeadSet vp;
    SemanticSums s = Run(4, &eat, &dog, vp);
    // A slot against a noun: the phrasal factor, the shared ancestor animate
    // at depth 1.
    EXPECT_NEAR(s.distance, 0.05f, 1e-5);
    EXPECT_TRUE(HeadHasCode(vp[3], Code("animate")));
}

TEST_F(SemanticProgramTest, FixedHeadTextAndMotherTests) {
    HeadSet np = Lexical("home", "ie", "N place");
    HeadSet vp{};
    HeadSet s;
    Run(5, &np, &vp, s);
    EXPECT_TRUE(HeadHasCode(s[0], Code("place")));
    EXPECT_EQ(HeadName(s[0], 0), "home");

    EXPECT_NEAR(Run(6, &np, &vp, s).selection, 0.001f, 1e-6);
    HeadSet dog = Lexical("dog", "inu", "N animal");
    EXPECT_NEAR(Run(6, &dog, &vp, s).selection, -0.01f, 1e-6);
    EXPECT_NEAR(Run(7, &dog, &vp, s).selection, -1.5f, 1e-6);
}

}  // namespace
}  // namespace pennaro
