// The scorer's balance, capitalisation and learning terms as a node score
// sees them, the comma penalty of graph building and single-best pruning.
#include <gtest/gtest.h>

#include <vector>

#include "ParseFixture.h"
#include "engine/ej/lexicon/DictionaryInterfaces.h"
#include "engine/ej/parse/ChartParser.h"
#include "engine/ej/parse/GraphBuilder.h"
#include "engine/ej/parse/ParseScorer.h"

namespace pennaro {
namespace {

std::uint16_t RowOf(const GrammarTables& grammar, std::uint16_t scoreRow) {
    // The search starts at 1, which leaves 0 free to report that nothing matched. ADD_FAILURE does
    // not end the test, so a caller goes on with row 0 after a miss.
    for (std::size_t r = 1; r < grammar.RuleRowCount(); ++r)
        if (grammar.Rule(std::uint16_t(r)).scoreRow == scoreRow) return std::uint16_t(r);
    ADD_FAILURE() << "no rule with score row " << scoreRow;
    return 0;
}

ScoreGraphNode Content(int words) {
    ScoreGraphNode node;
    node.category = Cat("NP");
    node.keyFlags = kNodeContent;
    node.wordsCounted = std::uint8_t(words);
    return node;
}

TEST(ScoringTerms, BalanceOfTwoContentChildren) {
    // Both rules have the same daughters and differ only in the balance property, so score rows 1
    // and 2 compare the same pair under the two settings.
    ParseFixture f("rule NP -> NP NP\nrule NP -> NP NP | balance 0.5\n");
    f.Load({"a", "b", "c", "d", "e", "f"});
    ParseScorer scorer(*f.sentence, *f.grammar);
    ScoreKey key;
    key.category = Cat("NP");
    key.flags = kNodeContent;
    const ScoreGraphNode five = Content(5), one = Content(1);
    EXPECT_FLOAT_EQ(scorer.Sbal(key, &five, &one, RowOf(*f.grammar, 1)), -6.0f);
    // Sbal also writes to the key: the words of the children are added up, 5 + 1 = 6.
    EXPECT_EQ(key.wordsCounted, 6);
    EXPECT_FLOAT_EQ(scorer.Sbal(key, &one, &one, RowOf(*f.grammar, 1)), 0.0f);
    EXPECT_FLOAT_EQ(scorer.Sbal(key, &five, &one, RowOf(*f.grammar, 2)), -0.75f);

    // A link of the fallback chain passes the balance of its parts on.
    ScoreKey link;
    link.category = 15000;
    link.flags = kNodePseudo;
    EXPECT_FLOAT_EQ(scorer.Sbal(link, &five, &one, kNoRuleNumber), 0.0f);
    // The link itself scores 0 but must carry the parts on in the key: the shorter has 1 word, and
    // 5 against 1 leaves a balance of 4.
    EXPECT_EQ(link.shortestPart, 1);
    EXPECT_FLOAT_EQ(link.balance, 4.0f);
}

class LexicalScore : public ::testing::Test {
protected:
    void SetUp() override {
        f.Load({"Bank"});
        bank = f.Word("Bank", "N", {"ginkou"});
        river = f.Word("bank", "N", {"kishi"});
    }

    // The sense is the headword's first translation, so a headword passed here needs at least one;
    // SetUp gives each exactly one.
    ScoreKey Key(const FinePOS_EX& finePOS) {
        ScoreKey key;
        key.category = Cat("N");
        key.flags = kNodeLexical | kNodeContent;
        key.hasChoice = true;
        key.choice = {finePOS, finePOS.GetParaphrases().Current()};
        return key;
    }

