// The chart parser over fixture grammars: whole sentences, the beam, rule
// restrictions, islands, part-of-speech segments and rival suppression.
#include "engine/ej/parse/ChartParser.h"

#include <gtest/gtest.h>

#include "ParseFixture.h"
#include "engine/ej/features/HitLimitException.h"

namespace pennaro {
namespace {

using Names = std::set<std::string>;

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
    EXPECT_EQ(f.sentence->commaMarks, (std::vector<std::uint8_t>{0, 0, 0, 0, 0}));
}

TEST(ChartParser, NoSentenceCategoryIsNoParseWithoutTheFallback) {
    TranslatorOptions options;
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
