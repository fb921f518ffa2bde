// Lines built to stall or break the translator, through the engine's chain
// with the bundled data: each of their sentences ends within its effort
// budget (read from the budget's own counters, which the translator filter
// reports with every sentence's outcome). The command line's side of the
// same lines (one line out each, the next line translated) is in
// EngineCommandLineTest.
#include <gtest/gtest.h>

#include "SentencesThroughChain.h"
#include "engine/ej/entry/CoreData.h"
#include "platform/text/CodePage.h"

namespace pennaro {
namespace {

using testing::ChainSentence;
using Kind = SentenceOutcome::Kind;

const CoreData& Bundled() {
    static const CoreData data = CoreData::Load(CoreDataPaths::InDataFolder(PENNARO_EJ_DATA_DIR));
    return data;
}

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

std::u16string Wide(const std::string& utf8) { return DecodeCodePage(utf8, kCodePageUtf8).value(); }

// How a hostile line ends: refused before the parser, parsed until the
// budget stops it, or translated (then its output holds `translated`), and
// whether its word lookup ran past its budget into the narrowed walk. A line
// longer than the sentence-end stage's window is cut into several
// sentences, each refused for the same reason.
struct Row {
    const char* name;
    std::string line;
    Kind kind;
    Refusal refusal;
    bool budgetEnds;
    const char* translated = nullptr;
    bool lookupNarrowed = false;
    bool severalSentences = false;
};

std::vector<Row> Rows() {
    // Quotes before a full stop, one token short of the parser's maximum.
    const std::string costly = Repeat("' ", kMaxParserTokens - 1) + ".";
    // About 150 one-character tokens: every span of them up to 255 bytes was
    // looked up through the rewriting rules, and the fallback's cut tried
    // every split of every span, without a bound.
    const std::string brackets = "\xff\xfe br" + Repeat("[", 13) + "\xff\xff\xff" + Repeat("[", 30) +
                                 "\x82\xb5 the cat ' ' ' d " + Repeat("[", 60) + "\xe9" + Repeat("[", 40) +
                                 "oken \xc3";
    return {
        {"5000 quotes", Repeat("' ", 5000), Kind::Refused, Refusal::TooManyTokens, false, nullptr, false, true},
        {"5000 parentheses", Repeat("( ", 5000), Kind::Refused, Refusal::TooManyTokens, false, nullptr, false,
         true},
        {"2000 nested brackets", Repeat("[", 2000) + Repeat("]", 2000), Kind::Refused,
         Refusal::TooManyTokens, false},
        {"10000 semicolons", Repeat("; ", 10000), Kind::Refused, Refusal::TooManyTokens, false, nullptr, false,
         true},
        {"1 MB of punctuation", Repeat("' ( [ ; ", 1 << 17), Kind::Refused, Refusal::TooManyTokens, false,
         nullptr, false, true},
        {"1 MB of words", Repeat("the cat ", 1 << 17), Kind::Refused, Refusal::TooManyWords, false, nullptr,
         false, true},
        {"200 kB of words", Repeat("the cat ", 25000), Kind::Refused, Refusal::TooManyWords, false, nullptr,
         false, true},
        {"10000 commas", Repeat(", ", 10000), Kind::Refused, Refusal::TooManyWords, false, nullptr, false, true},
        {"a 70000-character token", "The " + Repeat("a", 70000) + " sat.", Kind::Refused,
         Refusal::OverlongToken, false},
        {"just under the token limit", costly, Kind::EffortBudget, Refusal::None, true, nullptr, true},
        {"brackets and invalid UTF-8", brackets, Kind::Fallback, Refusal::None, false, "猫", true},
        // A NUL inside a line is a blank, not the end of the text.
        {"a NUL", std::string("The cat\0sat on the mat.", 23), Kind::Translated, Refusal::None, false,
         "マット"},
    };
}

class HostileLinesTest : public ::testing::Test {
protected:
    HostileLinesTest() : chain_(Bundled()) {}