    ParseFixture f{""};
    FinePOS_EX bank, river;
};

TEST_F(LexicalScore, CapitalisationOfCapitalisedAndSmallHeadwords) {
    ParseScorer scorer(*f.sentence, *f.grammar);
    // The token begins with a capital and a headword matched it in small letters: 40.
    f.Cell(0, 0).flags = ChartCell::kFirstCapital | ChartCell::kMatchedSmall;
    // The flags decide which headword pays. With the small-letter match, Bank loses 40 and bank
    // nothing; without it bank loses 5 and Bank nothing.
    EXPECT_FLOAT_EQ(scorer.Caps(bank, 0, 0), -40.0f);
    EXPECT_FLOAT_EQ(scorer.Caps(river, 0, 0), 0.0f);
    f.Cell(0, 0).flags = ChartCell::kFirstCapital;  // none of the other bits: -5
    EXPECT_FLOAT_EQ(scorer.Caps(bank, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(scorer.Caps(river, 0, 0), -5.0f);
}

TEST_F(LexicalScore, LearnedChoiceAddsTheUserWeightedTerm) {
    f.sentence->userWeight = 0.0088f;
    ParseScorer scorer(*f.sentence, *f.grammar);
    ScoreKey plain = Key(river);
    const float without = scorer.NodeScore(plain, nullptr, nullptr, kNoRuleNumber);
    EXPECT_FALSE(plain.flags & kNodeLearned);

    auto* learning = f.dictionary.GetLearningInterface(true);
    ASSERT_NE(learning, nullptr);
    learning->SetLearned(river, river.GetParaphrases().Current(), 1.0f);
    // NodeScore sets flags in the key it is given, so the second measurement starts from a new
    // key.
    ScoreKey learned = Key(river);
    const float with = scorer.NodeScore(learned, nullptr, nullptr, kNoRuleNumber);
    EXPECT_TRUE(learned.flags & kNodeLearned);
    // A learned value of 1.0 at weight 0.0088 adds 2.464, which is 280 times the weight. The
    // tolerance covers the rounding of a float difference.
    EXPECT_NEAR(with - without, 2.464f, 1e-4);
}

// [NP , NP'] with the comma joined to the noun phrase after it.
const char* const kCommaGrammar =
    "penalty NP NP NP_CommaList\n"
    "penalty-constraint NP 2{coordinated=1}\n"
    "rule N2 -> NP CMA\n"
    "rule NP_CommaList -> N2 NP | comma-penalty\n"
    "rule NP_CommaList -> N2 NP\n";

struct CommaCase {
    const char* what;
    const char* grammar;
    const char* coordinated;
    bool last;
    bool penalised;
};

TEST(CommaPenalty, NounListAfterACommaUnderAMarkedRule) {
    // rfind finds the last rule line, the one without the property, and substr cuts it off, so
    // just the rule with comma-penalty builds NP_CommaList.
    const std::string marked = std::string(kCommaGrammar).substr(0, std::string(kCommaGrammar).rfind("rule"));
    const std::string unmarked = "penalty NP NP NP_CommaList\npenalty-constraint NP 2{coordinated=1}\n"
                                 "rule N2 -> NP CMA\nrule NP_CommaList -> N2 NP\n";
    const CommaCase cases[] = {
        {"a coordinated noun phrase after the comma", marked.c_str(), "1", false, true},
        {"not coordinated", marked.c_str(), "0", false, false},
        {"a rule without the property", unmarked.c_str(), "1", false, false},
        {"at the end of the sentence", marked.c_str(), "1", true, false},
    };
    for (const CommaCase& c : cases) {
        ParseFixture f(c.grammar);
        f.Word("cats", "NP");
        f.Word(",", "CMA");
        // Fourteen question marks put the coordinated value at the fifteenth place of the third
        // string, which is group 2 in the penalty-constraint line, counted from 0.
        f.Word("dogs", "NP", {"x"}, {"?", "?", std::string(14, '?') + c.coordinated});
        f.Word("run", "VI01");
        std::vector<std::string> words{"cats", ",", "dogs"};
        // With run the span 0-2 stops before the end of the sentence; without it the same span is
        // the whole sentence, and the penalty must not apply.
        if (!c.last) words.push_back("run");
        f.Load(words);
        f.ParseCells();
        ParseScorer scorer(*f.sentence, *f.grammar);
        GraphBuilder builder(*f.sentence, *f.grammar);
        ChartCell& cell = f.Cell(0, 2);
        bool found = false, penalised = false;
        for (std::size_t r = 0; r < cell.records.size(); ++r) {
            if (cell.records[r].category != Cat("NP_CommaList")) continue;
            // Without this flag the cases that expect no penalty would also pass when the grammar
            // built no NP_CommaList at all.
            found = true;
            for (ScoreGraphNode* n = builder.BuildNodes(cell, std::uint16_t(r), scorer); n; n = n->next)
                penalised = penalised || (n->keyFlags & kNodePenalised);
        }
        EXPECT_TRUE(found) << c.what;
        EXPECT_EQ(penalised, c.penalised) << c.what;
    }
}

TEST(CommaPenalty, CommaBeforeTheNounListOnTheRight) {
    // [NP [, NP]]: the comma opens the right daughter.
    for (const char* coordinated : {"1", "0"}) {
        ParseFixture f("penalty NP NP NP_CommaList\npenalty-constraint NP 2{coordinated=1}\n"
                       "rule N2 -> CMA NP\nrule NP_CommaList -> NP N2 | comma-penalty\n");
        f.Word("cats", "NP");
        f.Word(",", "CMA");
        f.Word("dogs", "NP", {"x"}, {"?", "?", std::string(14, '?') + coordinated});
        f.Word("run", "VI01");
        f.Load({"cats", ",", "dogs", "run"});
        f.ParseCells();
        ParseScorer scorer(*f.sentence, *f.grammar);
        GraphBuilder builder(*f.sentence, *f.grammar);
        ChartCell& cell = f.Cell(0, 2);
        bool penalised = false;
        for (std::size_t r = 0; r < cell.records.size(); ++r)
            if (cell.records[r].category == Cat("NP_CommaList"))
                for (ScoreGraphNode* n = builder.BuildNodes(cell, std::uint16_t(r), scorer); n; n = n->next)
                    penalised = penalised || (n->keyFlags & kNodePenalised);
        // Only the coordinated value of dogs changes between the two rounds, and run keeps the
        // span away from the end of the sentence, so the result depends on that value alone.
        EXPECT_EQ(penalised, std::string(coordinated) == "1");
    }
}

TEST(SingleBestPruning, DropsAnalysesFarBelowTheBest) {
    ParseFixture f("");
    f.Load({"a", "b", "c", "d", "e"});
    f.sentence->flags |= SentenceAnalysis::kSingleBest;
    f.sentence->parseThreshold = 1.0f;
    GraphBuilder builder(*f.sentence, *f.grammar);

    struct Built {
        std::vector<ScoreGraphNode> nodes;
        std::vector<NodeAnalysis> analyses;
    };
    // Nodes spanning `length` words with one analysis each.
    const auto list = [](Built& b, int length, const std::vector<float>& scores) {
        // Both vectors get their full size before addresses are taken; growing them later would
        // move the elements and leave the analyses and next pointers dangling. The scores must not
        // be empty, since the first node is returned.
        b.nodes.resize(scores.size());
        b.analyses.resize(scores.size());
        for (std::size_t i = 0; i < scores.size(); ++i) {
            b.analyses[i].score = scores[i];
            b.nodes[i].analyses = &b.analyses[i];
            b.nodes[i].lengthMinusOne = std::uint16_t(length - 1);
            b.nodes[i].next = i + 1 < scores.size() ? &b.nodes[i + 1] : nullptr;
        }
        return &b.nodes[0];
    };
    const auto scores = [](const ScoreGraphNode* n) {
        std::vector<float> s;
        for (; n; n = n->next) s.push_back(n->analyses->score);
        return s;
    };
    // One-word spans of five words: k = 5, threshold best - sqrt(5) x 0.2.
    Built a;
    // The threshold is 1 - 2.236 x 0.2 = about 0.553, so 0.6 stays while 0.5 and -3 go. The
    // dropped 0.5 stood first, so the returned head differs from the one passed in.
    EXPECT_EQ(scores(builder.PruneAnalyses(list(a, 1, {0.5f, 1.0f, 0.6f, -3.0f}))),
              (std::vector<float>{1.0f, 0.6f}));
    // The whole sentence keeps everything.
    Built b;
    EXPECT_EQ(scores(builder.PruneAnalyses(list(b, 5, {0.5f, 1.0f, -30.0f}))),
              (std::vector<float>{0.5f, 1.0f, -30.0f}));
}

TEST(SingleBestPruning, LongSentencesUseTheThresholdItself) {
    ParseFixture f("");
    f.Load(std::vector<std::string>(30, "a"));
    f.sentence->flags |= SentenceAnalysis::kSingleBest;
    f.sentence->parseThreshold = 1.0f;
    GraphBuilder builder(*f.sentence, *f.grammar);
    ScoreGraphNode n[3];
    NodeAnalysis a[3];
    const float s[3] = {2.0f, 1.1f, 0.9f};
    for (int i = 0; i < 3; ++i) {
        a[i].score = s[i];
        n[i].analyses = &a[i];
        n[i].next = i < 2 ? &n[i + 1] : nullptr;
    }
    // k = 30 > 24: best - 1.0.
    ScoreGraphNode* kept = builder.PruneAnalyses(&n[0]);
    // Pruning relinks the nodes it was given instead of copying them, hence the pointer
    // comparisons. With best 2.0 the threshold is 1.0: 1.1 stays and 0.9 goes. The ASSERTs stop
    // the test before a null pointer would be followed.
    ASSERT_EQ(kept, &n[0]);
    ASSERT_EQ(kept->next, &n[1]);
    EXPECT_EQ(kept->next->next, nullptr);
}

}  // namespace
}  // namespace pennaro
