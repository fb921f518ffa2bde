// The line translator over a fixture grammar and dictionary with the shipped
// morphology: what comes out for a sentence the grammar reads, one it
// cannot, one it refuses, and where the alignment points.
#include <gtest/gtest.h>

#include "FixtureCore.h"
#include "engine/ej/entry/LineTranslator.h"
#include "engine/ej/service/TranslationOptions.h"

namespace pennaro {
namespace {

using testing::AddFixtureWord;
using testing::Sjis;

class LineTranslatorTest : public ::testing::Test {
protected:
    LineTranslatorTest() : data_(testing::MakeFixtureCore()) {
        defaults_ = DefaultTranslationFor(data_.dictionaries);
    }

    static void Word(const Dictionary_EX& dictionary, const std::string& headword,
                     const char* category, const std::string& target) {
        AddFixtureWord(dictionary, headword, category, target);
    }

    SentenceTranslation TranslateOne(const std::u16string& line) {
        LineTranslator translator(data_, defaults_);
        translator.Options().properNounMode = properNounMode_;
        translator.Options().showArts = showArts_;
        translator.Options().analysisMode = analysisMode_;
        const auto sentences = translator.TranslateLine(line);
        EXPECT_EQ(sentences.size(), 1u);
        return sentences.empty() ? SentenceTranslation{} : sentences[0];
    }

    CoreData data_;
    DefaultTranslation defaults_;
    std::int32_t properNounMode_ = 12;
    std::uint8_t showArts_ = 0;
    std::uint16_t analysisMode_ = 1;
};

using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

// The English and the Japanese each record points at.
Pairs Aligned(const SentenceTranslation& t) {
    Pairs pairs;
    for (const AlignmentRecord& r : t.alignment)
        pairs.emplace_back(t.source.substr(r.sourceStart, r.sourceLength),
                           t.text.substr(r.targetStart, r.targetLength));
    return pairs;
}

TEST_F(LineTranslatorTest, ASentenceTheGrammarReadsIsTranslated) {
    const SentenceTranslation t = TranslateOne(u"I read the book.");
    EXPECT_EQ(t.outcome, SentenceTranslation::Outcome::Translated);
    // The verb phrase in Japanese order; the article is not shown.
    EXPECT_EQ(t.text, u"私は本を読む。");
    EXPECT_EQ(Aligned(t),
              (Pairs{{u"I", u"私は"}, {u"book", u"本を"}, {u"read", u"読む"}, {u".", u"。"}}));
}

TEST_F(LineTranslatorTest, OneItCannotReadIsGlossedInEnglishOrder) {
    const SentenceTranslation t = TranslateOne(u"book I read.");
    EXPECT_EQ(t.outcome, SentenceTranslation::Outcome::Translated);
    EXPECT_EQ(t.text, u"本を私は読む。");
    EXPECT_EQ(Aligned(t),
              (Pairs{{u"book", u"本を"}, {u"I", u"私は"}, {u"read", u"読む"}, {u".", u"。"}}));
}

TEST_F(LineTranslatorTest, ArticlesShownOnRequest) {
    showArts_ = 1;
    const SentenceTranslation t = TranslateOne(u"I read the book.");
    EXPECT_EQ(t.text, u"私はその本を読む。");
    EXPECT_EQ(Aligned(t)[1], (std::pair<std::u16string, std::u16string>{u"the", u"その"}));
}

TEST_F(LineTranslatorTest, ProperNounModes) {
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

TEST_F(LineTranslatorTest, OffsetsCountCharactersNotBytes) {
    // Japanese in the English: the source offsets after it are in characters.
    Word(data_.dictionaries[0], Sjis(u"本"), "N", Sjis(u"書物wo"));
    const SentenceTranslation t = TranslateOne(u"I read the 本.");
    ASSERT_EQ(t.outcome, SentenceTranslation::Outcome::Translated);
    EXPECT_EQ(Aligned(t), (Pairs{{u"I", u"私は"}, {u"本", u"書物を"}, {u"read", u"読む"}, {u".", u"。"}}));
}

TEST_F(LineTranslatorTest, RefusedSentencesComeBackAsTheyWere) {
    const std::u16string line = u"The " + std::u16string(81, u'x') + u" is here.";
    const SentenceTranslation result = TranslateOne(line);
    EXPECT_EQ(result.outcome, SentenceTranslation::Outcome::Refused);
    EXPECT_EQ(result.refusal, Refusal::OverlongToken);
    EXPECT_EQ(result.text, line);
}

TEST_F(LineTranslatorTest, RankedParsesTranslateTheBestAsAlternativeZero) {
    const std::u16string lines[] = {u"I read the book.", u"book I read.", u"John read the book."};
    for (const std::u16string& line : lines) {
        analysisMode_ = 1;
        const SentenceTranslation single = TranslateOne(line);
        analysisMode_ = 20;
        const SentenceTranslation ranked = TranslateOne(line);
        EXPECT_EQ(ranked.outcome, single.outcome);
        EXPECT_EQ(ranked.text, single.text);
        EXPECT_EQ(Aligned(ranked), Aligned(single));
    }
}

}  // namespace
}  // namespace pennaro
