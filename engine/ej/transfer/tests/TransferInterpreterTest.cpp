/*
 * Runs small rule sets over small trees written as text and compares the tree that comes out, also
 * as text. Most tests go through RunCases or RunRules. Those that need the root pointer, a
 * hand-made node or a record the notation does not set call ApplyTransferRules themselves and
 * release the tree at the end. Tables that the rule language cannot express are made by compiling
 * a near rule and patching one item or the table data. Marks are the usual evidence of a match:
 * mark n sets the bit 0x8000 >> (n - 1), printed in hex after a star.
 */
#include "engine/ej/transfer/TransferInterpreter.h"

#include <gtest/gtest.h>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/features/CoreDiagnostics.h"
#include "engine/ej/transfer/tests/TransferTestSupport.h"

namespace pennaro {
namespace {

using namespace transfer_test_support;
using transfer_test_tree::Cp932;

// what names the case in a failure message. rules is the source to compile, and tree and expected
// use the same notation for the tree before and after.
struct RuleCase {
    const char* what;
    const char* rules;
    const char* tree;
    const char* expected;
};

// Compiles each case by itself, so rules and keys of one case cannot touch another. A failed case
// does not stop the ones after it.
void RunCases(std::initializer_list<RuleCase> cases) {
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto tables = CompileRules(c.rules);
        EXPECT_EQ(RunRules(*tables, c.tree).tree, c.expected);
    }
}

// Each rule marks the nodes that pass, so *8000 in the result shows exactly where a test held. A
// plain label also takes its primed level: "NP" marks NP'. GONE is passed over when children are
// counted or the first or last place is sought, so VP[N GONE N] has two children. "japanese *"
// accepts a node without text, while "japanese h*" does not. Word slots are printed with their
// bars once a node has any, which explains the added "||".
TEST(TransferTests, EachTestKind) {
    RunCases({
        {"label", "rule\n at label NP ; mark 1\n", "S[NP VP NP']", "S[NP*8000 VP NP'*8000]"},
        {"label prefix", "rule\n at label V* ; mark 1\n", "S[NP VP VT01]",
         "S[NP VP*8000 VT01*8000]"},
        {"label suffix", "rule\n at label *P ; mark 1\n", "S[NP VP VT01]",
         "S[NP*8000 VP*8000 VT01]"},
        {"the empty name", "rule\n at label * ; japanese x ; mark 1\n", "S[-=x NP=y]",
         "S[-=x*8000 NP=y]"},
        {"word slot by position", "rule\n at slot 0 1&&C ; mark 1\n",
         "S[NP%1abP VP%1xyS N%1abX ADJ%1a]",
         "S[NP%1abP||*8000 VP%1xyS||*8000 N%1abX|| ADJ%1a||]"},
        {"word slot list", "rule\n at slot 1 \"go,come-run\" ; mark 1\n",
         "S[NP%|come VP%|walk N%|run]", "S[NP%|come|*8000 VP%|walk| N%|run|*8000]"},
        {"word slot list negated", "rule\n at slot 1 \"-go come\" ; mark 1\n",
         "S[NP%|come VP%|walk]", "S[NP%|come| VP%|walk|*8000]"},
        {"form", "rule\n at form VCk ; mark 1\n", "S[VI01/VCk VI01/VV]", "S[VI01/VCk*8000 VI01/VV]"},
        {"form suffix", "rule\n at form *na ; mark 1\n", "S[ADJ/NAna ADJ/NAno]",
         "S[ADJ/NAna*8000 ADJ/NAno]"},
        {"ancestors", "rule\n at ancestors \"VP S\" ; mark 1\n", "S[VP[VT01 NP] NP]",
         "S[VP[VT01*8000 NP*8000] NP]"},
        {"ancestors pass a primed level of the same label",
         "rule\n at ancestors S ; mark 1\n", "S[NP'[NP] VP'[NP]]",
         "S[NP'*8000[NP*8000] VP'*8000[NP]]"},
        {"ancestors with a prefix", "rule\n at ancestors \"V*\" ; mark 1\n", "S[VP[NP]]",
         "S[VP[NP*8000]]"},
        {"japanese", "rule\n at japanese hon ; mark 1\n", "S[N=hon N=honya N]",
         "S[N=hon*8000 N=honya N]"},
        {"japanese star passes a node without text", "rule\n at label N ; japanese * ; mark 1\n",
         "S[N=hon N]", "S[N=hon*8000 N*8000]"},
        {"japanese prefix fails a node without text",
         "rule\n at label N ; japanese h* ; mark 1\n", "S[N=hon N]", "S[N=hon*8000 N]"},
        {"japanese suffix by characters", "rule\n at japanese *本 ; mark 1\n",
         "S[N=絵本 N=x本 N=本x]", "S[N=絵本*8000 N=x本*8000 N=本x]"},
        {"entry word", "rule\n at entry can ; mark 1\n", "S[AUX$can VP$run NP]",
         "S[AUX*8000 VP NP]"},
        {"group word", "rule\n at group take ; mark 1\n", "S[VI01$took>take VI01$take VI01$Take N]",
         "S[VI01*8000 VI01*8000 VI01 N]"},
        {"group word without case", "rule\n at group-nocase take ; mark 1\n",
         "S[VI01$took>take VI01$Take N]", "S[VI01*8000 VI01*8000 N]"},
        {"semantic code through is-a", "rule\n at sem animate ; mark 1\n",
         "S[N~human N~plant N]", "S[N*8000 N N]"},
        {"semantic code negated", "rule\n at label N ; sem -animate ; mark 1\n",
         "S[N~human N~plant N]", "S[N N*8000 N*8000]"},
        {"first-in", "rule\n at first-in VP ; mark 1\n", "VP[GONE NP[ADJ N]]",
         "VP[GONE*8000 NP*8000[ADJ*8000 N]]"},
        {"first-in primed", "rule\n at label N ; first-in NP' ; mark 1\n",
         "S[NP'[N N] NP[N]]", "S[NP'[N*8000 N] NP[N]]"},
        {"first-in to the top", "rule\n at first-in \"\" ; mark 1\n", "S[NP[N] VP]",
         "S*8000[NP*8000[N*8000] VP]"},
        {"last-in", "rule\n at last-in VP ; mark 1\n", "VP[NP[ADJ N] GONE]",
         "VP[NP[ADJ N] GONE*8000]"},
        {"last-in to the top", "rule\n at last-in \"\" ; mark 1\n", "S[NP VP[N]]",
         "S*8000[NP VP*8000[N*8000]]"},
        {"children exactly", "rule\n at children 2 ; mark 1\n", "S[NP[N N] VP[N GONE N]]",
         "S*8000[NP*8000[N N] VP*8000[N GONE N]]"},
        {"children at least", "rule\n at label NP ; children 2+ ; mark 1\n",
         "S[NP[N] NP[N N] NP[N N N]]", "S[NP[N] NP*8000[N N] NP*8000[N N N]]"},
        {"children at most", "rule\n at label NP ; children 2- ; mark 1\n",
         "S[NP[N] NP[N N] NP[N N N]]", "S[NP*8000[N] NP*8000[N N] NP[N N N]]"},
        {"children: GONE leaves do not count", "rule\n at label NP ; children 0 ; mark 1\n",
         "S[NP[GONE ADJ[GONE]] NP[N]]", "S[NP*8000[GONE ADJ[GONE]] NP[N]]"},
        {"opens and closes find the same node",
         "rule\n at opens NP ; closes ; found mark 1\n", "S[NP[N] NP[ADJ N]]",
         "S[NP*8000[N] NP[ADJ N]]"},
        {"closes finds the first opened node that closes",
         "rule\n at opens * ; closes ; found mark 1\n", "S[NP[N]]", "S*8000[NP*8000[N]]"},
        {"japanese-like", "rule\n at japanese-like k?\\*x* ; mark 1\n",
         "S[N=ka*x N=ka*xyz N=kaax N=k本*x N]",
         "S[N=ka*x*8000 N=ka*xyz*8000 N=kaax N=k本*x*8000 N]"},
        {"holds on a record", "rule\n at holds 0 \"human -animal\" ; mark 1\n",
         "S[N~human N~animal N~human+plant]", "S[N*8000 N N*8000]"},
    });
}

// "holds 2" must look at record 2 and no other. The same code goes into record 2 of the first N
// and record 1 of the second, so only the first may be marked.
TEST(TransferTests, SemanticRecordsOneAndTwo) {
    auto tables = CompileRules("rule\n at holds 2 animate ; mark 1\n");
    ParseTreeNode* root = transfer_test_tree::ParseTree("S[N N]");
    // The index into heads is the record number that the rule names after "holds".
    root->child->heads[2].AddCode(std::uint16_t(SemanticAtomCode("human")));
    root->child->next->heads[1].AddCode(std::uint16_t(SemanticAtomCode("human")));
    // The rule asks for animate and the node has human, so the match needs the is-a relations
    // passed as the last argument.
    ApplyTransferRules(root, *tables, {}, false, &Relations());
    EXPECT_EQ(transfer_test_tree::TreeText(root), "S[N*8000 N]");
    // The tree belongs to the test here, as it was parsed by hand and not inside RunRules.
    ParseTreeNode::ReleaseTree(root);
}

// 5SKIP nodes are invisible to an element unless it says enter-skips. In the second case that word
// makes 5SKIP a candidate. It is not a VP, and "next" allows no gap, so the rule fails where it
// would have matched without the word.
TEST(TransferTests, EnterSkips) {
    RunCases({
        {"a 5SKIP node is passed over", "rule\n at label NP\n next label VP ; mark 1\n",
         "S[NP 5SKIP[N] VP]", "S[NP 5SKIP[N] VP*8000]"},
        {"entered, it stops a match without gap",
         "rule\n at label NP\n next label VP ; enter-skips ; mark 1\n", "S[NP 5SKIP VP]",
         "S[NP 5SKIP VP]"},
        {"entered, it can match", "rule\n at label NP\n next label 5SKIP ; enter-skips ; mark 1\n",
         "S[NP 5SKIP VP]", "S[NP 5SKIP*8000 VP]"},
        {"GONE, CLOSEQ and OPENQ are always passed over",
         "rule\n at label NP\n next label VP ; mark 1\n", "S[NP GONE OPENQ CLOSEQ VP]",
         "S[NP GONE OPENQ CLOSEQ VP*8000]"},
    });
}

// Kinds the rule language does not write: the same rule with an item's kind
// changed.
TEST(TransferTests, KindsWithoutWords) {
    // The items of the single element are the label test at 0, the text test at 1 and the mark at
    // 2. The text test passes both with and without text, so in the unpatched rule both N are
    // marked, and a changed result comes from the changed kind.
    auto base = CompileRules("rule\n at label N ; japanese * ; mark 1\n");
    const uint32_t test = ItemIndex(*base, 0, 0, 1);
    const uint32_t action = ItemIndex(*base, 0, 0, 2);
    struct KindCase {
        uint32_t item;
        uint8_t kind;
        const char* expected;
    };
    // A test kind that holds leaves both nodes marked, and one that fails leaves both bare. For
    // actions, a result of *8000 means that the kind still sets the mark written in the item's
    // text.
    const KindCase cases[] = {
        {test, 18, "S[N=x*8000 N*8000]"},  // as ancestors: "*" any parent
        {test, 20, "S[N=x*8000 N*8000]"},  // always
        {test, 21, "S[N=x*8000 N*8000]"},
        {test, 53, "S[N=x*8000 N*8000]"},
        {test, 28, "S[N=x N]"},  // no sense: the group-word test fails
        {test, 99, "S[N=x N]"},  // unknown: never
        {action, 15, "S[N=x*8000 N*8000]"},
        {action, 17, "S[N=x*8000 N*8000]"},
        {action, 18, "S[N=x*8000 N*8000]"},
        {action, 24, "S[N=x*8000 N*8000]"},
        {action, 25, "S[N=x*8000 N*8000]"},
        {action, 26, "S[N=x*8000 N*8000]"},
        {action, 28, "S[N=x*8000 N*8000]"},
        {action, 53, "S[N=x*8000 N*8000]"},
        {action, 21, "S[N=x N]"},  // paste without insertion: nothing
        {action, 99, "S[N=x N]"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(int(c.kind));
        auto tables = WithItem(*base, c.item, [&](PatternItem& item, std::string&) {
            // Bits 8 to 15 of flags hold the kind. Only they are cleared, so the item stays a test
            // or an action with its selector and offset as before. Kind 18, for example, is
            // written as 0x1200.
            item.flags = (item.flags & ~0xFF00u) | uint32_t(c.kind) << 8;
        });
        EXPECT_EQ(RunRules(*tables, "S[N=x N]").tree, c.expected);
    }
}

// "replace-ending su si" turns 愛su into 愛si, but 勉強, which lacks the ending, gets si appended.
// "rewrite" needs the whole text to fit: *-? splits abc-d into abc and d and leaves abc alone.
// "set-slot 0 X2Z9" changes abc to a2c, as a digit replaces the character at its own place, and
// the 9 falls past the end. "mark 6" and "mark 2" add up to 0400 + 4000 = 4400.
TEST(TransferActions, EachActionKind) {
    RunCases({
        {"relabel", "rule\n at label NP ; relabel VP\n", "S[NP[N]]", "S[VP[N]]"},
        {"relabel GONE leaves one childless node in place",
         "rule\n at label NP ; relabel GONE\n", "S[ADJ NP'/N=hon%abc[N ADJ] VP]",
         "S[ADJ GONE VP]"},
        {"set-slot", "rule\n at label N ; set-slot 0 X2Z9\n", "S[N%abc N%a N]",
         "S[N%a2c|| N%a|| N]"},
        {"set-form", "rule\n at label N ; set-form VCk\n", "S[N/VV]", "S[N/VCk]"},
        {"replace-ending", "rule\n at form VCr ; replace-ending r reru\n", "S[VI01/VCr=取r]",
         "S[VI01/VCr=取reru]"},
        {"replace-ending after a stem in kanji",
         "rule\n at form Vsu ; replace-ending su si\n", "S[VI01/Vsu=勉強 VI01/Vsu=愛su]",
         "S[VI01/Vsu=勉強si VI01/Vsu=愛si]"},
        {"set-japanese", "rule\n at label N ; set-japanese 本\n", "S[N=x N]",
         "S[N=本 N=本]"},
        {"set-japanese grouping mark", "rule\n at label N ; set-japanese ∥\n", "S[N=x]",
         "S[N=∥]"},
        {"mark", "rule\n at label N ; mark 6 ; mark 2\n", "S[N]", "S[N*4400]"},
        {"replace-prefix", "rule\n at label N ; replace-prefix ka ga\n", "S[N=kaki N=taki]",
         "S[N=gaki N=taki]"},
        {"rewrite", "rule\n at label N ; rewrite *-? \\2:\\1\\\\\n",
         "S[N=abc-d N=abc]", "S[N=d:abc\\ N=abc]"},
        {"rewrite by characters", "rule\n at label N ; rewrite ?* \\1-\\2\n",
         "S[N=本屋]", "S[N=本-屋]"},
        {"conjugate through a chain", "rule\n at form VCk ; conjugate Cont+i>Polite+su\n",
         "S[VI01/VCk=書k]", "S[VI01/TensedV=書i-tei-masu]"},
        {"conjugate: each word in its own class", "rule\n at label VI01 ; conjugate Past\n",
         "S[VI01/VCk=書k VI01/VV=食be VI01/Vsu=勉強su]",
         "S[VI01/TensedV=書i-ta VI01/TensedV=食be-ta VI01/TensedV=勉強si-ta]"},
        {"conjugate sets the form features as marks", "rule\n at form ADJ ; conjugate Attributive\n",
         "S[ADJ/ADJ=高]", "S[ADJ/TensedV=高-i*4000]"},
    });
}

// The form N belongs to no conjugation class, so the action has no stem to work from. It must
// leave both text and form alone and report the word together with the chain.
TEST(TransferActions, ConjugateLeavesAWordWithoutAClassAndRecordsADiagnostic) {
    // Clears the last message, so that one left by an earlier test cannot satisfy the check below.
    RecordCoreDiagnostic("", "");
    auto tables = CompileRules("rule\n at label N ; conjugate Past\n");
    EXPECT_EQ(RunRules(*tables, "S[N/N=hon]").tree, "S[N/N=hon]");
    EXPECT_EQ(LastCoreDiagnostic(), "In synthesis, word hon cannot be conjugated through Past");
}

// EachActionKind writes the same mark under the default options. With showGloms at 0 the action
// does nothing, and the old text x stays instead of being emptied.
TEST(TransferActions, GroupingMarkNeedsGlomsShown) {
    auto tables = CompileRules("rule\n at label N ; set-japanese ∥\n");
    TransferOptionBlock options;
    options.showGloms = 0;
    EXPECT_EQ(RunRules(*tables, "S[N=x]", options).tree, "S[N=x]");
}

// EachActionKind shows that taki is left alone when ka is to be replaced. This test adds that the
// mismatch is also reported, in a long and a short wording.
TEST(TransferActions, ReplacePrefixThatDoesNotStandRecordsADiagnostic) {
    RecordCoreDiagnostic("", "");
    auto tables = CompileRules("rule\n at label N ; replace-prefix ka ga\n");
    EXPECT_EQ(RunRules(*tables, "S[N=taki]").tree, "S[N=taki]");
    EXPECT_EQ(LastCoreDiagnostic(), "In synthesis, word taki should start with ka but does not");
    // The short form holds only the word and the prefix that was expected.
    EXPECT_EQ(LastShortCoreDiagnostic(), "taki, ka");
}

// The compiler refuses an unknown label, so the name is patched into finished tables. The node
// then gets the empty name, printed as "-", and does not keep its old label.
TEST(TransferActions, RelabelWithANameOutsideTheListGivesTheEmptyName) {
    auto base = CompileRules("rule\n at label N ; relabel VP\n");
    auto tables = WithItem(*base, ItemIndex(*base, 0, 0, 1), [](PatternItem& item, std::string& texts) {
        // The new text starts where the pool ends now, so its offset must be taken before anything
        // is appended.
        item.text = uint32_t(texts.size());
        // The added '\0' ends the text inside the pool, as texts are read back as C strings.
        texts += std::string("NOSUCHLABEL") + '\0';
    });
    EXPECT_EQ(RunRules(*tables, "S[N]").tree, "S[-]");
}

// Both top-level nodes match. Each loses its text and children but stays where it is, so a
// caller's pointer to the root remains valid.
TEST(TransferActions, GoneOnTheRootResetsItInPlace) {
    auto tables = CompileRules("rule\n at label S ; relabel GONE\n");
    ParseTreeNode* root = transfer_test_tree::ParseTree("S=x[NP VP] S[N]");
    ParseTreeNode* before = root;
    ApplyTransferRules(root, *tables, {}, false);
    // Compares addresses: the root must be the same node with its fields reset, not a new node put
    // in its place.
    EXPECT_EQ(root, before);
    EXPECT_EQ(transfer_test_tree::TreeText(root), "GONE GONE");
    // The reset also reaches the positions: no source start, 0xFFFF, and no output start, -1.
    EXPECT_EQ(root->sourceStart, 0xFFFF);
    EXPECT_EQ(root->outputStart, -1);
    ParseTreeNode::ReleaseTree(root);
}

// A target that would leave the tree stops at the last node it can reach: "up 5" from N in
// S[NP[N]] ends at S. "nth" counts from 0, so "nth 1" is the second sibling. A target or an
// inserted node stays current for the actions after it: with "right 1 mark 1 ; mark 2" both marks
// fall on ADJ, 8000 + 4000 = c000. A node inserted without a relabel keeps the label <<BAD>>.
TEST(TransferActions, TargetsAndInsertions) {
    RunCases({
        {"up", "rule\n at label N ; up 1 mark 1\n", "S[NP[N]]", "S[NP*8000[N]]"},
        {"up stops at the top", "rule\n at label N ; up 5 mark 1\n", "S[NP[N]]",
         "S*8000[NP[N]]"},
        {"right and left", "rule\n at label N ; right 1 mark 1 ; left 2 mark 2\n",
         "S[ADJ N VP]", "S[ADJ*4000 N VP*8000]"},
        {"right stops at the end", "rule\n at label N ; right 9 mark 1\n", "S[ADJ N VP]",
         "S[ADJ N VP*8000]"},
        {"nth", "rule\n at label VP ; nth 1 mark 1\n", "S[ADJ N VP]", "S[ADJ N*8000 VP]"},
        {"insert-after", "rule\n at label N ; insert-after relabel Acc ; set-japanese wo\n",
         "S[NP[N] VP]", "S[NP[N Acc=wo] VP]"},
        {"insert-before", "rule\n at label VP ; insert-before set-japanese ga\n",
         "S[N VP[VI01]]", "S[N <<BAD>>=ga VP[VI01]]"},
        {"insert-before a first child", "rule\n at label VI01 ; insert-before set-japanese ga\n",
         "S[VP[VI01]]", "S[VP[<<BAD>>=ga VI01]]"},
        {"save and paste a copy", "rule\n at label NP ; save 1\n any label VP ; insert-after paste 1\n",
         "S[NP[N=hon] VP]", "S[NP[N=hon] VP NP[N=hon]]"},
        {"a target moved on the element's later actions",
         "rule\n at label N ; right 1 mark 1 ; mark 2\n", "S[N ADJ]", "S[N ADJ*c000]"},
    });
}

// This selector is set by patching the item. With it the offset is stored as a negative number: -2
// means place 2 counted from 0, which is VP in S[ADJ N VP].
TEST(TransferActions, SelectorFromTheFirstSiblingNegated) {
    auto base = CompileRules("rule\n at label VP ; nth 1 mark 1\n");
    auto tables = WithItem(*base, ItemIndex(*base, 0, 0, 1), [](PatternItem& item, std::string&) {
        item.flags = PatternItem::MakeFlags(true, item.Kind(), kSelectFromFirstNeg, -2);
    });
    EXPECT_EQ(RunRules(*tables, "S[ADJ N VP]").tree, "S[ADJ N VP*8000]");
}

// The new node becomes the first at the top level. ApplyTransferRules changes the caller's root to
// point at it, otherwise the text and the release below would start at S and miss NP.
TEST(TransferActions, InsertBeforeTheRootMovesTheRoot) {
    auto tables = CompileRules("rule\n at label S ; insert-before relabel NP\n");
    ParseTreeNode* root = transfer_test_tree::ParseTree("S[N]");
    ApplyTransferRules(root, *tables, {}, false);
    EXPECT_EQ(transfer_test_tree::TreeText(root), "NP S[N]");
    ParseTreeNode::ReleaseTree(root);
}

// The tree starts with neither hon, VCk nor ADJ, so by its first keys the second and third rules
// would be skipped. Rule 1 brings in hon and VCk, which lets rule 2 relabel N to ADJ, and that in
// turn lets rule 3 set the mark.
TEST(TransferActions, ActionsAddKeysForLaterRules) {
    auto tables = CompileRules(
        "rule\n at label N ; set-japanese hon ; set-form VCk\n"
        "rule\n at japanese hon ; form VCk ; relabel ADJ\n"
        "rule\n at label ADJ ; mark 1\n");
    EXPECT_EQ(RunRules(*tables, "S[N]").tree, "S[ADJ/VCk=hon*8000]");
}

TEST(TransferActions, GoneOfAnAncestorDropsTheBindingsInside) {
    // Element 1 lies inside the node element 0 empties: it carries no actions,
    // and the scan goes on after the emptied node.
    auto tables = CompileRules("rule\n at label N ; up 1 relabel GONE\n any label ADJ ; mark 1\n");
    // The "any" element had bound the ADJ inside NP. The outer ADJ stays unmarked, because no N is
    // left from which a new match could start.
    EXPECT_EQ(RunRules(*tables, "S[NP[N ADJ] ADJ]").tree, "S[GONE ADJ]");
}

// "next" takes the node that follows the previous element's node in reading order. It may be a
// leftmost descendant or lie outside the parent, but it is never inside the previous node, so
// NP[ADJ] ADJ marks the outer ADJ. "any" allows nodes in between. "clause" does too, but neither
// leaves the clause of the previous element nor enters one opened after it. "optional" may match
// no node or several in a row. Two elements share a node only through "same" or "share".
TEST(TransferGaps, GapModesAndAttachModes) {
    RunCases({
        {"next: the next node", "rule\n at label N\n next label ADJ ; mark 1\n",
         "S[N ADJ ADJ]", "S[N ADJ*8000 ADJ]"},
        {"next: a leftmost descendant of the next node",
         "rule\n at label N\n next label ADJ ; mark 1\n", "S[N NP[ADJ ADJ]]",
         "S[N NP[ADJ*8000 ADJ]]"},
        {"next: the next node of the parent", "rule\n at label N\n next label ADJ ; mark 1\n",
         "S[NP[N] ADJ]", "S[NP[N] ADJ*8000]"},
        {"next: never inside the previous element's node",
         "rule\n at label NP\n next label ADJ ; mark 1\n", "S[NP[ADJ] ADJ]",
         "S[NP[ADJ] ADJ*8000]"},
        {"next: no gap", "rule\n at label N\n next label ADJ ; mark 1\n", "S[N VP ADJ]",
         "S[N VP ADJ]"},
        {"any: the first later node", "rule\n at label N\n any label ADJ ; mark 1\n",
         "S[N VP[VI01 ADJ] ADJ]", "S[N VP[VI01 ADJ*8000] ADJ]"},
        {"clause: a later node in the clause",
         "rule\n at label N\n clause label ADJ ; mark 1\n", "S[NP[N] VP[VI01 ADJ]]",
         "S[NP[N] VP[VI01 ADJ*8000]]"},
        {"clause: not inside a clause opened after it",
         "rule\n at label N\n clause label ADJ ; mark 1\n", "S[NP[N] S0[ADJ] VP[ADJ]]",
         "S[NP[N] S0[ADJ] VP[ADJ*8000]]"},
        {"clause: not out of its own clause",
         "rule\n at label N\n clause label ADJ ; mark 1\n", "VP[S[N] ADJ]", "VP[S[N] ADJ]"},
        {"any: out of its own clause", "rule\n at label N\n any label ADJ ; mark 1\n",
         "VP[S[N] ADJ]", "VP[S[N] ADJ*8000]"},
        {"optional: skipped", "rule\n at label N\n optional label CMA\n next label ADJ ; mark 1\n",
         "S[N ADJ]", "S[N ADJ*8000]"},
        {"optional: repeated", "rule\n at label N\n optional label CMA\n next label ADJ ; mark 1\n",
         "S[N CMA CMA ADJ]", "S[N CMA CMA ADJ*8000]"},
        {"optional: something else in between",
         "rule\n at label N\n optional label CMA\n next label ADJ ; mark 1\n",
         "S[N CMA VP ADJ]", "S[N CMA VP ADJ]"},
        {"no same node without attach", "rule\n at label N\n next label N* ; mark 1\n",
         "S[N]", "S[N]"},
        {"same: the previous element's node", "rule\n at label N\n next same japanese x ; mark 1\n",
         "S[N=x ADJ=x]", "S[N=x*8000 ADJ=x]"},
        {"share: the next element at this node",
         "rule\n at label N\n next share label ADJ\n next japanese y ; mark 1\n",
         "S[N ADJ=y]", "S[N ADJ=y*8000]"},
        {"an element without same may not stay", "rule\n at label N\n next japanese x ; mark 1\n",
         "S[N=x ADJ=x]", "S[N=x ADJ=x*8000]"},
        {"a top-level node has nothing after it", "rule\n at label S\n any label N ; mark 1\n",
         "S[N]", "S[N]"},
    });
}

// Top-down, the outer NP is seen first and is emptied with all it holds. Bottom-up, the inner NP
// turns to GONE first. The outer NP then has no child that counts, so "children 1" fails and it
// stays.
TEST(TransferScan, BottomUpVisitsChildrenFirst) {
    const char* rule = " at label NP ; children 1 ; relabel GONE\n";
    auto topDown = CompileRules(std::string("rule\n") + rule);
    auto bottomUp = CompileRules(std::string("rule bottom-up\n") + rule);
    EXPECT_EQ(RunRules(*topDown, "S[NP[NP[N]]]").tree, "S[GONE]");
    EXPECT_EQ(RunRules(*bottomUp, "S[NP[NP[N]]]").tree, "S[NP[GONE]]");
}

// Only the starting node is chosen children first. The second element is still sought forward,
// from N out of its NP to the ADJ after it. The last N has no ADJ after it and is not a match.
TEST(TransferScan, BottomUpMatchesLongerRules) {
    auto tables = CompileRules("rule bottom-up\n at label N\n next label ADJ ; mark 1\n");
    EXPECT_EQ(RunRules(*tables, "S[NP[N] ADJ] N").tree, "S[NP[N] ADJ*8000] N");
}

// After the first N=a the scan comes to the new N=b, which fails the text test, and goes on to the
// second N=a. Had the scan stopped at the insertion, the second pair would lack its b.
TEST(TransferScan, TheScanGoesOnOverInsertedNodes) {
    auto tables = CompileRules("rule\n at label N ; japanese a ; insert-after relabel N ; set-japanese b\n");
    EXPECT_EQ(RunRules(*tables, "S[N=a N=a]").tree, "S[N=a N=b N=a N=b]");
}

// Each inserted N matches the rule again and asks for another, so only the limit ends the scan.
TEST(TransferScan, ARuleThatFeedsItselfStopsAtTheInsertionLimit) {
    auto tables = CompileRules("rule\n at label N ; insert-after relabel N ; set-japanese x\n");
    ParseTreeNode* root = transfer_test_tree::ParseTree("S[N=a ADJ]");
    ApplyTransferRules(root, *tables, {}, false);
    size_t count = 0;
    for (const ParseTreeNode* n = root->child; n != nullptr; n = n->next) ++count;
    // The two original children plus one node for each allowed insertion.
    EXPECT_EQ(count, 2 + kMaxTransferInsertions);
    EXPECT_EQ(root->child->japanese, "a");
    // The new nodes all stand between the first N, which keeps its text, and the ADJ, which stays
    // last.
    EXPECT_EQ(root->LastChild()->label, CategoryCodeOfName("ADJ"));
    ParseTreeNode::ReleaseTree(root);
}

// The number rule is written first but stored last, so without a number label the loop stops at
// index 1, before reaching it. With NUMBER1000 in the tree it runs to 2 and N has both marks, 8000
// + 4000 = c000.
TEST(TransferLoop, NumberRulesRunOnlyWithANumberLabel) {
    auto tables = CompileRules(
        "rule number\n at label N ; mark 2\n"
        "rule\n at label N ; mark 1\n");
    ASSERT_EQ(tables->UnconditionalCount(), 1u);
    RunResult plain = RunRules(*tables, "S[N]");
    EXPECT_EQ(plain.tree, "S[N*8000]");
    EXPECT_EQ(plain.stoppedAt, 1u);
    RunResult number = RunRules(*tables, "S[N NUMBER1000]");
    EXPECT_EQ(number.tree, "S[N*c000 NUMBER1000]");
    EXPECT_EQ(number.stoppedAt, 2u);
}

// The last argument of RunRules chooses the fragment path. There the two-element rule is skipped
// although it would match, so ADJ has only mark 2, 4000, instead of c000.
TEST(TransferLoop, TheFragmentPathSkipsRulesOfSeveralElements) {
    auto tables = CompileRules(
        "rule\n at label N\n next label ADJ ; mark 1\n"
        "rule\n at label ADJ ; mark 2\n");
    EXPECT_EQ(RunRules(*tables, "S[N ADJ]", {}, false).tree, "S[N ADJ*c000]");
    EXPECT_EQ(RunRules(*tables, "S[N ADJ]", {}, true).tree, "S[N ADJ*4000]");
}

// Each rule has one condition and sets its own mark, so the hex digit shows which of them ran. The
// default options meet none, and the filled block meets all four: 8000 + 4000 + 2000 + 1000 =
// f000.
TEST(TransferLoop, OptionsAndKeysSkipRules) {
    auto tables = CompileRules(
        "rule politeness Da\n at label N ; mark 1\n"
        "rule you Remove\n at label N ; mark 2\n"
        "rule option 3=2\n at label N ; mark 3\n"
        "rule tech 4\n at label N ; mark 4\n");
    EXPECT_EQ(RunRules(*tables, "S[N]").tree, "S[N]");
    TransferOptionBlock options;
    options.politenessCode = kPolitenessPlain;
    options.youTranslation = kYouRemoved;
    options.optionValues[3] = 2;
    options.optionSwitches[4] = 1;
    EXPECT_EQ(RunRules(*tables, "S[N]", options).tree, "S[N*f000]");

    // A key no node string produces: the rule never applies.
    auto keyed = CompileRules("rule\n at label N ; mark 1\n");
    TransferTableData data = keyed->Data();
    // Place 0 must be taken, because the list of keys ends at the first zero and a key put into
    // place 1 would otherwise not count.
    ASSERT_NE(data.rules[0].requiredKeys[0], 0);
    // Shows that the rule applies before the change, so that the extra key is the only reason it
    // no longer does below.
    EXPECT_EQ(RunRules(*keyed, "S[N]").tree, "S[N*8000]");
    data.rules[0].requiredKeys[1] = uint16_t(kTransferKeyBits - 1);
    TransferTables unkeyed(std::move(data));
    EXPECT_EQ(RunRules(unkeyed, "S[N]").tree, "S[N]");
}

}  // namespace
}  // namespace pennaro
