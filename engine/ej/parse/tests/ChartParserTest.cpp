// The chart parser over fixture grammars: whole sentences, the beam, rule
// restrictions, islands, part-of-speech segments and rival suppression.
#include "engine/ej/parse/ChartParser.h"

#include <gtest/gtest.h>

#include <thread>

#include "ParseFixture.h"
#include "engine/ej/features/HitLimitException.h"

namespace pennaro {
namespace {

using Names = std::set<std::string>;

// A bare noun climbs N, NP, NP' and can then be subject or object. S is reached only through S0
// followed by PRD, so a sentence without its period gets no S.
const char* const kSentenceGrammar =
    "rule NP -> N\n"
    "rule NP' -> NP\n"
    "rule NP' -> ART NP\n"
    "rule VP -> VT01 NP'\n"
    "rule S0 -> NP' VP\n"
    "rule S -> S0 PRD\n";

TEST(ChartParser, ReadsASimpleSentenceToASentenceRoot) {
    ParseFixture f(kSentenceGrammar);
    f.Word("I", "N");
    f.Word("read", "VT01");
    f.Word("a", "ART");
    f.Word("book", "N");
    f.Word(".", "PRD");
    f.Load({"I", "read", "a", "book", "."});
    EXPECT_EQ(f.Parse(), kParsed);
    ASSERT_EQ(f.sentence->roots.size(), 1u);
    const ScoreGraphNode* root = f.sentence->roots[0];
    EXPECT_EQ(root->category, Cat("S"));
    // A node stores its last word and its length less one. The first word follows as 4 - 4 = 0, so
    // this root covers all five words.
    EXPECT_EQ(root->lengthMinusOne, 4);
    EXPECT_EQ(root->last, 4);
    EXPECT_FLOAT_EQ(root->derivations, 1.0f);
    EXPECT_FLOAT_EQ(f.sentence->parseCount, 1.0f);
    EXPECT_EQ(f.sentence->fallbackRoots, 0);
    // S -> S0 PRD, S0 -> NP' VP.
    ASSERT_NE(root->analyses, nullptr);
    const ScoreGraphNode* s0 = root->analyses->left;
    ASSERT_NE(s0, nullptr);
    EXPECT_EQ(s0->category, Cat("S0"));
    EXPECT_EQ(root->analyses->right->category, Cat("PRD"));
    EXPECT_EQ(s0->analyses->right->category, Cat("VP"));
    // The punctuation marks: the period and the sentence end.
    EXPECT_EQ(f.sentence->punctuationMarks, (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 1}));
    // One mark per word and none for the sentence end, so this list is one shorter than the
    // punctuation marks.
    EXPECT_EQ(f.sentence->commaMarks, (std::vector<std::uint8_t>{0, 0, 0, 0, 0}));
}

TEST(ChartParser, NoSentenceCategoryIsNoParseWithoutTheFallback) {
    TranslatorOptions options;
    // Makes the missing parse visible as `kNoParse`. "read book" gives a VP, but there is no
    // subject for S0 and no period for S.
    options.fallbackAllowed = 0;
    ParseFixture f(kSentenceGrammar, options);
    f.Word("read", "VT01");
    f.Word("book", "N");
    f.Load({"read", "book"});
    EXPECT_EQ(f.Parse(), kNoParse);
    EXPECT_TRUE(f.sentence->roots.empty());
}

}  // namespace
}  // namespace pennaro

