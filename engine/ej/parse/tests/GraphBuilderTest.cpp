// The analysis graph over the parsed chart: roots, shared nodes, counted
// derivations, the translation choices taken and the order of roots.
#include "engine/ej/parse/GraphBuilder.h"

#include <gtest/gtest.h>

#include "ParseFixture.h"
#include "engine/ej/lookup/ChoicePredicates.h"
#include "engine/ej/parse/ChoiceFilter.h"

namespace pennaro {
namespace {

using Names = std::set<std::string>;

// The best root moves to the front and the others keep their order: scores 1, 2, 3 give 2, 0, 1,
// where a plain swap would give 2, 1, 0. Of equal best scores the earliest wins, as with 1, 3, 3.
// An empty list stays empty.
TEST(GraphBuilderTest, SingleBestRootOrder) {
    struct Case {
        std::vector<float> scores;
        std::vector<int> order;  // positions in the original list
    };
    const Case cases[] = {
        {{}, {}},
        {{1}, {0}},
        {{1, 3, 2}, {1, 0, 2}},
        {{2, 2, 1}, {0, 1, 2}},
        {{1, 3, 3}, {1, 0, 2}},
        {{1, 2, 3}, {2, 0, 1}},
        {{-5, -1, -1, -3}, {1, 0, 2, 3}},
    };
    for (const Case& c : cases) {
        // Sized once and not grown later, because the nodes point into `analyses` and the roots
        // into `nodes`.
        std::vector<NodeAnalysis> analyses(c.scores.size());
        std::vector<ScoreGraphNode> nodes(c.scores.size());
        std::vector<ScoreGraphNode*> roots;
        for (std::size_t i = 0; i < c.scores.size(); ++i) {
            analyses[i].score = c.scores[i];
            nodes[i].analyses = &analyses[i];
            roots.push_back(&nodes[i]);
        }
        MoveBestRootToFront(roots);
        std::vector<int> order;
        // Only the pointers are reordered, so a pointer's distance from the start of `nodes` is
        // still its original position.
        for (ScoreGraphNode* root : roots) order.push_back(int(root - nodes.data()));
        EXPECT_EQ(order, c.order) << testing::PrintToString(c.scores);
    }
}

// A PP can join an NP or a VP. "with telescopes" therefore attaches to "men" or to "saw men",
// which gives exactly two parses of the sentence below.
const char* const kAttachmentGrammar =
    "rule NP -> N\n"
    "rule NP' -> NP\n"
    "rule PP -> PREP NP'\n"
    "rule NP -> NP PP\n"
    "rule VP -> VT01 NP'\n"
    "rule VP -> VP PP\n"
    "rule S0 -> NP' VP\n"
    "rule S -> S0 PRD\n";

void LoadAttachment(ParseFixture& f) {
    f.Word("I", "N");
    f.Word("saw", "VT01");
    f.Word("men", "N");
    f.Word("with", "PREP");
    f.Word("telescopes", "N");
    f.Word(".", "PRD");
    const std::vector<std::string> words = {"I", "saw", "men", "with", "telescopes", "."};
    f.Load(words);
    // Byte offsets as if the words were written with one space between them.
    std::uint16_t offset = 0;
    // Tokens line up with the words by index, and `end` is exclusive. "I" is 0-1, "saw" 2-5, "men"
    // 6-9, "with" 10-14, "telescopes" 15-25 and the period 26-27.
    for (const std::string& word : words) {
        AnalysisToken token;
        token.start = offset;
        token.end = std::uint16_t(offset + word.size());
        f.sentence->tokens.push_back(token);
        offset = std::uint16_t(token.end + 1);
    }
}

TEST(GraphBuilderTest, AmbiguitiesAreCountedNotListed) {
    ParseFixture f(kAttachmentGrammar);
    LoadAttachment(f);
    EXPECT_EQ(f.Parse(), kParsed);
    ASSERT_EQ(f.sentence->roots.size(), 1u);
    const ScoreGraphNode* root = f.sentence->roots[0];
    EXPECT_FLOAT_EQ(root->derivations, 2.0f);
    EXPECT_FLOAT_EQ(f.sentence->parseCount, 2.0f);
    // The attachments differ in the rule that builds the VP over "saw ...":
    // one S0 node with an analysis for each of the two VP nodes.
    const ScoreGraphNode* s0 = root->analyses->left;
    ASSERT_NE(s0->analyses->next, nullptr);
    EXPECT_EQ(s0->analyses->next->next, nullptr);
    EXPECT_NE(s0->analyses->right, s0->analyses->next->right);
    // One VP comes from VT01 NP', the other from VP PP. The rule row is part of a node's key, so
    // they stay two nodes although category and span are equal.
    EXPECT_NE(s0->analyses->right->ruleRow, s0->analyses->next->right->ruleRow);
    // The subject "I" is the same in both parses and is one node, compared here by address.
    EXPECT_EQ(s0->analyses->left, s0->analyses->next->left);
    // "I saw men with telescopes .": the whole sentence, then "saw ... telescopes".
    EXPECT_EQ(ScoreGraphNode::SourceExtent(*root, *f.sentence), (ScoreGraphNode::Extent{0, 27}));
    EXPECT_EQ(ScoreGraphNode::SourceExtent(*s0->analyses->right, *f.sentence), (ScoreGraphNode::Extent{2, 25}));
    // The packed records are gone; the graph stays.
    EXPECT_TRUE(f.Cell(0, 5).records.empty());
}

TEST(GraphBuilderTest, SingleBestKeepsOneAnalysisPerNode) {
    ParseFixture f(kAttachmentGrammar);
    LoadAttachment(f);
    f.sentence->flags |= SentenceAnalysis::kSingleBest;
    EXPECT_EQ(f.Parse(), kParsed);
    ASSERT_EQ(f.sentence->roots.size(), 1u);
    // Follows S to S0 and on to its right daughter. In this mode a lower scored analysis is not
    // linked in, but its derivations are still added to the count.
    const ScoreGraphNode* vp = f.sentence->roots[0]->analyses->left->analyses->right;
    EXPECT_EQ(vp->analyses->next, nullptr);
    // Still counted.
    EXPECT_FLOAT_EQ(f.sentence->parseCount, 2.0f);
}

TEST(GraphBuilderTest, OneLeafPerTranslation) {
    ParseFixture f("rule S -> N\n");
    f.Word("hello", "N", {"konnichiwa", "yaa", "ossu"});
    f.Load({"hello"});
    EXPECT_EQ(f.Parse(), kParsed);
    // One sentence node: its key has no dictionary choice.
    ASSERT_EQ(f.sentence->roots.size(), 1u);
    const ScoreGraphNode* root = f.sentence->roots[0];
    EXPECT_EQ(root->category, Cat("S"));
    // The three translations meet in this node as three analyses. The choice belongs to the key of
    // the leaves below, not to that of a phrase built by a rule.
    EXPECT_EQ(root->choice, nullptr);
    Names translations;
    for (const NodeAnalysis* analysis = root->analyses; analysis; analysis = analysis->next) {
        const ScoreGraphNode* leaf = analysis->left;
        ASSERT_NE(leaf->choice, nullptr);
        EXPECT_TRUE(leaf->keyFlags & kNodeLexical);
        // No rule builds a leaf, which is what -1 stands for.
        EXPECT_EQ(leaf->ruleRow, -1);
        translations.insert(leaf->choice->paraphrase.GetTargetText());
    }
    EXPECT_EQ(translations, (Names{"konnichiwa", "yaa", "ossu"}));
    EXPECT_FLOAT_EQ(f.sentence->parseCount, 3.0f);
}

TEST(GraphBuilderTest, PrimedSentencesAreNoRoots) {
    TranslatorOptions options;
    // Otherwise the fallback could take the sentence over and hide that S' was refused as a root.
    options.fallbackAllowed = 0;
    ParseFixture f("rule S' -> N\n", options);
    f.Word("hello", "N");
    f.Load({"hello"});
    EXPECT_EQ(f.Parse(), kNoParse);
}

// Starts from one key and changes a single field at a time, putting it back before the next
// change. A new node then shows that this very field takes part in the comparison.
TEST(GraphBuilderTest, EqualKeysShareANode) {
    ParseFixture f("rule NP -> N\n");
    const FinePOS_EX word = f.Word("w", "N", {"a", "b"});
    f.Load({"w"});
    GraphBuilder builder(*f.sentence, *f.grammar);
    auto it = word.GetParaphrases();
    const Paraphrase_EX first = it.Current();
    it.Advance();
    const Paraphrase_EX second = it.Current();

    ScoreKey key;
    key.category = Cat("N");
    key.flags = kNodeLexical;
    key.hasChoice = true;
    key.choice = {word, first};
    ScoreGraphNode* node = builder.FindOrAddNode(key);
    EXPECT_EQ(builder.FindOrAddNode(key), node);
    ScoreKey other = key;
    other.choice.paraphrase = second;
    EXPECT_NE(builder.FindOrAddNode(other), node);
    // The copy still holds the word and translation in `choice`. With `hasChoice` off they are
    // ignored, and the new node's choice is null.
    ScoreKey phrase = key;
    phrase.hasChoice = false;
    phrase.flags = 0;
    phrase.ruleRow = 1;
    ScoreGraphNode* phrasal = builder.FindOrAddNode(phrase);
    EXPECT_NE(phrasal, node);
    EXPECT_EQ(phrasal->choice, nullptr);
    phrase.ruleRow = 2;
    EXPECT_NE(builder.FindOrAddNode(phrase), phrasal);
    // Back to the row of `phrasal`, so that only the added head code can tell the keys apart.
    phrase.ruleRow = 1;
    phrase.heads[2].AddCode(325);
    EXPECT_NE(builder.FindOrAddNode(phrase), phrasal);
    // The head must be cleared before the balance is changed, or the difference could still come
    // from the head.
    phrase.heads[2] = HeadRecord{};
    phrase.balance = 0.5f;
    EXPECT_NE(builder.FindOrAddNode(phrase), phrasal);
    // Ids come from the sentence's counter.
    EXPECT_LT(node->id, phrasal->id);
}

// Builds a mother over two leaves by hand, in both modes. The derivation count is the same in
// each; what differs is which analyses are kept and what their score means.
TEST(GraphBuilderTest, AnalysesAndDerivationCounts) {
    for (bool singleBest : {false, true}) {
        ParseFixture f("rule NP -> N\n");
        f.Load({"w"});
        if (singleBest) f.sentence->flags |= SentenceAnalysis::kSingleBest;
        GraphBuilder builder(*f.sentence, *f.grammar);
        ScoreKey key;
        // The categories only keep the three nodes apart, as the rest of the key stays the same.
        key.category = 1;
        ScoreGraphNode* leafA = builder.FindOrAddNode(key);
        key.category = 2;
        ScoreGraphNode* leafB = builder.FindOrAddNode(key);
        key.category = 3;
        ScoreGraphNode* mother = builder.FindOrAddNode(key);
        // An analysis without daughters counts as one derivation, so leafA gets 2 and leafB 1. The
        // leaves are filled first because the mother's numbers are made from theirs.
        builder.AddAnalysis(leafA, 1.0f, nullptr, nullptr, -1);
        builder.AddAnalysis(leafA, 2.0f, nullptr, nullptr, -1);
        builder.AddAnalysis(leafB, 0.5f, nullptr, nullptr, -1);
        EXPECT_FLOAT_EQ(leafA->derivations, 2.0f);
        builder.AddAnalysis(mother, -1.0f, leafA, leafB, 7);
        builder.AddAnalysis(mother, -3.0f, leafA, nullptr, 8);
        // 2 x 1 for the binary analysis, 2 for the unary one.
        EXPECT_FLOAT_EQ(mother->derivations, 4.0f);
        if (singleBest) {
            // One analysis, the best with its children's best scores.
            EXPECT_FLOAT_EQ(leafA->analyses->score, 2.0f);
            ASSERT_EQ(mother->analyses->next, nullptr);
            EXPECT_EQ(mother->analyses->ruleRow, 7);
            // The unary analysis comes to -3 + 2 = -1 and loses to this 1.5.
            EXPECT_FLOAT_EQ(mother->analyses->score, -1.0f + 2.0f + 0.5f);
            // An equal score takes over.
            builder.AddAnalysis(mother, -0.5f, leafA, nullptr, 9);
            EXPECT_EQ(mother->analyses->ruleRow, 9);
        } else {
            // Here both analyses are kept, the newest at the head of the list, so ids fall along
            // it. The score is the analysis's own, without its daughters' scores.
            EXPECT_EQ(mother->analyses->ruleRow, 8);
            EXPECT_EQ(mother->analyses->next->ruleRow, 7);
            EXPECT_FLOAT_EQ(mother->analyses->score, -3.0f);
            EXPECT_LT(mother->analyses->next->id, mother->analyses->id);
        }
    }
}

TEST(GraphBuilderTest, ChoiceFilter) {
    struct Case {
        const char* name;
        // Per translation: style selector, marked for an inactive topic, switched off.
        std::vector<std::tuple<int, bool, bool>> translations;
        bool fallback;
        std::vector<int> taken;
    };
    // A translation switched off by the user comes back only if nothing else is usable. One with a
    // style that is off or an inactive topic does not, so "switched off or inactive" yields just
    // the first and "nothing usable" an empty list.
    const Case cases[] = {
        {"all usable", {{0, false, false}, {1, false, false}, {3, false, false}}, false, {0, 1, 2}},
        {"a switched-off style", {{2, false, false}, {1, false, false}}, false, {1}},
        {"no style at all", {{4, false, false}, {0, false, false}}, false, {1}},
        {"an inactive topic", {{0, true, false}, {0, false, false}}, false, {1}},
        {"switched off by the user", {{0, false, true}, {0, false, false}}, false, {1}},
        {"only switched-off ones: they come back", {{0, false, true}, {0, false, true}}, false, {0, 1}},
        {"switched off or inactive", {{0, false, true}, {0, true, false}}, false, {0}},
        {"nothing usable", {{2, false, false}, {0, true, false}}, false, {}},
        {"the fallback takes the first untested", {{2, true, true}, {0, false, false}}, true, {0}},
    };
    for (const Case& c : cases) {
        ParseFixture f("rule NP -> N\n");
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < c.translations.size(); ++i) texts.push_back(std::to_string(i));
        const FinePOS_EX word = f.Word("w", "N", texts);
        ChoiceLearning* learning = ActiveLearningOf(word);
        // Stops the test here, since the learning is used through this pointer below.
        ASSERT_NE(learning, nullptr);
        std::size_t i = 0;
        // The iterator and `i` advance together, so the text set here ties each translation to its
        // row in the case.
        for (auto it = word.GetParaphrases(); !it.AtEnd(); it.Advance(), ++i) {
            // Numbered in the dictionary's order.
            it.Current().SetTargetText(std::to_string(i));
            const auto& [style, restricted, off] = c.translations[i];
            it.Current().SetParaphraseCode3(style);
            if (restricted) {
                it.Current().SetParaphraseMark(true);
                DomainSet topic;
                topic.words[0] = 1u << 8;
                it.Current().SetParaphraseDomains(topic);
            }
            if (off) learning->SetLearned(word, it.Current(), -1.0f);
        }
        f.Load({"w"});
        // Style n looks at switch n - 1: 1 and 3 are on and 2 is off. Style 4 has no switch and is
        // refused, while style 0 needs none.
        f.sentence->styleSwitches = {1, 0, 1};
        // This flag alone selects the fallback's way of choosing: the first translation is taken
        // even though it fails all three tests, and the usable second one is left out.
        if (c.fallback) f.sentence->flags |= SentenceAnalysis::kFallbackUsed;
        std::vector<int> taken;
        for (const Paraphrase_EX& p : ChooseTranslations(*f.sentence, word))
            taken.push_back(std::stoi(p.GetTargetText()));
        EXPECT_EQ(taken, c.taken) << c.name;
    }
}

}  // namespace
}  // namespace pennaro

namespace pennaro {
namespace {

TEST(GraphBuilderTest, EveryBracketingOfALongPhraseIsCounted) {
    // Twelve nouns joined pairwise in every way: Catalan(11) = 58786 parses,
    // one packed edge per span.
    ParseFixture f("rule NP -> N\nrule NP -> NP NP\nrule S -> NP\n");
    f.Word("n", "N");
    f.Load(std::vector<std::string>(12, "n"));
    EXPECT_EQ(f.Parse(), kParsed);
    ASSERT_EQ(f.sentence->roots.size(), 1u);
    // Small enough for a float to hold exactly, as whole numbers are up to 2^24. The count is
    // multiplied up through shared nodes, so the parses need not be listed one by one.
    EXPECT_FLOAT_EQ(f.sentence->parseCount, 58786.0f);
}

}  // namespace
}  // namespace pennaro
