// Conversion codes: the builder semantics of each kind of code, the steps of
// a rule in both passes and the targets named by path labels.
#include <gtest/gtest.h>

#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListBuilder.h"
#include "engine/common/TokenTextTable.h"
#include "engine/ej/shaping/ConversionCodes.h"
#include "engine/ej/shaping/tests/ShapingFixture.h"

namespace pennaro::testing {
namespace {

using ConversionCodeTest = NodeLeakGuard;

// Runs single codes on one node against the fixture's convert lines. Code 3 has items 3,2,1 and so
// reverses three children. Code 1 wants exactly two terms: one child is too few, and three are too
// many because its line lacks the "extra" that lets code 70 keep the VP beyond its single term.
// Code 555 has no convert line at all.
TEST_F(ConversionCodeTest, Codes) {
    const struct {
        std::uint16_t code;
        const char* input;
        const char* expected;
        ConversionResult result;
    } cases[] = {
        {19, "S[NP=a VP=b]", "S[NP=a VP=b]", ConversionResult::kApplied},
        {1, "S[NP=a VP=b]", "S[VP=b NP=a]", ConversionResult::kApplied},
        {3, "VP[ADV VT01 NP]", "VP[NP VT01 ADV]", ConversionResult::kApplied},
        // Term 2 becomes the last child of term 1, term 3 follows.
        {41, "VP[ADJ[ADV] N PREP]", "VP[ADJ[ADV N] PREP]", ConversionResult::kApplied},
        // The only child is wrapped in a copy of itself and takes a new node.
        {60, "NP[NP=hon[N=x]]", "NP[NP[NP=hon[N=x] Nom_ga+]]", ConversionResult::kApplied},
        {64, "S[NP=a VP=b]", "S[NP=a VP[VP=b Nom_ga+]]", ConversionResult::kApplied},
        // Nested before the children; a small-letter text is Japanese text;
        // the extra child follows.
        {70, "S[NP[N=x] VP=b]", "S[NP[<<BAD>>+=wa N=x] VP=b]", ConversionResult::kApplied},
        // A term is taken once; a term no item takes is freed.
        {71, "S[NP=a VP=b]", "S[VP=b]", ConversionResult::kApplied},
        {1, "S[NP=a]", "S[NP=a]", ConversionResult::kNotEnoughTerms},
        {1, "S[NP=a VP=b ADV]", "S[NP=a VP=b ADV]", ConversionResult::kTooManyTerms},
        {555, "S[NP=a VP=b]", "S[NP=a VP=b]", ConversionResult::kUnknownCode},
    };
    // An analysis without tokens is enough here, because no code in the table is a source code.
    SentenceAnalysis analysis{TranslatorOptions()};
    for (const auto& c : cases) {
        ParseTreeNode* root = ParseTree(c.input);
        EXPECT_EQ(ApplyConversionCode(root, c.code, analysis, FixtureGrammar()), c.result) << c.code << " " << c.input;
        // Checked for the refused codes too: their expected text equals the input, so a partial
        // edit before the refusal would show.
        EXPECT_EQ(TreeText(root), c.expected) << c.code << " " << c.input;
        ParseTreeNode::ReleaseTree(root);
    }
}

// The text depends on the result and the number alone; code 7 has no convert line in the fixture,
// yet is quoted all the same.
TEST_F(ConversionCodeTest, MismatchTexts) {
    EXPECT_EQ(ConversionDiagnostic(ConversionResult::kNotEnoughTerms, 7), "Data lacks enough terms for conv code 7");
    EXPECT_EQ(ConversionDiagnostic(ConversionResult::kTooManyTerms, 64), "Too many data terms for conv code 64");
    EXPECT_EQ(ConversionDiagnostic(ConversionResult::kApplied, 1), "");
}

// "John sleeps" as the sentence's two tokens.
class TwoPassTest : public NodeLeakGuard {
protected:
    // Fills the analysis by hand with what a source code reads: the texts, the id list and the
    // tokens. The tokens take ids 0 and 2 of the builder's list, so the entry between the two
    // words belongs to neither token.
    void SetUp() override {
        NodeLeakGuard::SetUp();
        builder_.Text(u"John sleeps").EndOfSentence();
        analysis_.tokenTexts = &texts_;
        analysis_.tokenIds = builder_.Ids();
        analysis_.tokens.resize(2);
        analysis_.tokens[0].id = builder_.Ids()[0];
        analysis_.tokens[1].id = builder_.Ids()[2];
    }