namespace pennaro {
namespace {

TEST(ChartParser, CommaAndPunctuationMarks) {
    ParseFixture f(kSentenceGrammar);
    f.Word("well", "ADV");
    f.Word(",", "CMA");
    f.Word("yes", "ADV");
    f.Word("!", "EXMRK");
    f.Load({"well", ",", "yes", "!"});
    ChartParser parser(*f.sentence, *f.grammar, f.services);
    // The marks depend only on the loaded words, so no cell has to be parsed first.
    parser.SetTokenMarks();
    // The comma at word 1 counts in both lists, the exclamation mark at word 3 only in this one.
    // The fifth mark is the sentence end.
    EXPECT_EQ(f.sentence->punctuationMarks, (std::vector<std::uint8_t>{0, 1, 0, 1, 1}));
    EXPECT_EQ(f.sentence->commaMarks, (std::vector<std::uint8_t>{0, 1, 0, 0}));
}

TEST(ChartParser, LexicalCoverTakesTheLongestWordsFromTheLeft) {
    ParseFixture f(kSentenceGrammar, [] {
        TranslatorOptions options;
        options.fallbackAllowed = 0;
        return options;
    }());
    f.Word("new", "ADJ");
    f.Word("york", "N");
    f.Word("new york", "N");
    f.Word("city", "N");
    const FinePOS_EX heavy = f.Word("city", "NP");
    // Lifts the NP reading of "city" above its N reading, so that the choice between them is
    // decided by score.
    heavy.SetFinePOSWeight(2048);
    f.Load({"new", "york", "city"});
    f.sentence->flags |= SentenceAnalysis::kFallbackOnly;
    ChartParser parser(*f.sentence, *f.grammar, f.services);
    parser.PickLexicalCover();
    EXPECT_EQ(f.Categories(0, 1), Names{"N"});
    // Of two readings the better scored one.
    EXPECT_EQ(f.Categories(2, 2), Names{"NP"});
    // "new" and "york" have entries of their own, but the longer "new york" covers both, so their
    // cells are emptied. The cover goes on at word 2 and builds no phrase over the whole span.
    EXPECT_TRUE(f.Cell(0, 0).records.empty());
    EXPECT_TRUE(f.Cell(1, 1).records.empty());
    EXPECT_TRUE(f.Cell(0, 2).records.empty());
    // One key and the end entry: the N reading was dropped, and the rule NP' -> NP has added
    // nothing, since the cover does not apply the grammar.
    ASSERT_EQ(f.Cell(2, 2).keyIndex.size(), 2u);
    EXPECT_EQ(f.Cell(2, 2).keyIndex[0].key, Cat("NP") * 2);
    EXPECT_EQ(f.Cell(2, 2).keyIndex[0].count, 1);
    EXPECT_EQ(f.Cell(2, 2).keyIndex[1].key, CellIndexEntry::kEnd);
}

TEST(ChartParser, FallbackOnlyParsesNoCell) {
    TranslatorOptions options;
    options.fallbackAllowed = 0;
    ParseFixture f(kSentenceGrammar, options);
    f.Word("I", "N");
    f.Word("read", "VT01");
    f.Word("a", "ART");
    f.Word("book", "N");
    f.Word(".", "PRD");
    f.Load({"I", "read", "a", "book", "."});
    f.sentence->flags |= SentenceAnalysis::kFallbackOnly;
    // The lexical cover has no sentence root, and the fallback chain is not
    // allowed.
    EXPECT_EQ(f.Parse(), kNoParse);
    EXPECT_TRUE(f.sentence->flags & SentenceAnalysis::kFallbackUsed);
}

}  // namespace
}  // namespace pennaro


namespace pennaro {
namespace {

// Both fixtures are complete before a thread starts, and each thread parses only its own.
TEST(ChartParser, SentencesOnTwoThreadsAtOnce) {
    // Every derivation's rule score goes through the one shared key.
    std::vector<std::unique_ptr<ParseFixture>> fixtures;
    for (int k = 0; k < 2; ++k) {
        auto f = std::make_unique<ParseFixture>("rule NP -> N\nrule NP -> NP NP | score -0.5\nrule S -> NP\n");
        f->Word("n", "N");
        f->Load(std::vector<std::string>(9, "n"));
        // The count checked at the end is the full 1430 even with these small budget values, so
        // they do not cut down the derivations counted.
        f->sentence->parseBudget = 20;
        f->sentence->parseBudgetFactor = 0.0f;
        fixtures.push_back(std::move(f));
    }
    std::vector<std::uint16_t> results(2, 99);
    std::vector<std::thread> threads;
    // `k` is captured by value because the loop changes it while the threads run. Each thread
    // writes its own element of a vector that is not resized, so the results need no lock.
    for (int k = 0; k < 2; ++k) threads.emplace_back([&, k] { results[k] = fixtures[k]->Parse(); });
    for (std::thread& thread : threads) thread.join();
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(results[k], kParsed);
        // Catalan(8) bracketings of nine nouns.
        EXPECT_FLOAT_EQ(fixtures[k]->sentence->parseCount, 1430.0f);
    }
}

}  // namespace
}  // namespace pennaro
