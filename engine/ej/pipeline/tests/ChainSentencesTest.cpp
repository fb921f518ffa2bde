// Sentences through the engine's chain over a fixture grammar and dictionary
// with the shipped morphology: what comes out for a sentence the grammar
// reads, one it cannot, one it refuses, and where the word records point.
#include <gtest/gtest.h>

#include "FixtureCore.h"
#include "SentencesThroughChain.h"

namespace pennaro {
namespace {

using testing::AddFixtureWord;
using testing::AlignedWords;
using testing::ChainSentence;
using testing::Sjis;
using Kind = SentenceOutcome::Kind;

class ChainSentencesTest : public ::testing::Test {
protected:
    ChainSentencesTest() : data_(testing::MakeFixtureCore()) {}

    // Builds a new chain over data_ for each call and copies the three option members into it. A
    // test therefore sets those members, or adds words to data_, before calling.
    ChainSentence TranslateOne(const std::u16string& line) {
        testing::SentencesThroughChain chain(data_);
        chain.Options().properNounMode = properNounMode_;
        chain.Options().showArts = showArts_;
        chain.Options().analysisMode = analysisMode_;
        const auto sentences = chain.Translate(line);
        EXPECT_EQ(sentences.size(), 1u);
        // EXPECT_EQ does not stop the test, so an empty result has to be caught here before the
        // first element is read.
        return sentences.empty() ? ChainSentence{} : sentences[0];
    }

    CoreData data_;
    // These defaults give the plain case: 12 writes a name in Japanese alone, and 1 is the mode
    // the ranked parses are compared with.
    std::int32_t properNounMode_ = 12;
    std::uint8_t showArts_ = 0;
    std::uint16_t analysisMode_ = 1;
};

TEST_F(ChainSentencesTest, ASentenceTheGrammarReadsIsTranslated) {
    const ChainSentence t = TranslateOne(u"I read the book.");
    EXPECT_EQ(t.outcome.kind, Kind::Translated);
    // The verb phrase in Japanese order; the article is not shown.
    EXPECT_EQ(t.text, u"私は本を読む。");
    // The pairs follow the order of the Japanese, so "book" comes before "read". "the" has no pair
    // because nothing is shown for it.
    EXPECT_EQ(t.aligned, (AlignedWords{{u"I", u"私は"}, {u"book", u"本を"}, {u"read", u"読む"}, {u".", u"。"}}));
}

TEST_F(ChainSentencesTest, OneItCannotReadIsGlossedInEnglishOrder) {
    const ChainSentence t = TranslateOne(u"book I read.");
    EXPECT_EQ(t.outcome.kind, Kind::Fallback);
    // The words stay in English order, yet each keeps the particle it has in a translated
    // sentence.
    EXPECT_EQ(t.text, u"本を私は読む。");
    EXPECT_EQ(t.aligned, (AlignedWords{{u"book", u"本を"}, {u"I", u"私は"}, {u"read", u"読む"}, {u".", u"。"}}));
}

TEST_F(ChainSentencesTest, ArticlesShownOnRequest) {
    showArts_ = 1;
    const ChainSentence t = TranslateOne(u"I read the book.");
    EXPECT_EQ(t.text, u"私はその本を読む。");
    // Stops the test before aligned[1] is read from a list that is too short.
    ASSERT_GE(t.aligned.size(), 2u);
    EXPECT_EQ(t.aligned[1], (std::pair<std::u16string, std::u16string>{u"the", u"その"}));
}

// Mode 13 puts the English in brackets after the Japanese name, while mode 11 keeps only the
// English, followed by a blank and without the particle.
TEST_F(ChainSentencesTest, ProperNounModes) {
    const struct {
        std::int32_t mode;
        std::u16string text;
    } rows[] = {
        {12, u"ジョンは本を読む。"},
        {13, u"ジョンは (John) 本を読む。"},
        {11, u"John 本を読む。"},
    };
    for (const auto& row : rows) {
        properNounMode_ = row.mode;
        EXPECT_EQ(TranslateOne(u"John read the book.").text, row.text) << row.mode;
    }
}

TEST_F(ChainSentencesTest, OffsetsCountCharactersNotBytes) {
    // Japanese in the English: the records count its offsets in characters, so
    // those after it still name the right words.
    AddFixtureWord(data_.dictionaries[0], Sjis(u"本"), "N", Sjis(u"書物wo"));
    // The word 本 starts at character 11 and is one character but two bytes in Shift-JIS. The full
    // stop is thus at 12 counted in characters and at 13 in bytes, so a byte count would miss it.
    const ChainSentence t = TranslateOne(u"I read the 本.");
    ASSERT_EQ(t.outcome.kind, Kind::Translated);
    EXPECT_EQ(t.aligned, (AlignedWords{{u"I", u"私は"}, {u"本", u"書物を"}, {u"read", u"読む"}, {u".", u"。"}}));
}

TEST_F(ChainSentencesTest, RefusedSentencesComeBackAsTheyWere) {
    const std::u16string line = u"The " + std::u16string(81, u'x') + u" is here.";
    const ChainSentence result = TranslateOne(line);
    EXPECT_EQ(result.outcome.kind, Kind::Refused);
    EXPECT_EQ(result.outcome.refusal, Refusal::OverlongToken);
    // A refused sentence is handed back whole: even "The" and "is here" stay in English.
    EXPECT_EQ(result.text, line);
    EXPECT_EQ(result.source, line);
}

TEST_F(ChainSentencesTest, RankedParsesTranslateTheBestAsAlternativeZero) {
    // The first line is one the grammar reads, the second falls back to a gloss, and the third
    // holds a proper noun, so the two modes are compared on different paths.
    const std::u16string lines[] = {u"I read the book.", u"book I read.", u"John read the book."};
    for (const std::u16string& line : lines) {
        // Set again on each pass, because the pass before left it at 20.
        analysisMode_ = 1;
        const ChainSentence single = TranslateOne(line);
        analysisMode_ = 20;
        const ChainSentence ranked = TranslateOne(line);
        EXPECT_EQ(ranked.outcome.kind, single.outcome.kind);
        EXPECT_EQ(ranked.text, single.text);
        EXPECT_EQ(ranked.aligned, single.aligned);
    }
}

}  // namespace
}  // namespace pennaro
