/*
 * Checks how the sentence tokenizer turns the token ids of one sentence into the tokens, spans and
 * settings the analysis works on. Each test builds ids, either from plain text or token by token
 * where the token types matter, runs the tokenizer over them through the fixture and looks at what
 * it left in the fixture's vectors. The cases cover punctuation, time suffixes, quotes, line ends,
 * abbreviations, capitals, hyphens, colons and the limits of the offsets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListBuilder.h"
#include "engine/common/TokenTextTable.h"
#include "engine/ej/core/SentenceTokenizer.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {
namespace {

using Texts = std::vector<std::string>;

// Holds the allocator and text table that builders and tokenizer must share, the inputs a test may
// set before a run, and the outputs of the latest run.
class SentenceTokenizerTest : public ::testing::Test {
protected:
    TokenListBuilder Builder() { return TokenListBuilder(allocator, texts); }

    // Makes a new tokenizer for each call, so changes to the word tests or the separate set take
    // effect at the next run. The outputs are cleared first because many tests run several
    // sentences, which also ends the life of references into the earlier tokens.
    TokenizeResult Run(const std::vector<TokenId>& ids) {
        SentenceTokenizer tokenizer(allocator);
        tokenizer.SetTokenTexts(texts);
        tokenizer.SetSeparateTokens(&separate);
        tokenizer.SetWordLists(grammaticalForm, lowerCase);
        tokens.clear();
        spans.clear();
        settings.clear();
        return tokenizer.Tokenize(tokens, spans, settings, ids);
    }
    // Runs over the plain reading of text, ended by a sentence end.
    void RunText(std::u16string_view text) {
        auto builder = Builder();
        builder.Text(text).EndOfSentence();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(Run(builder.Ids()), TokenizeResult::Done);
    }
    std::vector<std::string> TokenTexts() const {
        std::vector<std::string> result;
        for (const auto& token : tokens) result.push_back(token.text);
        return result;
    }
    // Returns the first token with that text, so a text that occurs twice cannot be told apart.
    // When there is none, the test is marked as failed and the first token stands in, which
    // requires that the run made at least one.
    const AnalysisToken& TokenWithText(const std::string& text) const {
        for (const auto& token : tokens) {
            if (token.text == text) return token;
        }
        ADD_FAILURE() << "no token " << text;
        return tokens.front();
    }

    TokenIdAllocator allocator;
    TokenTextTable texts;
    // Serial numbers, not full ids, of the periods that must stay tokens of their own.
    std::set<std::uint32_t> separate;
    SentenceTokenizer::WordTest grammaticalForm;
    SentenceTokenizer::WordTest lowerCase;
    std::vector<AnalysisToken> tokens;
    std::vector<TokenSpan> spans;
    std::vector<TokenPosSetting> settings;
};

TEST_F(SentenceTokenizerTest, TableOfSentences) {
    const struct {
        std::u16string text;
        Texts expected;
    } rows[] = {
        {u"Wait...", {"Wait", "zxjDOTDOT", "."}},
        {u"Wait..", {"Wait", "zxjDOTDOT", "."}},
        {u"Wait... and see", {"Wait", "zxjDOTDOT.", "and", "see", "zxjCR"}},
        {u"It is 10pm now", {"It", "is", "10", "p.m", "now", "zxjCR"}},
        {u"at 10PM.", {"at", "10", "p.m", "."}},
        {u"Mr. Smith came.", {"Mr.", "Smith", "came", "."}},
        {u"Is it?", {"Is", "it", "?"}},
        {u"Yes; no", {"Yes", ";", "no", "zxjCR"}},
        {u"a (b) - c", {"a", "(", "b", ")", "zxjDASH", "c", "zxjCR"}},
        {u"1 + 2", {"1", "zxjPLUS", "2", "zxjCR"}},
        {u"", {}},
    };
    // A final run of periods is split so that the sentence still ends in a plain period, and two
    // periods give the same texts as three. In mid-sentence the run stays one token. Without a
    // final mark zxjCR closes the sentence, but an empty text gets no token at all.
    for (const auto& row : rows) {
        RunText(row.text);
        EXPECT_EQ(TokenTexts(), row.expected) << std::string(row.text.begin(), row.text.end());
    }
}

TEST_F(SentenceTokenizerTest, PeriodRunSpansAllButTheLastPeriod) {
    RunText(u"Wait...");
    ASSERT_EQ(tokens.size(), 3u);
    // The run is 4..6 and the final period 6..7, so together they cover the three periods once.
    EXPECT_EQ(TokenTypeOf(tokens[1].id), TokenType::PeriodRun);
    EXPECT_EQ(tokens[1].start, 4);
    EXPECT_EQ(tokens[1].end, 6);
    EXPECT_EQ(tokens[2].start, 6);
    EXPECT_EQ(tokens[2].end, 7);
}

TEST_F(SentenceTokenizerTest, TimeSuffixes) {
    RunText(u"It is 10pm now");
    // "10pm" lies at 6..10. The number takes all of it and "p.m" becomes a zero-width token at 10,
    // so the offsets never run backwards. These references are read before the next RunText clears
    // the vector.
    const AnalysisToken& ten = TokenWithText("10");
    EXPECT_TRUE(ten.IsKind(AnalysisToken::kTimeNumber));
    EXPECT_TRUE(ten.IsKind(AnalysisToken::kHourNumber));
    const AnalysisToken& pm = TokenWithText("p.m");
    EXPECT_EQ(pm.start, ten.end);
    EXPECT_EQ(pm.end, ten.end);
    EXPECT_EQ(ten.end, 10);  // the number keeps the span of "10pm"

    RunText(u"at 30pm");
    // The suffix alone makes a time number; to be an hour as well, the value has to be possible as
    // one, and 30 is not.
    const AnalysisToken& thirty = TokenWithText("30");
    EXPECT_TRUE(thirty.IsKind(AnalysisToken::kTimeNumber));
    EXPECT_FALSE(thirty.IsKind(AnalysisToken::kHourNumber));

    RunText(u"the spam");  // no digit before the suffix
    EXPECT_EQ(TokenTexts(), (Texts{"the", "spam", "zxjCR"}));
}

TEST_F(SentenceTokenizerTest, QuotedQuestionMovesTheMark) {
    auto builder = Builder();
    builder.Text(u"He asked ")
        .Add(TokenType::OpenQuote, u"'")
        .Word(u"why")
        .Add(TokenType::QuestionMark, u"?")
        .Add(TokenType::CloseQuote, u"'")
        .EndOfSentence();
    // The question mark inside the quote stays as a token that may count for nothing, and a second
    // mark is added behind the closing quote to end the whole sentence. That one matches no source
    // token, so it has no id and zero width.
    ASSERT_EQ(Run(builder.Ids()), TokenizeResult::Done);
    EXPECT_EQ(TokenTexts(), (Texts{"He", "asked", "zxjOPENQ", "why", "zxjQMARKor0", "zxjCLOSEQ",
                              "zxjQMARKorPRD"}));
    EXPECT_TRUE(tokens[4].IsKind(AnalysisToken::kMovedPunctuation));
    EXPECT_TRUE(tokens[6].IsKind(AnalysisToken::kMovedPunctuation));
    EXPECT_EQ(tokens[6].id, kNoTokenId);
    EXPECT_EQ(tokens[6].start, tokens[5].end);
    EXPECT_EQ(tokens[6].start, tokens[6].end);
}

TEST_F(SentenceTokenizerTest, CommaMovesAfterClosingQuote) {
    auto builder = Builder();
    builder.Add(TokenType::OpenQuote, u"\"")
        .Word(u"Go")
        .Word(u",")
        .Add(TokenType::CloseQuote, u"\"")
        .Text(u" he said.")
        .EndOfSentence();
    // In the source the comma lies at 3 and the closing quote at 4. After the exchange the quote
    // has 3 and the comma 4, so the starts still rise along the list, and the space before "he"
    // now follows the comma.
    ASSERT_EQ(Run(builder.Ids()), TokenizeResult::Done);
    EXPECT_EQ(TokenTexts(), (Texts{"zxjOPENQ", "Go", "zxjCLOSEQ", ",", "he", "said", "."}));
    // Each keeps its place in the text.
    EXPECT_EQ(tokens[2].start, 3);
    EXPECT_EQ(tokens[3].start, 4);
    EXPECT_TRUE(tokens[3].spaceAfter);
}

TEST_F(SentenceTokenizerTest, LineEndTokens) {
    // No final punctuation: a zero-width line end, tabs before it removed.
    auto builder = Builder();
    builder.Word(u"Name").Add(TokenType::Tab, u"\t").Word(u"Value").Add(TokenType::Tab, u"   ")
        .Word(u"x").Add(TokenType::Tab, u"\t").EndOfSentence();
    // The three-space tab also becomes zxjTAB, since the type decides and not the text. "x" is
    // 13..14 and the last tab 14..15, which puts the line end at 15, one past the end of "x".
    ASSERT_EQ(Run(builder.Ids()), TokenizeResult::Done);
    EXPECT_EQ(TokenTexts(), (Texts{"Name", "zxjTAB", "Value", "zxjTAB", "x", "zxjCR"}));
    // It was placed at the end of the last tab, which has gone since.
    EXPECT_EQ(tokens[5].start, tokens[4].end + 1);

    // A line end as second-to-last id makes the line-end token itself.
    auto second = Builder();
    second.Word(u"Hello").Newline().EndOfSentence();
    ASSERT_EQ(Run(second.Ids()), TokenizeResult::Done);
    EXPECT_EQ(TokenTexts(), (Texts{"Hello", "zxjCR"}));
    // The token keeps the id of the line end it came from, although its width is zero.
    EXPECT_EQ(tokens[1].id, second.Ids()[1]);
    EXPECT_EQ(tokens[1].start, 5);
    EXPECT_EQ(tokens[1].end, 5);

    // Not after a closing quote that ends a sentence.
    auto third = Builder();
    // As with a quoted question, the period inside the quote becomes one that may count for
    // nothing, and a plain period is placed behind the quote. That already ends the sentence, so
    // no zxjCR is added.
    third.Word(u"Hi").Period().Add(TokenType::CloseQuote, u"\"").Newline().EndOfSentence();
    ASSERT_EQ(Run(third.Ids()), TokenizeResult::Done);
    EXPECT_EQ(TokenTexts(), (Texts{"Hi", "zxjPRDor0", "zxjCLOSEQ", "."}));
}

TEST_F(SentenceTokenizerTest, Abbreviations) {
    RunText(u"Mr. Smith came.");
    // The joined token covers "Mr." with its period, 0..3, and takes over the space that followed
    // the period.
    EXPECT_EQ(tokens[0].end, 3);
    EXPECT_TRUE(tokens[0].spaceAfter);

    // A period the translator keeps separate is not joined.
    auto builder = Builder();
    builder.Number(u"1").Period().Text(u" Go.").EndOfSentence();
    // ids[1] is the period after the number; the set is keyed by serial number, so the type bits
    // of the id have to be taken off.
    separate.insert(TokenSerialOf(builder.Ids()[1]));
    ASSERT_EQ(Run(builder.Ids()), TokenizeResult::Done);
    EXPECT_EQ(TokenTexts(), (Texts{"1", ".", "Go", "."}));
    separate.clear();

    // Nor before a quote or bracket.
    auto quoted = Builder();
    quoted.Word(u"etc").Period().Add(TokenType::CloseParen, u")").Text(u" ok").EndOfSentence();
    ASSERT_EQ(Run(quoted.Ids()), TokenizeResult::Done);
    EXPECT_EQ(TokenTexts(), (Texts{"etc", ".", ")", "ok", "zxjCR"}));
}

TEST_F(SentenceTokenizerTest, CapitalSequences) {
    RunText(u"He said The Bank of England agreed");
    ASSERT_EQ(spans.size(), 1u);
    // First and last are token indexes, both included: "The" is 2 and "England" 5, with the
    // lower-case "of" carried along as a connector between capitals.
    EXPECT_EQ(spans[0], (TokenSpan{TokenSpan::kCapitalSequence, "", 2, 5}));
    EXPECT_TRUE(tokens[2].Has(AnalysisToken::kMidSentenceCapital));
    EXPECT_FALSE(tokens[0].Has(AnalysisToken::kMidSentenceCapital));

    // "bank" breaks the run, which leaves "The" and "England" each alone, and one capital word
    // makes no span.
    RunText(u"The bank of England agreed");
    EXPECT_TRUE(spans.empty());

    // A connector at the end is dropped; a day name ends the run.
    RunText(u"we met John Smith of Monday");
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].first, 2);
    EXPECT_EQ(spans[0].last, 3);

    // Initials: a period after a one-letter capital (kept apart from it here).
    auto builder = Builder();
    builder.Text(u"by ").Word(u"J").Period().Text(u" Smith").EndOfSentence();
    // ids[3] is the period, after "by", the space and "J".
    separate.insert(TokenSerialOf(builder.Ids()[3]));
    ASSERT_EQ(Run(builder.Ids()), TokenizeResult::Done);
    ASSERT_EQ(spans.size(), 1u);
    // Tokens 1 to 3 are "J", the period and "Smith": the period carries the run on instead of
    // ending it.
    EXPECT_EQ(spans[0].first, 1);
    EXPECT_EQ(spans[0].last, 3);
}

TEST_F(SentenceTokenizerTest, LowerCaseWordListBreaksRuns) {
    // With "Then" listed as a lower-case word, "Paris" is left alone, too short for a span.
    // Without the list the two capitals make one.
    lowerCase = [](std::string_view word) { return word == "Then"; };
    RunText(u"Then Paris");
    EXPECT_TRUE(spans.empty());
    lowerCase = nullptr;
    RunText(u"Then Paris");
    EXPECT_EQ(spans.size(), 1u);
}

// Both word tests would say true, yet the answers are false: once a dictionary is set it is asked
// instead, and this one has no word lists.
TEST_F(SentenceTokenizerTest, DictionaryWithoutWordListsAnswersFalse) {
    SentenceTokenizer tokenizer(allocator);
    tokenizer.SetWordLists([](std::string_view) { return true; },
                           [](std::string_view) { return true; });
    tokenizer.SetDictionary(MakeTemporaryDictionary());
    EXPECT_FALSE(tokenizer.IsLowerCaseWord("Then"));
    EXPECT_FALSE(tokenizer.IsGrammaticalFormWord("the"));
}

TEST_F(SentenceTokenizerTest, AllCapitals) {
    RunText(u"the NASA team A");
    EXPECT_TRUE(TokenWithText("NASA").Has(AnalysisToken::kAllCapitals));
    // A single capital letter does not count as a word in all capitals.
    EXPECT_FALSE(TokenWithText("A").Has(AnalysisToken::kAllCapitals));
}

TEST_F(SentenceTokenizerTest, HyphenChains) {
    auto builder = Builder();
    builder.Text(u"a ").Word(u"well").Word(u"-").Word(u"known").Text(u" and ")
        .Word(u"state").Word(u"-").Word(u"of").Word(u"-").Word(u"the").Word(u"-").Word(u"art")
        .Text(u" one").EndOfSentence();
    ASSERT_EQ(Run(builder.Ids()), TokenizeResult::Done);
    // Only the outer words of a chain are marked: the first as its start and the last as its end.
    // "of" and "the" stand between hyphens in "state-of-the-art" and so are not ends, and "one"
    // follows after a space.
    EXPECT_EQ(TokenWithText("well").hyphenChainStart, 1);
    EXPECT_EQ(TokenWithText("known").hyphenChainEnd, 1);
    EXPECT_EQ(TokenWithText("state").hyphenChainStart, 1);
    EXPECT_EQ(TokenWithText("of").hyphenChainEnd, 0);
    EXPECT_EQ(TokenWithText("the").hyphenChainEnd, 0);
    EXPECT_EQ(TokenWithText("art").hyphenChainEnd, 1);
    EXPECT_EQ(TokenWithText("one").hyphenChainEnd, 0);

    // Spaces around the hyphen keep the words from forming a chain.
    auto spaced = Builder();
    spaced.Word(u"well").Space().Word(u"-").Space().Word(u"known").EndOfSentence();
    ASSERT_EQ(Run(spaced.Ids()), TokenizeResult::Done);
    EXPECT_EQ(TokenWithText("well").hyphenChainStart, 0);
    EXPECT_EQ(TokenWithText("known").hyphenChainEnd, 0);
}

TEST_F(SentenceTokenizerTest, ColonsWithoutSpaces) {
    RunText(u"at 10:30");
    ASSERT_EQ(settings.size(), 1u);
    // The setting covers token 2 only, the colon between "10" and "30". In "Note: this" a space
    // follows the colon, so no setting is made.
    EXPECT_EQ(settings[0], (TokenPosSetting{"zxjCOLON_NOSPACE", 2, 2}));
    RunText(u"Note: this");
    EXPECT_TRUE(settings.empty());
}

TEST_F(SentenceTokenizerTest, OffsetsAreCodePage932Bytes) {
    auto builder = Builder();
    builder.Word(u"\u65e5\u672c").Space().Word(u"go").EndOfSentence();
    ASSERT_EQ(Run(builder.Ids()), TokenizeResult::Done);
    EXPECT_EQ(tokens[0].text, "\x93\xfa\x96\x7b");
    // Each of the two characters takes two bytes, so the word ends at 4 and not at 2, and the
    // space moves "go" to 5..7.
    EXPECT_EQ(tokens[0].end, 4);
    EXPECT_EQ(tokens[1].start, 5);
    EXPECT_EQ(tokens[1].end, 7);
}

TEST_F(SentenceTokenizerTest, RefusesSentencesBeyond16BitOffsets) {
    // 65,535 bytes fit; one more byte does not, and nothing is made.
    auto fits = Builder();
    // 65534 letters and the period end at 65535, the largest value a 16-bit offset can hold.
    fits.Word(std::u16string(65534, u'a')).Period().EndOfSentence();
    ASSERT_EQ(Run(fits.Ids()), TokenizeResult::Done);
    EXPECT_EQ(tokens.back().end, 65535);

    auto over = Builder();
    over.Word(std::u16string(65535, u'a')).Period().EndOfSentence();
    tokens.assign(1, AnalysisToken{});
    SentenceTokenizer tokenizer(allocator);
    tokenizer.SetTokenTexts(texts);
    std::vector<AnalysisToken> out;
    EXPECT_EQ(tokenizer.Tokenize(out, spans, settings, over.Ids()),
              TokenizeResult::SentenceTooLong);
    EXPECT_TRUE(out.empty());

    // Double-byte characters count two bytes each.
    auto wide = Builder();
    // 32768 characters of two bytes make 65536, one more than fits, although the count of
    // characters is far below the limit.
    wide.Word(std::u16string(32768, u'\u65e5')).EndOfSentence();
    EXPECT_EQ(Run(wide.Ids()), TokenizeResult::SentenceTooLong);
}

}  // namespace
}  // namespace pennaro
