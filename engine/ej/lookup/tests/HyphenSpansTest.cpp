/*
 * Checks how marked hyphen chains of tokens become spans of the sentence. Each case marks the
 * first and last token of a chain, runs the search and compares the kind, the borders and the
 * braced text of the span. A further test checks that spans already present stay in front of the
 * new one.
 */
#include "engine/ej/lookup/HyphenSpans.h"

#include <gtest/gtest.h>

#include "TestSentence.h"

namespace pennaro {
namespace {

// A chain border of -1 leaves that mark unset, and kind 0 expects no span.
struct HyphenCase {
    std::vector<std::string> words;  // "|": no space after
    int chainStart;                  // -1: no chain
    int chainEnd;
    std::int32_t kind;               // 0: no span
    const char* text;
};

// Kind 2 is expected for F-16 and 3-D but kind 1 for A-1 and 3-Dim, so a letter beside a number
// does not settle the kind. A chain that begins with a hyphen or ends in a bracket gives no span.
TEST(HyphenSpansTest, Chains) {
    const HyphenCase cases[] = {
        {{"an", "x-|", "ray"}, -1, -1, 0, ""},
        {{"an", "x|", "-|", "ray"}, 1, 3, 1, "{x-ray}"},
        {{"an", "F|", "-|", "16"}, 1, 3, 2, "{F-16}"},
        {{"3|", "-|", "D", "film"}, 0, 2, 2, "{3-D}"},
        {{"3|", "-|", "Dim"}, 0, 2, 1, "{3-Dim}"},
        {{"A|", "-|", "1"}, 0, 2, 1, "{A-1}"},
        {{"-|", "-|", "x"}, 0, 2, 0, ""},
        {{"x|", "-|", "("}, 0, 2, 0, ""},
        // An end without an open chain closes nothing.
        {{"well", "-", "known"}, -1, 2, 0, ""},
    };
    for (const HyphenCase& c : cases) {
        TestSentence sentence(c.words);
        if (c.chainStart >= 0) sentence.token(c.chainStart).hyphenChainStart = 1;
        if (c.chainEnd >= 0) sentence.token(c.chainEnd).hyphenChainEnd = 1;
        FindHyphenSpans(sentence.analysis());
        const auto& spans = sentence.analysis().spans;
        if (c.kind == 0) {
            EXPECT_TRUE(spans.empty()) << c.words[0];
            continue;
        }
        // Stops the test here when the count is wrong, since the lines below read the first span.
        ASSERT_EQ(spans.size(), 1u) << c.words[0];
        EXPECT_EQ(spans[0].kind, c.kind) << c.text;
        EXPECT_EQ(spans[0].first, c.chainStart);
        EXPECT_EQ(spans[0].last, c.chainEnd);
        EXPECT_EQ(spans[0].text, c.text);
    }
}

// The capital sequence is put in beforehand, as an earlier step would do. The search must append
// its span and leave the existing one at index 0.
TEST(HyphenSpansTest, FollowTheCapitalSequences) {
    TestSentence sentence({"New", "York", "x|", "-|", "ray"});
    sentence.analysis().spans.push_back({TokenSpan::kCapitalSequence, "{New York}", 0, 1});
    sentence.token(2).hyphenChainStart = 1;
    sentence.token(4).hyphenChainEnd = 1;
    FindHyphenSpans(sentence.analysis());
    ASSERT_EQ(sentence.analysis().spans.size(), 2u);
    EXPECT_EQ(sentence.analysis().spans[0].kind, TokenSpan::kCapitalSequence);
    EXPECT_EQ(sentence.analysis().spans[1].kind, TokenSpan::kHyphenChain);
}

}  // namespace
}  // namespace pennaro
