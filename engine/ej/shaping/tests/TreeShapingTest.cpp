// Pseudo nodes, placeholders and templates, '@' nodes, head semantics and
// the gap fillers, over hand-built trees and the fixture grammar.
#include <gtest/gtest.h>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/features/CoreDiagnostics.h"
#include "engine/ej/shaping/TreeShaping.h"
#include "engine/ej/shaping/tests/ShapingFixture.h"

namespace pennaro::testing {
namespace {

struct TreeCase {
    const char* name;
    const char* input;
    const char* expected;
};

// ShapeTree works in place, so the text has to be taken before the tree is released. The string is
// a copy and outlives the nodes.
std::string Shaped(const char* input) {
    ParseTreeNode* root = ParseTree(input);
    EXPECT_TRUE(ShapeTree(root, FixtureGrammar()));
    std::string text = TreeText(root);
    ParseTreeNode::ReleaseTree(root);
    return text;
}

// Runs the gap fillers without shaping first. Inputs therefore carry their gaps already, written
// with the "+" that shaping would have given them.
std::string Filled(const char* input) {
    ParseTreeNode* root = ParseTree(input);
    EXPECT_TRUE(FillGaps(root, FixtureGrammar()));
    std::string text = TreeText(root);
    ParseTreeNode::ReleaseTree(root);
    return text;
}

using ShapeTreeTest = NodeLeakGuard;

// In the GONE case rule 4 wants children 1 and 2 inside QCOMP', but the node has only ADJ, so
// GONE+ takes the second place. In the S#7 case VP#1 gets its <e>+ first, and the parent's rule
// then wraps NP in S1+.
TEST_F(ShapeTreeTest, PlaceholdersAndTemplates) {
    const TreeCase cases[] = {
        {"empty element after the second child", "VP#1[AUX VP]", "VP[AUX VP <e>+]"},
        {"empty element before the first child", "VP#12[VT01 NP]", "VP[<t>+ VT01 NP]"},
        {"nested template nodes, the primed one primed", "ADJP#4[ADJ ADV]", "ADJP[NCOMP+[QCOMP'+[ADJ ADV]]]"},
        {"GONE stands in for a missing child", "ADJP#4[ADJ]", "ADJP[NCOMP+[QCOMP'+[ADJ GONE+]]]"},
        {"children are shaped before their parent", "S#7[VP#1[AUX VP=iku] NP]", "S[VP[AUX VP=iku <e>+] S1+[NP]]"},
        {"template node after the first child", "RC1#9[NP=hon S0]", "RC1[RCOMP+[NP=hon] S0 <e>+]"},
        {"nodes without a rule stay", "S[NP[N] VP[VT01 NP]]", "S[NP[N] VP[VT01 NP]]"},
        {"a leaf stays even with a rule", "S[VP#1]", "S[VP]"},
        {"'@' nodes give way to their children", "S[@SMALLS[NP @SMALLS[VP]] NP @SMALLS]", "S[NP VP NP]"},
    };
    for (const auto& c : cases) EXPECT_EQ(Shaped(c.input), c.expected) << c.name;
}

TEST_F(ShapeTreeTest, InsertedNominalNodesTakeTheHeadOfTheirFirstNominalChildWithOne) {
    // Four nodes under S, each for one rule: the first chooses among three children, the second
    // takes its head through a nested NP+, the third isn't inserted, and the fourth has a child
    // without the head flag.
    ParseTreeNode* root = ParseTree("S[NP+[ADJ N NP] NP+[NP+[N]] NP[N] NP+[N]]");
    ParseTreeNode* first = root->child;
    // ADJ is not nominal; N lacks the head flag; NP has it.
    first->child->heads[0].flags = 0x02;
    first->child->heads[0].AddCode(3);
    first->child->next->heads[0].AddCode(4);
    ParseTreeNode* np = first->child->next->next;
    // 0x06 contains the head bit 0x02 and one more. With a code and a name set as well, the
    // comparison after shaping is against a head that has more than its code filled in.
    np->heads[0].flags = 0x06;
    np->heads[0].AddCode(5);
    np->heads[0].SetName(0, "thing");
    // Through an inserted nominal node in between.
    ParseTreeNode* outer = first->next;
    // Code 7 has to climb two levels, from N to the inner NP+ and from there to the outer one, so
    // the inner node must have its head before the outer one looks for it.
    outer->child->child->heads[0].flags = 0x02;
    outer->child->child->heads[0].AddCode(7);
    // Not inserted: keeps its own.
    ParseTreeNode* plain = outer->next;
    plain->child->heads[0].flags = 0x02;
    plain->child->heads[0].AddCode(8);
    // Head flag clear: nothing to take.
    ParseTreeNode* without = plain->next;
    // Code 9 without flag 0x02 shows that having a code isn't enough for a head to be taken over.
    without->child->heads[0].AddCode(9);

    // No node here has a rule or an '@' label, so shaping leaves the structure alone and the
    // pointers taken above still lead to the same nodes.
    ShapeTree(root, FixtureGrammar());
    EXPECT_EQ(first->heads[0], np->heads[0]);
    EXPECT_EQ(outer->child->heads[0].codes[0], 7);
    EXPECT_EQ(outer->heads[0].codes[0], 7);
    EXPECT_TRUE(plain->heads[0].IsEmpty());
    EXPECT_TRUE(without->heads[0].IsEmpty());
    ParseTreeNode::ReleaseTree(root);
}

using RemovePseudoNodesTest = NodeLeakGuard;

TEST_F(RemovePseudoNodesTest, PseudoNodesGiveWayToTheirChildren) {
    // GLOM marks the nodes that become pseudo nodes.
    ParseTreeNode* root = ParseTree("S[GLOM[NP GLOM[VP GLOM]] ADV GLOM[GLOM[N]] PP[GLOM[PREP]]]");
    // The relabelling happens after parsing because Reader accepts only labels that
    // CategoryCodeOfName knows. The order in which the stack yields nodes doesn't matter, as only
    // labels change.
    std::vector<ParseTreeNode*> pending{root};
    while (!pending.empty()) {
        ParseTreeNode* node = pending.back();
        pending.pop_back();
        if (node->label == CategoryCodeOfName("GLOM")) node->label = ParseTreeNode::kPseudoCategory + 3;
        for (ParseTreeNode* child = node->child; child != nullptr; child = child->next) pending.push_back(child);
    }
    // The tree covers a pseudo node inside another, one without children, which vanishes, a chain
    // of two that collapses to N, and one that is the only child of a node that stays.
    RemovePseudoNodes(root);
    EXPECT_EQ(TreeText(root), "S[NP VP ADV N PP[PREP]]");
    ParseTreeNode::ReleaseTree(root);
}

using FillGapsTest = NodeLeakGuard;

TEST_F(FillGapsTest, Fillers) {
    // For <e>, the phrase just before the clause moves into the gap and RCOMP+ or QCOMP+ takes its
    // old place. In the nested case the inner NP=b fills the gap and NP=a stays where it is. The
    // <t4> and <t3> fillers move without leaving a node behind. Where the phrase is missing or the
    // clause isn't second the tree stays as it was, yet Filled still expects FillGaps to return
    // true.
    const TreeCase cases[] = {
        {"relative clause", "RC1#2[NP=hon S0[NP=kare VP[VT01 <e>+]]]", "RC1[RCOMP+ S0[NP=kare VP[VT01 NP=hon]]]"},
        {"question clause", "Q1#11[NP=nani S0[NP VP[VT01 <e>+]]]", "Q1[QCOMP+ S0[NP VP[VT01 NP=nani]]]"},
        {"the nearest clause fills", "RC1[NP=a S0[VP[VT01 RC1[NP=b S0[VP[VT01 <e>+]]]]]]",
         "RC1[NP=a S0[VP[VT01 RC1[RCOMP+ S0[VP[VT01 NP=b]]]]]]"},
        {"every <e> in turn", "S[RC1[NP=a S0[VP[VT01 <e>+]]] RC1[NP=b S0[VP[VT01 <e>+]]]]",
         "S[RC1[RCOMP+ S0[VP[VT01 NP=a]]] RC1[RCOMP+ S0[VP[VT01 NP=b]]]]"},
        {"<e> without a phrase before the clause", "RC1[ADV S0[VP[VT01 <e>+]]]", "RC1[ADV S0[VP[VT01 <e>+]]]"},
        {"<e> with the clause not second", "RC1[NP ADV S0[VP[VT01 <e>+]]]", "RC1[NP ADV S0[VP[VT01 <e>+]]]"},
        {"<t4> from an inserted S1 after an ancestor", "S[VP[VT01 <t4>+] S1+[NP]]", "S[VP[VT01 S1+[NP]]]"},
        {"<t4> and an S1 that is not inserted", "S[VP[VT01 <t4>+] S1[NP]]", "S[VP[VT01 <t4>+] S1[NP]]"},
        {"<t2> from a primed comparative inside an inserted child", "ADJP#5[ADJ <t2>+ NCOMP+[CL_than1'[S0]]]",
         "ADJP[ADJ CL_than1'[S0] NCOMP+]"},
        {"<t3> from an auxiliary", "VP#6[<t3>+ VT01 AUX]", "VP[AUX VT01]"},
        {"inserted nodes are searched from the node above", "VP#6[NCOMP+[<t3>+] AUX]", "VP[NCOMP+[AUX]]"},
    };
    for (const auto& c : cases) EXPECT_EQ(Filled(c.input), c.expected) << c.name;
}

TEST_F(FillGapsTest, GapWithoutFillerStaysAndIsReported) {
    const struct {
        const char* input;
        const char* longText;
        const char* shortText;
    } cases[] = {
        {"ADJP#5[ADJ <t2>+]", "nothing to fill <t2> (grammar line 18)", "<t2>, 18"},
        // Only a primed comparative clause fills "<t2>".
        {"ADJP#5[ADJ <t2>+ CL_than1[S0]]", "nothing to fill <t2> (grammar line 18)", "<t2>, 18"},
        // A comparative clause cannot move into a gap inside itself.
        {"ADJP#5[ADJ CL_than1'+[S0 <t2>+]]", "nothing to fill <t2> (grammar line 18)", "<t2>, 18"},
        // Auxiliaries below a node that is not inserted are out of reach.
        {"VP#6[VP[AUX VT01] <t3>+]", "nothing to fill <t3> (grammar line 19)", "<t3>, 19"},
    };
    for (const auto& c : cases) {
        // Overwrites the diagnostic of the case before. The first three cases expect the same
        // text, so a leftover message would hide a missing report.
        RecordCoreDiagnostic("", "");
        // The expected text is the input parsed and written back, which drops the rule number on
        // both sides. The unique_ptr releases this second tree, so the guard's count still comes
        // out even.
        EXPECT_EQ(Filled(c.input), TreeText(std::unique_ptr<ParseTreeNode, void (*)(ParseTreeNode*)>(
                                                ParseTree(c.input), ParseTreeNode::ReleaseTree)
                                                .get()));
        EXPECT_EQ(LastCoreDiagnostic(), c.longText) << c.input;
        EXPECT_EQ(LastShortCoreDiagnostic(), c.shortText) << c.input;
    }
}

// Runs both stages in their required order. Rule 3 puts <e>+ after VT01=yomu, and only then is
// there a gap for NP=hon to move into; before shaping the tree holds none.
TEST_F(FillGapsTest, ShapedRelativeClauseIsFilled) {
    ParseTreeNode* root = ParseTree("RC1#2[NP=hon S0[NP=kare VP#3[VT01=yomu]]]");
    ShapeTree(root, FixtureGrammar());
    FillGaps(root, FixtureGrammar());
    EXPECT_EQ(TreeText(root), "RC1[RCOMP+ S0[NP=kare VP[VT01=yomu NP=hon]]]");
    ParseTreeNode::ReleaseTree(root);
}

}  // namespace
}  // namespace pennaro::testing