    testing::SentencesThroughChain chain_;
};

TEST_F(HostileLinesTest, EachEndsWithinTheBudgetAndTheNextLineTranslates) {
    const EffortBudget::Limits limits = EffortBudget::kSentenceLimits;
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        const std::vector<ChainSentence> sentences = chain_.Translate(Wide(row.line));
        if (row.severalSentences) {
            ASSERT_GT(sentences.size(), 1u);
        } else {
            ASSERT_EQ(sentences.size(), 1u);
        }
        for (const ChainSentence& sentence : sentences) {
            const SentenceOutcome& s = sentence.outcome;
            EXPECT_EQ(s.kind, row.kind);
            EXPECT_EQ(s.refusal, row.refusal);
            EXPECT_LE(s.effort.CellPairs(), limits.cellPairs);
            EXPECT_LE(s.effort.ChartBytes(), limits.chartBytes);
            EXPECT_LE(s.effort.FallbackSteps(), limits.fallbackSteps);
            EXPECT_EQ(s.effort.LookupNarrowed(), row.lookupNarrowed);
            if (row.lookupNarrowed) {
                EXPECT_EQ(s.effort.LookupBytes(), limits.lookupBytes);
            }
            EXPECT_LE(s.effort.LookupBytes(), limits.lookupBytes);
            if (row.budgetEnds) {
                // Ended by the hit-limit path: the pair count reached its limit.
                EXPECT_GT(s.effort.Overruns(), 0u);
                EXPECT_EQ(s.effort.CellPairs(), limits.cellPairs);
            } else if (!row.translated) {
                EXPECT_EQ(s.attempts, 0u);
                EXPECT_EQ(s.effort.CellPairs(), 0u);
            } else {
                EXPECT_EQ(s.effort.Overruns(), 0u);
                EXPECT_NE(sentence.text.find(Wide(row.translated)), std::u16string::npos);
                // Translated, by the fallback when the grammar does not cover
                // it: the cut into fragments counts its steps.
                if (s.kind == Kind::Fallback) {
                    EXPECT_GT(s.effort.FallbackSteps(), 0u);
                }
            }
        }
    }
}

// A NUL reads as the blank it stands for: the same translation as with one.
TEST_F(HostileLinesTest, ANulTranslatesAsABlank) {
    const std::string line("The cat\0sat on the mat.", 23);
    const std::vector<ChainSentence> sentences = chain_.Translate(Wide(line));
    ASSERT_EQ(sentences.size(), 1u);
    EXPECT_EQ(sentences[0].source, u"The cat sat on the mat.");
    const std::vector<ChainSentence> blank = chain_.Translate(u"The cat sat on the mat.");
    ASSERT_EQ(blank.size(), 1u);
    EXPECT_EQ(sentences[0].text, blank[0].text);
}

// The retry at the lower effort spends what the first attempt left: the
// counter does not restart, so both attempts overrun the one budget (and
// the retry's fallback then finds no budget left to cut 400 tokens into
// fragments).
TEST_F(HostileLinesTest, TheRetrySpendsTheSameBudget) {
    chain_.Options().searchLevel = 0;
    chain_.Options().fallbackAllowed = 1;
    const std::string costly = Repeat("' ", kMaxParserTokens - 1) + ".";
    const std::vector<ChainSentence> sentences = chain_.Translate(Wide(costly));
    ASSERT_EQ(sentences.size(), 1u);
    const SentenceOutcome& s = sentences[0].outcome;
    EXPECT_EQ(s.attempts, 2u);
    EXPECT_EQ(s.effort.Overruns(), 3u);
    EXPECT_EQ(s.effort.CellPairs(), EffortBudget::kSentenceLimits.cellPairs);
    EXPECT_EQ(s.effort.FallbackSteps(), EffortBudget::kSentenceLimits.fallbackSteps);

    // A sentence a small budget cannot parse is still translated, by the
    // fallback of its second attempt, from what the first attempt left.
    EffortBudget::Limits small = EffortBudget::kSentenceLimits;
    small.cellPairs = 100;
    chain_.SetEffortLimits(small);
    const auto retried =
        chain_.Translate(u"The old man who lived near the river said that the children were tired.");
    ASSERT_EQ(retried.size(), 1u);
    EXPECT_TRUE(retried[0].outcome.kind == Kind::Translated || retried[0].outcome.kind == Kind::Fallback);
    EXPECT_EQ(retried[0].outcome.attempts, 2u);
    EXPECT_EQ(retried[0].outcome.effort.Overruns(), 2u);
    EXPECT_EQ(retried[0].outcome.effort.CellPairs(), 100u);
    EXPECT_GT(retried[0].outcome.effort.FallbackSteps(), 0u);
}

}  // namespace
}  // namespace pennaro
