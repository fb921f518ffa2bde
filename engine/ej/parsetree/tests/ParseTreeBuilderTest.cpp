// Parse trees of fixture sentences: the shape and fields taken from the
// graph, the texts of words, segment leaves, the fallback chain, and
// releasing a tree.
#include "engine/ej/parsetree/ParseTreeBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParseFixture.h"
#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/data/SemanticSlots.h"
#include "engine/ej/parse/ChartParser.h"
#include "engine/ej/parsetree/LexicalText.h"

namespace pennaro {
namespace {

const char* const kSentenceGrammar =
    "fragment NP' 3\n"
    "rule NP -> N | head 1\n"
    "rule NP' -> NP | head 1\n"
    "rule NP' -> ART NP | head 2\n"
    "rule VP -> VT01 NP' | head 1 | score 0.5\n"
    "rule S0 -> NP' VP\n"
    "rule S -> S0 PRD\n";

// Loads the words as tokens and chart, parses in single-best mode and
// builds the tree.
class TreeTest : public ::testing::Test {
protected:
    explicit TreeTest(const char* grammar = kSentenceGrammar) : f(grammar) {}

    ParseTreeNode* Build(const std::vector<std::string>& words, std::uint16_t expected = kParsed) {
        f.Load(words);
        std::uint16_t at = 0;
        for (const std::string& w : words) {
            AnalysisToken token;
            token.text = w;
            token.start = at;
            token.end = std::uint16_t(at + w.size());
            token.spaceAfter = true;
            at = std::uint16_t(token.end + 1);
            f.sentence->tokens.push_back(token);
        }
        f.sentence->flags |= SentenceAnalysis::kSingleBest;
        EXPECT_EQ(f.Parse(), expected);
        ParseTreeBuilder builder(*f.sentence, *f.grammar);
        tree = builder.BuildTree();
        return tree;
    }

    void TearDown() override {
        ParseTreeNode::ReleaseTree(tree);
        EXPECT_EQ(ParseTreeNode::LiveCount(), live);
    }

    // The first lexical node in pre-order whose label is the category.
    static const ParseTreeNode* Find(const ParseTreeNode* node, int category) {
        for (; node; node = node->next) {
            if (node->label == category) return node;
            if (const ParseTreeNode* below = Find(node->child, category)) return below;
        }
        return nullptr;
    }

