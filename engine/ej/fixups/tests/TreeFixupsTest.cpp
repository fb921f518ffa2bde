/*
 * Runs ApplyTreeFixups on small trees and checks both the edited tree and the returned changed
 * flag. A case is built from text, edited in place with TestCodeHolds answering the questions
 * about semantic codes, and printed again for comparison. The table is grouped by fix-up, but
 * every case goes through the whole pass, so one tree can show the work of several steps. The
 * remaining tests look at fields of newly made nodes that the printed text leaves out, at the
 * label predicates on their own, and at the flag when several threads run at once.
 */
#include "engine/ej/fixups/TreeFixups.h"

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/tree/testing/TreeNotation.h"

namespace pennaro {
namespace {

using test::PrintTree;
using TreeText = test::TreeNotation;

// A small is-a relation: humans and animals are animate.
bool TestCodeHolds(std::uint16_t listed, std::uint16_t code) {
    // Looked up on first use and then kept. C++ runs the initialiser of a static local once even
    // when threads arrive together, which matters because the parallel test passes this function
    // too.
    static const int animate = SemanticAtomCode("animate");
    static const int human = SemanticAtomCode("human");
    static const int animal = SemanticAtomCode("animal");
    if (listed == code) return true;
    // The relation goes one way: a node listed as human counts as animate, but one listed as
    // animate does not count as human.
    return code == animate && (listed == human || listed == animal);
}

struct FixupCase {
    // Becomes part of the test's name, and the prefix "Be" also changes what the test expects of
    // the flag.
    const char* name;
    // "w=" sets the node's word, "%" adds a semantic code, ":" gives the form and a quoted part
    // the Japanese text.
    const char* before;
    const char* after;
};

// Test names and ctest lines show the case's name, not its bytes.
void PrintTo(const FixupCase& c, std::ostream* os) { *os << c.name; }

class TreeFixupsTest : public testing::TestWithParam<FixupCase> {};

TEST_P(TreeFixupsTest, EditsTheTree) {
    const FixupCase& c = GetParam();
    TreeText text;
    auto tree = text.Build(c.before);
    // Printed before the edit because the tree is changed in place. The case's own text would not
    // do for the comparison below: it holds "w=" and "%" marks that are not printed, so it would
    // differ even from an untouched tree.
    std::string printedBefore = PrintTree(tree.get());
    // The flag should be true exactly when the printed tree changed, or when the case's name
    // starts with "Be". A new case whose copula is not reached must therefore not have a name with
    // that prefix.
    bool changed = ApplyTreeFixups(tree.get(), TestCodeHolds);
    EXPECT_EQ(PrintTree(tree.get()), c.after);
    // Reaching a copula counts as a change even when its text stays.
    EXPECT_EQ(changed, printedBefore != c.after || std::string_view(c.name).starts_with("Be"));
}

// Later steps build on earlier ones. In NegativeSubjectBeforePast the word x2 first yields a Tns
// node with Past at the end of the clause, and the negation then goes in front of Past inside it.
// OnlyAddsTheCopulaAfterTense likewise needs the tense in place before the copula is added behind
// it. The word x2 stands for past and x1 for present, while x3 adds nothing. For an article with
// w=xx1 the noun's word decides between "ha" and "ga". Where a step has a limit, a neighbouring
// case shows a tree that must stay unchanged.
const FixupCase kCases[] = {
    // Object particle.
    {"NounBeforeVerbTakesWo", "(S (NP (N :N)) (VT01))",
     "(S (NP (NP (N :N)) (Acc \"-wo\" :PostP)) (VT01))"},
    {"NounFormOnTheNodeItself", "(S (N :N) (VT01))", "(S (N (N :N) (Acc \"-wo\" :PostP)) (VT01))"},
    {"OpaqueNodeBeforeTheVerb", "(S (NP (N :N)) (GONE) (VT01))",
     "(S (NP (NP (N :N)) (Acc \"-wo\" :PostP)) (GONE) (VT01))"},
    {"VerbOnTheLeftEdgeOfThePhrase", "(S (NP (N :N)) (VPI (AUX) (VT01)))",
     "(S (NP (NP (N :N)) (Acc \"-wo\" :PostP)) (VPI (AUX) (VT01)))"},
    {"ParticleAlreadyThere", "(S (NP (N :N)) (Acc) (VT01))", "(S (NP (N :N)) (Acc) (VT01))"},
    {"NoVerbAfterTheNoun", "(S (NP (N :N)) (ADV))", "(S (NP (N :N)) (ADV))"},

    // Clause tense.
    {"PastClause", "(S (NP (N)) (VT01 w=x2))", "(S (NP (N)) (VT01) (Tns (Past)))"},
    {"PresentClause", "(S (NP (N)) (VT01 w=x1))", "(S (NP (N)) (VT01) (Tns (Present)))"},
    {"FinalNegationIsStepped", "(S (VT01 w=x2) (NEG))", "(S (VT01) (NEG) (Tns (Past)))"},
    {"FinalQuoteIsStepped", "(S (VI01 w=x1) (CLOSEQ))", "(S (VI01) (CLOSEQ) (Tns (Present)))"},
    {"FinalNegativeAdverbIsStepped", "(S (NP (N)) (VP (VP (VT01 w=x2)) (NEG-ADV)))",
     "(S (NP (N)) (VP (VP (VT01)) (NEG-ADV)) (Tns (Past)))"},
    {"VerbDeepOnTheRightEdge", "(S (NP (N)) (VP (AUX w=x2)))", "(S (NP (N)) (VP (AUX)) (Tns (Past)))"},
    {"InnerClauseOnly", "(S (NP (N)) (S0 (VT01 w=x2)))", "(S (NP (N)) (S0 (VT01) (Tns (Past))))"},
    {"NoTenseMark", "(S (VT01 w=x3))", "(S (VT01))"},

    // Tense in conjoined verb phrases.
    {"FirstOfTwoVerbPhrases", "(S (VP' (VP w=x2 (VT01)) (BUT) (VP (VT01))))",
     "(S (VP' (VP (VT01)) (Tns (Past)) (BUT) (VP (VT01))))"},
    {"ConjunctionOnTheLeftEdge", "(S (VP' (VP w=x1 (VT01)) (PP (BUT) (ADV)) (VP (VT01))))",
     "(S (VP' (VP (VT01)) (Tns (Present)) (PP (BUT) (ADV)) (VP (VT01))))"},
    {"SecondPhraseOfAnotherLabel", "(S (VP' (VP w=x1 (VT01)) (BUT) (VPI (VT01))))",
     "(S (VP' (VP (VT01)) (BUT) (VPI (VT01))))"},
    {"UnprimedParent", "(S (VP (VP w=x1 (VT01)) (BUT) (VP (VT01))))",
     "(S (VP (VP (VT01)) (BUT) (VP (VT01))))"},

    // Existence verb ("Be" cases change the flag even when no text changes).
    {"BeAnimate", "(S (NP %human (N)) (VPI (BE \"BE\")))", "(S (NP (N)) (VPI (BE \"i-\" :VV)))"},
    {"BeInanimate", "(S (NP %building (N)) (VPI (BE \"BE\")))", "(S (NP (N)) (VPI (BE \"ar-\" :VCr)))"},
    {"BeNoCodes", "(S (NP (N)) (ADV) (VPI (AUX (BE \"BE\"))))",
     "(S (NP (N)) (ADV) (VPI (AUX (BE \"ar-\" :VCr))))"},
    {"BeNegAnimate", "(S (NP %animal (N)) (VPI (BE \"BE-Neg\")))", "(S (NP (N)) (VPI (BE \"ina-\" :ADJ)))"},
    {"BeNegInanimate", "(S (NP (N)) (VPI (BE \"BE-Neg\")))", "(S (NP (N)) (VPI (BE \"na-\" :ADJ)))"},
    {"BeOtherText", "(S (NP (N)) (VPI (BE \"de-aru\")))", "(S (NP (N)) (VPI (BE \"de-aru\")))"},
    {"CopulaNotOnTheLeftEdge", "(S (NP (N)) (VPI (ADV) (BE \"BE\")))", "(S (NP (N)) (VPI (ADV) (BE \"BE\")))"},
    {"NoSubject", "(S (VPI (BE \"BE\")))", "(S (VPI (BE \"BE\")))"},

    // Dropped "for".
    {"LoneForIsDropped", "(S (NCOMP (PREP w=for)))", "(S (NCOMP))"},
    {"ForWithAnObjectStays", "(S (NCOMP (PREP w=for) (ADV)))", "(S (NCOMP (PREP) (ADV)))"},
    {"OtherPrepositionStays", "(S (NCOMP (PREP w=to)))", "(S (NCOMP (PREP)))"},

    // Verb-phrase negation.
    {"NegativeInTheVerbPhrase", "(S (VPI (NEG-DET) (VT01)))", "(S (VPI (NEG-DET) (VT01)) (NEG))"},
    {"NegativeInsideAnInnerVerbPhrase", "(S (VPI (VP (NEG-DET)) (VT01)))", "(S (VPI (VP (NEG-DET)) (VT01)))"},
    {"NoVerbOnTheRightEdge", "(S (VPI (NEG-DET) (ADV)))", "(S (VPI (NEG-DET) (ADV)))"},

    // Clause negation.
    {"NegativeSubjectBeforePast", "(S (NP (NEG-DET) (N)) (VT01 w=x2))",
     "(S (NP (NEG-DET) (N)) (VT01) (Tns (NEG) (Past)))"},
    {"TenseSecondToLast", "(S (NP (NEG-PRN)) (Present) (ADV))", "(S (NP (NEG-PRN)) (NEG) (Present) (ADV))"},
    {"NegativeInsideAVerbPhraseIsNotTheClauses", "(S (NP (N)) (VP (NEG-ADV)) (Present))",
     "(S (NP (N)) (VP (NEG-ADV)) (Present))"},

    // "only".
    {"OnlyAddsTheCopulaAfterTense", "(S (NP (ADVONLY) (N)) (VT01 w=x1))",
     "(S (NP (ADVONLY) (N)) (VT01) (Tns (Present)) (_ \"dakede-aru\"))"},
    {"OnlyInAnInnerClauseIsNotTheClauses", "(S (S0 (ADVONLY)) (Tns (Present)))",
     "(S (S0 (ADVONLY)) (Tns (Present)))"},

    // "ga" in subordinate clauses.
    {"SubordinateSubjectTakesGa", "(S (RC1 (NP' (N) (Nom)) (ADV)))", "(S (RC1 (NP' (N) (Nom \"ga\")) (ADV)))"},
    {"Q1OpensNoRegion", "(S (Q1 (NP' (N) (Nom)) (ADV)))", "(S (Q1 (NP' (N) (Nom)) (ADV)))"},
    {"MainSubjectIsNotSubordinate", "(S (NP' (N) (Nom)) (ADV))", "(S (NP' (N) (Nom)) (ADV))"},

    // "ha" by the topic patterns.
    {"TopicNounNounCopula", "(S (NP' (N) (Nom)) (NP' (N)) (BE))", "(S (NP' (N) (Nom \"ha\")) (NP' (N)) (BE))"},
    {"TopicNounAdjectiveCopula", "(S (NP' (N) (Nom)) (ADJP' (ADJ)) (BE))",
     "(S (NP' (N) (Nom \"ha\")) (ADJP' (ADJ)) (BE))"},
    {"TopicWithAdverbAndNoun", "(S (NP' (N) (Nom)) (ADVP' (ADV)) (NP' (N)) (BE))",
     "(S (NP' (N) (Nom \"ha\")) (ADVP' (ADV)) (NP' (N)) (BE))"},
    {"TopicWithAdverbAndAdjective", "(S (NP' (N) (Nom)) (ADVP' (ADV)) (ADJP' (ADJ)) (BE))",
     "(S (NP' (N) (Nom \"ha\")) (ADVP' (ADV)) (ADJP' (ADJ)) (BE))"},
    {"PrimedCopulaIsNoTopicPattern", "(S (NP' (N) (Nom)) (NP' (N)) (BE'))", "(S (NP' (N) (Nom)) (NP' (N)) (BE'))"},

    // "ha" and "ga" for remaining subjects.
    {"PossessiveDeterminerTakesHa", "(S (NP (NPPOS1) (N)) (Nom) (VT01))", "(S (NP (NPPOS1) (N)) (Nom \"ha\") (VT01))"},
    {"PlainArticleTakesGa", "(S (NP (ART w=xx0) (N)) (Nom) (VT01))", "(S (NP (ART) (N)) (Nom \"ga\") (VT01))"},
    {"MarkedArticleLooksAtTheNoun", "(S (NP (ART w=xx1) (N w=000000000001000)) (Nom) (VT01))",
     "(S (NP (ART) (N)) (Nom \"ha\") (VT01))"},
    {"MarkedArticlePlainNoun", "(S (NP (ART w=xx1) (N w=000000000000000)) (Nom) (VT01))",
     "(S (NP (ART) (N)) (Nom \"ga\") (VT01))"},
    {"PronounTakesHa", "(S (NP (PRN)) (Nom) (VT01))", "(S (NP (PRN)) (Nom \"ha\") (VT01))"},
    {"DeepestNounPhraseDecides", "(S (NP (ART w=xx0) (NP (Z_the) (N))) (Nom) (VT01))",
     "(S (NP (ART) (NP (Z_the) (N))) (Nom \"ha\") (VT01))"},
    {"PrepositionalPhraseEndsTheWalk", "(S (NP (PP (NPPOS1)) (N)) (Nom) (VT01))",
     "(S (NP (PP (NPPOS1)) (N)) (Nom \"ga\") (VT01))"},
    {"ParticleIsNeverOverwritten", "(S (NP (PRN)) (Nom \"mo\") (VT01))", "(S (NP (PRN)) (Nom \"mo\") (VT01))"},
};

INSTANTIATE_TEST_SUITE_P(Scenarios, TreeFixupsTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FixupCase>& info) { return info.param.name; });

TEST(TreeFixups, NodesMadeHereAreBlank) {
    TreeText text;
    auto tree = text.Build("(S (NP (N :N)) (VT01 w=x2))");
    ApplyTreeFixups(tree.get(), TestCodeHolds);
    // The noun phrase was replaced by a level holding its copy and the particle, so the particle
    // is the last child of the sentence's first child.
    const ParseTreeNode* particle = tree->child->LastChild();
    // The word x2 makes the clause past, which puts a Tns node with a Past child at the end; all
    // three new nodes are checked.
    const ParseTreeNode* tense = tree->LastChild();
    for (const ParseTreeNode* node : {particle, tense, static_cast<const ParseTreeNode*>(tense->child)}) {
        EXPECT_EQ(node->labelFlags, 0);
        // A new node stands for no stretch of the source sentence, and 0xFFFF in both fields says
        // so.
        EXPECT_EQ(node->sourceStart, 0xFFFF);
        EXPECT_EQ(node->sourceEnd, 0xFFFF);
        // The cast compares sixteen bits, so a signed field holding -1 passes as 0xFFFF.
        EXPECT_EQ(static_cast<std::uint16_t>(node->outputStart), 0xFFFF);
        EXPECT_EQ(node->sense, nullptr);
    }
}

TEST(TreeFixups, PredicatesOnLabels) {
    TreeText text;
    struct Case {
        const char* tree;
        bool verbLike;
    } cases[] = {{"(VT01)", true},   {"(VI01)", true},  {"(AUX)", true}, {"(BE)", true},
                 {"(VP)", false},    {"(N)", false},    {"(#15000)", false}};
    for (const Case& c : cases) EXPECT_EQ(IsVerbLike(text.Build(c.tree).get()), c.verbLike) << c.tree;

    // The search goes down through nested noun phrases.
    EXPECT_TRUE(ContainsNegative(text.Build("(NP (N) (NP (NEG-DET)))").get()));
    // The search starts at S0 itself here and does not enter it, since a negative in an inner
    // clause belongs to that clause. The tree is a temporary that lives until the end of the
    // statement, so the child pointer stays valid during the call.
    EXPECT_FALSE(ContainsNegative(text.Build("(NP (S0 (NEG-DET)))").get()->child));
    // After stepping past the inner clause the search goes on to the siblings behind it, where it
    // finds NEG-LOC.
    EXPECT_TRUE(ContainsNegative(text.Build("(NP (S0 (NEG-DET)) (NEG-LOC))").get()->child));
    // A verb phrase is searched for "only", while the relative clause in the next check is not.
    EXPECT_TRUE(ContainsAdvOnly(text.Build("(NP (VP (ADVONLY)))").get()->child));
    EXPECT_FALSE(ContainsAdvOnly(text.Build("(NP (RC1 (ADVONLY)))").get()->child));
    // Null stands for an empty list of children and contains nothing.
    EXPECT_FALSE(ContainsNegative(nullptr));
}

// The changed flag belongs to each call: sentences translated side by side
// never see each other's edits.
TEST(TreeFixups, ParallelRunsKeepTheirOwnChangedFlag) {
    // Shared by the four threads, so it must be atomic for the increments not to race.
    std::atomic<int> wrong{0};
    auto work = [&wrong](bool editing) {
        // Each thread has its own builder and its own trees, so the fix-ups are the one thing that
        // could carry state between them.
        TreeText text;
        for (int i = 0; i < 200; ++i) {
            // The first tree gains an object particle. The second has neither a noun form nor a
            // verb, so no fix-up applies and the flag must stay false.
            auto tree = text.Build(editing ? "(S (NP (N :N)) (VT01))" : "(S (NP (N)) (ADV))");
            if (ApplyTreeFixups(tree.get(), TestCodeHolds) != editing) ++wrong;
        }
    };
    std::vector<std::thread> threads;
    // Threads 0 and 2 edit while 1 and 3 do not. With a flag shared between calls, a thread that
    // changes nothing could see true, or an editing one could find its flag reset.
    for (int t = 0; t < 4; ++t) threads.emplace_back(work, t % 2 == 0);
    // Joining comes before the count is read, and it keeps the locals that the threads refer to
    // alive until they are done.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace pennaro