    // Members are initialised in this order, so the allocator and the texts must stand before the
    // builder that is constructed from them.
    TokenIdAllocator allocator_;
    TokenTextTable texts_;
    TokenListBuilder builder_{allocator_, texts_};
    SentenceAnalysis analysis_{TranslatorOptions()};
};

// Rule 8 is "S -> NP VP | conv 1 / 900". Pass 0 runs only code 1, which swaps the children, and
// pass 1 runs only code 900, which replaces them with source text.
TEST_F(TwoPassTest, SwapThenSourceText) {
    // Steps [1, 65535, 900] on the sentence node; its own children have no steps.
    ParseTreeNode* root = ParseTree("S#8[NP=jon VP=neru]");
    // The span ends at lastWord and reaches back spanLengthMinus1 tokens: 1 - 1 = 0, so it covers
    // tokens 0 to 1, both words.
    root->spanLengthMinus1 = 1;
    root->lastWord = 1;
    ApplyConversionCodes(root, analysis_, 0, FixtureGrammar());
    EXPECT_EQ(TreeText(root), "S[VP=neru NP=jon]");
    ApplyConversionCodes(root, analysis_, 1, FixtureGrammar());
    EXPECT_EQ(TreeText(root), "S={John sleeps}");
    ParseTreeNode::ReleaseTree(root);
}

// Pass 1 does not depend on pass 0 having run. The node with the rule sits below a root without
// one, so the walk has to find it, and its span ends at token 0, which yields "John" alone.
TEST_F(TwoPassTest, PassOneAloneLeavesTheOrder) {
    ParseTreeNode* root = ParseTree("NP[S#8[NP=jon VP=neru]]");
    ParseTreeNode* sentence = root->child;
    sentence->lastWord = 0;
    ApplyConversionCodes(root, analysis_, 1, FixtureGrammar());
    EXPECT_EQ(TreeText(root), "NP[S={John}]");
    ParseTreeNode::ReleaseTree(root);
}

using ApplyConversionCodesTest = NodeLeakGuard;

// A step written "60@RCOMP" acts on an inserted RCOMP below the rule's node, not on the node
// itself. Rule 10 has two such steps, and each takes the next match in pre-order. In the fourth
// case the RCOMP inside the plain NP is out of reach, so the first step converts the outer one and
// the second finds nothing left.
TEST_F(ApplyConversionCodesTest, PathLabelsNameInsertedNodesInPreOrder) {
    const struct {
        const char* name;
        const char* input;
        const char* expected;
    } cases[] = {
        {"the rule's inserted node", "RC1#9[RCOMP+[NP=hon] S0 <e>+]", "RC1[RCOMP+[NP[NP=hon Nom_ga+]] S0 <e>+]"},
        {"two steps, two nodes", "NP#10[RCOMP+[NP=a] RCOMP+[NP=b]]",
         "NP[RCOMP+[NP[NP=a Nom_ga+]] RCOMP+[NP[NP=b Nom_ga+]]]"},
        {"no second node: the rest of the steps goes", "NP#10[RCOMP+[NP=a] NP=b]", "NP[RCOMP+[NP[NP=a Nom_ga+]] NP=b]"},
        {"the search enters only inserted nodes", "NP#10[NP[RCOMP+[NP=a]] RCOMP+[NP=b]]",
         "NP[NP[RCOMP+[NP=a]] RCOMP+[NP[NP=b Nom_ga+]]]"},
        {"inserted nodes inside inserted nodes", "NP#10[NCOMP+[RCOMP+[NP=a]] RCOMP+[NP=b]]",
         "NP[NCOMP+[RCOMP+[NP[NP=a Nom_ga+]]] RCOMP+[NP[NP=b Nom_ga+]]]"},
        {"inner nodes convert first", "S#8[RC1#9[RCOMP+[NP=hon] S0] VP=b]", "S[VP=b RC1[RCOMP+[NP[NP=hon Nom_ga+]] S0]]"},
    };
    SentenceAnalysis analysis{TranslatorOptions()};
    for (const auto& c : cases) {
        ParseTreeNode* root = ParseTree(c.input);
        // Pass 0 is enough: the steps of rules 9 and 10 have no separator, and running pass 1
        // would let rule 8's code 900 free the children that the last case compares.
        EXPECT_TRUE(ApplyConversionCodes(root, analysis, 0, FixtureGrammar()));
        EXPECT_EQ(TreeText(root), c.expected) << c.name;
        ParseTreeNode::ReleaseTree(root);
    }
}

}  // namespace
}  // namespace pennaro::testing