    long live = ParseTreeNode::LiveCount();
    ParseFixture f;
    ParseTreeNode* tree = nullptr;
};

TEST_F(TreeTest, SentenceTreeFollowsTheGraph) {
    f.Word("I", "N", {"watashi"});
    f.Word("read", "VT01", {"yom-"});
    f.Word("a", "ART", {""});
    FinePOS_EX book = f.Word("book", "N", {"hon"}, {"?", "?", std::string(14, '?') + "1"});
    WorkingSemanticSlots parsed = ParseSemanticSlots("N artifact");
    book.GetParaphrases().Current().SetSemanticSlots({parsed[0], parsed[1], parsed[2]});
    f.Word(".", "PRD", {"."});
    ASSERT_NE(Build({"I", "read", "a", "book", "."}), nullptr);

    EXPECT_EQ(tree->label, Cat("S"));
    EXPECT_EQ(tree->back, nullptr);
    EXPECT_EQ(tree->FirstWord(), 0);
    EXPECT_EQ(tree->lastWord, 4);
    const ParseTreeNode* s0 = tree->child;
    ASSERT_NE(s0, nullptr);
    EXPECT_EQ(s0->back, tree);
    EXPECT_EQ(s0->label, Cat("S0"));
    ASSERT_NE(s0->next, nullptr);
    EXPECT_EQ(s0->next->label, Cat("PRD"));
    EXPECT_EQ(s0->next->back, s0);
    EXPECT_EQ(s0->next->japanese, ".");

    const ParseTreeNode* vp = Find(tree, Cat("VP"));
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(vp->ruleId, 4);  // the rule's score row
    EXPECT_EQ(vp->child->label, Cat("VT01"));
    EXPECT_EQ(vp->child->ruleId, ParseTreeNode::kNoRule);
    EXPECT_EQ(vp->child->japanese, "yom-");
    EXPECT_TRUE(vp->child->IsLexical());
    ASSERT_NE(vp->child->sense, nullptr);
    EXPECT_EQ(vp->child->sense->finePOS.GetEntry().GetHeadword(), "read");
    EXPECT_EQ(vp->child->sourceStart, 2);
    EXPECT_EQ(vp->child->sourceEnd, 6);
    EXPECT_FALSE(vp->IsLexical());
    EXPECT_EQ(vp->sense, nullptr);

    // The object noun phrase carries its noun's meaning down to the tree.
    const ParseTreeNode* object = vp->child->next;
    EXPECT_EQ(object->label, Cat("NP"));
    EXPECT_TRUE(object->IsPrimed());
    EXPECT_TRUE(object->heads[0].HasCode(std::uint16_t(SemanticAtomCode("artifact"))));
    const ParseTreeNode* noun = Find(object, Cat("N"));
    EXPECT_EQ(noun->japanese, "hon");
    // The word's features, printed one character per feature.
    EXPECT_FALSE(noun->Word(0).empty());
    ASSERT_GT(noun->Word(2).size(), 14u);
    EXPECT_EQ(noun->Word(2)[14], '1');
}

TEST_F(TreeTest, SurfaceFormAndMadeUpTexts) {
    f.Word("blorf", "N", {""});
    f.Word("walks", "VT01", {"zxqUSE_SURFACE_FORMsu-"});
    f.Word(".", "PRD", {"."});
    ASSERT_NE(Build({"blorf", "walks", "blorf", "."}), nullptr);
    const ParseTreeNode* verb = Find(tree, Cat("VT01"));
    EXPECT_EQ(verb->japanese, "{walks }su-");
    const ParseTreeNode* noun = Find(tree, Cat("N"));
    EXPECT_EQ(noun->japanese, "{ blorf }");
    EXPECT_EQ(noun->formIndex, kFormNoun);
    EXPECT_EQ(noun->formIndexCopy, kFormNoun);
}

TEST_F(TreeTest, UntranslatedVerbTakesItsFamilyLeader) {
    FinePOS_EX go = f.Word("blorf", "VT01", {""});
    FinePOS_EX went = f.Word("blorfed", "VT01", {""});
    went.SetCFLeader(go);
    f.Word("I", "N", {"watashi"});
    f.Word("it", "N", {"sore"});
    f.Word(".", "PRD", {"."});
    ASSERT_NE(Build({"I", "blorfed", "it", "."}), nullptr);
    const ParseTreeNode* verb = Find(tree, Cat("VT01"));
    EXPECT_EQ(verb->japanese, "{ blorf }su-");
    EXPECT_EQ(verb->formIndex, kFormVerbSu);
}

TEST_F(TreeTest, StretchedSpellingGetsTheElongationPrefix) {
    f.Word("I", "N", {"watashi"});
    f.Word("loooove", "VT01", {"aisuru"});
    f.Word("it", "N", {""});
    f.Word(".", "PRD", {"."});
    ASSERT_NE(Build({"I", "loooove", "it", "."}), nullptr);
    EXPECT_EQ(Find(tree, Cat("VT01"))->japanese, "@$@$aisuru");
    EXPECT_EQ(Find(tree->child->next, Cat("PRD"))->japanese, ".");
}

TEST_F(TreeTest, SegmentLeavesTakeTheirSourceWords) {
    f.Word("I", "N", {"watashi"});
    f.Word("read", "VT01", {"yom-"});
    f.Word("it", "N", {"sore"});
    f.Word(".", "PRD", {"."});
    f.Load({"I", "read", "it", "."});
    // The verb's and the object's cells fell back to their segment entries.
    f.Cell(1, 1).flags |= ChartCell::kFellBackToSegmentEntries;
    f.Cell(2, 2).flags |= ChartCell::kFellBackToSegmentEntries;
    f.Cell(2, 2).segmentType = 1;
    std::vector<std::string> words{"I", "read", "it", "."};
    f.sentence->flags |= SentenceAnalysis::kSingleBest;
    for (std::size_t i = 0; i < words.size(); ++i) {
        AnalysisToken token;
        token.text = words[i];
        f.sentence->tokens.push_back(token);
    }
    ASSERT_EQ(f.Parse(), kParsed);
    ParseTreeBuilder builder(*f.sentence, *f.grammar);
    tree = builder.BuildTree();
    ASSERT_NE(tree, nullptr);
    const ParseTreeNode* verb = Find(tree, Cat("VT01"));
    EXPECT_TRUE(verb->labelFlags & ParseTreeNode::kSegmentLeaf);
    EXPECT_EQ(verb->japanese, "readsu-");
    EXPECT_EQ(verb->formIndex, kFormVerbSu);
    const ParseTreeNode* noun = Find(verb->next, Cat("N"));
    EXPECT_EQ(noun->japanese, "it");
    EXPECT_EQ(noun->formIndex, kFormNoun);
    EXPECT_EQ(noun->ruleId, ParseTreeNode::kNoRule);
    EXPECT_EQ(Find(tree, Cat("N"))->japanese, "watashi");
}

class FallbackTreeTest : public TreeTest {
protected:
    FallbackTreeTest() : TreeTest("fragment NP' 3\nrule NP -> N\nrule NP' -> ART NP\n") {}
};

TEST_F(FallbackTreeTest, ChainOfFragmentsWithRawWords) {
    f.Word("the", "ART", {""});
    f.Word("dog", "N", {"inu"});
    f.Word(".", "PRD", {"."});
    ASSERT_NE(Build({"the", "dog", "blorf", "."}, kParsedByFallback), nullptr);
    EXPECT_EQ(tree->label, Cat("GLOMTOP"));
    const ParseTreeNode* glom = tree->child;
    EXPECT_EQ(glom->label, Cat("GLOM"));
    EXPECT_EQ(glom->child->label, Cat("NP"));
    EXPECT_EQ(Find(glom, Cat("N"))->japanese, "inu");
    const ParseTreeNode* link = glom->next;
    EXPECT_EQ(link->label, 15000);
    const ParseTreeNode* raw = link->child;
    EXPECT_EQ(raw->label, Cat("RAWWORDS"));
    EXPECT_EQ(raw->japanese, "blorf");
    EXPECT_EQ(raw->formIndex, kFormNoun);
    EXPECT_EQ(raw->child, nullptr);
    EXPECT_EQ(raw->next->label, Cat("GLOM"));
    EXPECT_EQ(raw->next->child->japanese, ".");
}

TEST_F(FallbackTreeTest, WordsWeighedAgainstTheCellsPreferredWord) {
    struct Case {
        const char* what;
        const char* category;
        int variant;
        const char* preferredCategory;
        const char* text;
        std::uint16_t flags;
    };
    const Case cases[] = {
        // A variant-5 preposition gives its own first translation.
        {"variant-5 preposition", "PREP", 5, "PREP", "de", ParseTreeNode::kChoiceFlag20},
        // Other variant-5 words keep the sense's translation.
        {"variant-5 noun", "N", 5, "N", "kishi", ParseTreeNode::kChoiceFlag20},
        // A preferred word of the same kind of category: the other flag.
        {"same part of speech", "N", 2, "N", "kishi", ParseTreeNode::kChoiceFlag80},
        // A preferred word of another kind of category changes nothing.
        {"other part of speech", "N", 2, "VT01", "kishi", 0},
    };
    for (const Case& c : cases) {
        ParseFixture g("rule NP -> N\n");
        FinePOS_EX word = g.Word("bank", c.category, {"kishi"});
        Dictionary_EX user = MakeTemporaryDictionary();
        user.SetDictionaryId(2);
        FinePOS_EX preferred = g.WordIn(user, "bank", c.preferredCategory, {"de"});
        preferred.SetVariantCode(c.variant);
        g.Load({"bank"});
        AnalysisToken token;
        token.text = "bank";
        g.sentence->tokens.push_back(token);
        g.sentence->flags |= SentenceAnalysis::kSingleBest;
        ASSERT_EQ(g.Parse(), kParsedByFallback) << c.what;
        g.Cell(0, 0).representative = std::make_unique<FinePOS_EX>(preferred);
        ParseTreeBuilder builder(*g.sentence, *g.grammar);
        ParseTreeNode* t = builder.BuildTree();
        const ParseTreeNode* leaf = Find(t, Cat(c.category));
        ASSERT_NE(leaf, nullptr) << c.what;
        EXPECT_EQ(leaf->japanese, c.text) << c.what;
        EXPECT_EQ(leaf->labelFlags & (ParseTreeNode::kChoiceFlag20 | ParseTreeNode::kChoiceFlag80), c.flags)
            << c.what;
        EXPECT_TRUE(leaf->sense->finePOS.IsSame(word)) << c.what;
        ParseTreeNode::ReleaseTree(t);
    }
}

}  // namespace
}  // namespace pennaro
