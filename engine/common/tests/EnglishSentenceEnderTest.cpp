/*
 * Checks the stage that turns a token stream into sentences by keeping, adding or ignoring end
 * tokens. A test builds a token list, the fixture's Run pulls it through an ender until Eof, and
 * the test compares the types that come out. The allocator and text table are shared by the
 * builder, the ender and the checks, so ids made by one can be read by the others. Further tests
 * cover user rules loaded through a callback, the set of list number periods, the cut at the
 * window limit, the quote closer and the classes of blank and line end tokens.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/EnglishSentenceEnder.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListBuilder.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {
namespace {

using Types = std::vector<unsigned>;

constexpr unsigned kWord = TokenType::Word;
constexpr unsigned kSpace = TokenType::Space;
constexpr unsigned kEos = TokenType::EndOfSentence;
constexpr unsigned kIgnored = TokenType::IgnoredEndOfSentence;
constexpr unsigned kEof = TokenType::Eof;
constexpr unsigned kNewline = TokenType::Newline;

// A rule set for the tests: a sentence breaks before every Word whose text
// is breakBefore, and must not end after a Word whose text is keepAfter.
class TestRules : public UserSentenceEndFinder {
public:
    TestRules(std::u16string breakBefore, std::u16string keepAfter)
        : breakBefore_(std::move(breakBefore)), keepAfter_(std::move(keepAfter)) {}
    // Two rules: the one that breaks and the one that forbids an end.
    std::size_t RuleCount() const override { return 2; }
    void FindUserEnds(const std::vector<TokenId>& tokens, const TokenTextTable& texts,
                      std::vector<std::size_t>& breaks, bool& noBreak) const override {
        // Every match is reported, in rising order. Which of them is used is left to the ender.
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (TokenTypeOf(tokens[i]) == kWord && texts.TextOf(tokens[i]) == breakBefore_) {
                breaks.push_back(i);
            }
        }
        // The last token is taken to be the sentence end, so the word before it is the one tested.
        // In "a", "KEEP", end the size is 3 and index 1 holds KEEP, which gives true. The size
        // check keeps the index from wrapping below zero on short lists.
        noBreak = tokens.size() >= 2 && texts.TextOf(tokens[tokens.size() - 2]) == keepAfter_;
    }

private:
    std::u16string breakBefore_, keepAfter_;
};

class EnglishSentenceEnderTest : public ::testing::Test {
protected:
    EnglishSentenceEnderTest() : builder(allocator, texts) {}

    // Runs the built tokens through an ender up to and including EOF.
    std::vector<TokenId> Run(EnglishSentenceEnder& ender) { return Run(ender, builder.Ids()); }
    std::vector<TokenId> Run(EnglishSentenceEnder& ender, const std::vector<TokenId>& ids) {
        // The source lives on this call's stack while the ender is given its address. After Run
        // returns, the ender must not be asked for more tokens until it has another producer.
        TokenListProducer source(ids);
        source.SetTokenIdAllocator(&allocator);
        ender.SetProducer(&source);
        ender.SetTokenIdAllocator(&allocator);
        ender.SetTokenTextTable(&texts);
        std::vector<TokenId> out;
        for (;;) {
            TokenId id = 0;
            ender.Produce(id);
            out.push_back(id);
            if (TokenTypeOf(id) == kEof) break;
        }
        // Once the end has gone on, the end is all there is.
        TokenId again = 0;
        EXPECT_EQ(TokenTypeOf(ender.Produce(again)), kEof);
        return out;
    }
    Types RunTypes(EnglishSentenceEnder& ender) {
        Types types;
        for (TokenId id : Run(ender)) types.push_back(TokenTypeOf(id));
        return types;
    }
    // Uses a new ender with no user rules and its own quote closer.
    Types RunTypes() {
        EnglishSentenceEnder ender;
        return RunTypes(ender);
    }

    // Declared before the builder because members are constructed in this order and the builder is
    // given both of them.
    TokenIdAllocator allocator;
    TokenTextTable texts;
    TokenListBuilder builder;
};

TEST_F(EnglishSentenceEnderTest, LastLineGetsALineEndAndAnEnd) {
    builder.Word(u"Hello");
    EnglishSentenceEnder ender;
    const auto out = Run(ender);
    // The word, an inserted line end with empty text, the sentence end and Eof.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(TokenTypeOf(out[0]), kWord);
    EXPECT_EQ(TokenTypeOf(out[1]), kNewline);
    EXPECT_EQ(texts.TextOf(out[1]), u"");
    EXPECT_EQ(TokenTypeOf(out[2]), kEos);
    EXPECT_EQ(TokenTypeOf(out[3]), kEof);
}

TEST_F(EnglishSentenceEnderTest, TextWithALineEndOrNothingGetsNoInsertedLineEnd) {
    builder.Word(u"Hello").Newline();
    EXPECT_EQ(RunTypes(), (Types{kWord, kNewline, kEos, kEof}));
}

TEST_F(EnglishSentenceEnderTest, BlankTextHasNoSentence) {
    // White space and line ends alone do not make a sentence, so neither a line end nor an end
    // token is added before Eof.
    builder.Space().Newline().Space();
    EXPECT_EQ(RunTypes(), (Types{kSpace, kNewline, kSpace, kEof}));
}

TEST_F(EnglishSentenceEnderTest, GivenEndsAreKept) {
    builder.Word(u"a").EndOfSentence().Word(u"b").Space().Word(u"c").EndOfSentence();
    EXPECT_EQ(RunTypes(), (Types{kWord, kEos, kWord, kSpace, kWord, kEos, kEof}));
}

TEST_F(EnglishSentenceEnderTest, EndWithNothingBeforeItIsIgnored) {
    // Two of the ends have no content before them: the one at the very start, and the one that
    // follows just a space after the end of "a". Both stay in the stream as ignored ends, so no
    // token is lost.
    builder.EndOfSentence().Word(u"a").EndOfSentence().Space().EndOfSentence().Word(u"b")
        .EndOfSentence();
    EXPECT_EQ(RunTypes(), (Types{kIgnored, kWord, kEos, kSpace, kIgnored, kWord, kEos, kEof}));
}

TEST_F(EnglishSentenceEnderTest, EndAfterContinueSentenceIsIgnored) {
    // The space between ContinueSentence and the end does not cancel its effect. "b" then belongs
    // to the same sentence, which is closed at the end of the text by an inserted line end and an
    // end token.
    builder.Word(u"a").Add(TokenType::ContinueSentence).Space().EndOfSentence().Word(u"b");
    EXPECT_EQ(RunTypes(), (Types{kWord, TokenType::ContinueSentence, kSpace, kIgnored, kWord,
                                 kNewline, kEos, kEof}));
}

TEST_F(EnglishSentenceEnderTest, SkippedSentenceEndsASentence) {
    // No EndOfSentence is added after "a": the SkippedSent token does the work of the end itself,
    // and "b" starts a new sentence.
    builder.Word(u"a").Add(TokenType::SkippedSent).Word(u"b").EndOfSentence();
    EXPECT_EQ(RunTypes(), (Types{kWord, TokenType::SkippedSent, kWord, kEos, kEof}));
}

TEST_F(EnglishSentenceEnderTest, UserBreakRuleCutsAtItsFirstMatch) {
    // The text ends without a given end, so the sentences end where the rules
    // say. A break before a sentence's first word would make an empty
    // sentence (and the same break again, for ever): it does not count.
    builder.Word(u"a").Space().Word(u"CUT").Space().Word(u"b").Space().Word(u"CUT");
    EnglishSentenceEnder ender;
    ender.SetUserSentenceEndLoader([](const std::string& path) {
        EXPECT_EQ(path, "rules.txt");
        return std::make_unique<TestRules>(u"CUT", u"KEEP");
    });
    EXPECT_TRUE(ender.SetUserSentenceEndFile("rules.txt"));
    // The input has "CUT" at 2 and 6, so the first sentence is "a" and a space. The next starts
    // with "CUT" at its index 0, which does not count, and is cut at its index 4, before the
    // second "CUT". That last word forms the third sentence, which gets the inserted line end.
    EXPECT_EQ(RunTypes(ender), (Types{kWord, kSpace, kEos, kWord, kSpace, kWord, kSpace, kEos,
                                      kWord, kNewline, kEos, kEof}));
}

TEST_F(EnglishSentenceEnderTest, UserBreakRulesLeaveGivenSentencesWhole) {
    // Here the sentence has an end token of its own, and the match at index 2 does not cut it.
    builder.Word(u"a").Space().Word(u"CUT").EndOfSentence();
    EnglishSentenceEnder ender;
    ender.SetUserSentenceEndLoader(
        [](const std::string&) { return std::make_unique<TestRules>(u"CUT", u"KEEP"); });
    ASSERT_TRUE(ender.SetUserSentenceEndFile("rules.txt"));
    EXPECT_EQ(RunTypes(ender), (Types{kWord, kSpace, kWord, kEos, kEof}));
}

TEST_F(EnglishSentenceEnderTest, UserNoBreakRuleJoinsSentencesButNotAtTheEnd) {
    // The first end stands right after "KEEP", so it becomes an ignored end and "b" joins the
    // sentence. The end after "b" is kept.
    builder.Word(u"a").Word(u"KEEP").EndOfSentence().Word(u"b").EndOfSentence().Word(u"KEEP");
    EnglishSentenceEnder ender;
    ender.SetUserSentenceEndLoader(
        [](const std::string&) { return std::make_unique<TestRules>(u"CUT", u"KEEP"); });
    ASSERT_TRUE(ender.SetUserSentenceEndFile("rules.txt"));
    // The last KEEP stands before the inserted line end, so the rule does not
    // see it at the end; at EOF a no-break rule changes nothing anyway.
    EXPECT_EQ(RunTypes(ender),
              (Types{kWord, kWord, kIgnored, kWord, kEos, kWord, kNewline, kEos, kEof}));
}

TEST_F(EnglishSentenceEnderTest, UserRulesClearedOrNotLoaded) {
    builder.Word(u"a").Space().Word(u"CUT").EndOfSentence();
    EnglishSentenceEnder ender;
    // A named file that cannot be read loads nothing.
    EXPECT_FALSE(ender.SetUserSentenceEndFile("rules.txt"));
    // A loader that returns null counts as a failed load, just like having no loader set.
    ender.SetUserSentenceEndLoader([](const std::string&) { return nullptr; });
    EXPECT_FALSE(ender.SetUserSentenceEndFile("missing.txt"));
    ender.SetUserSentenceEndLoader(
        [](const std::string&) { return std::make_unique<TestRules>(u"CUT", u"KEEP"); });
    ASSERT_TRUE(ender.SetUserSentenceEndFile("rules.txt"));
    // An empty path is accepted with true, unlike a named file that cannot be loaded. It takes
    // away the rules set just before.
    EXPECT_TRUE(ender.SetUserSentenceEndFile(""));
    EXPECT_EQ(RunTypes(ender), (Types{kWord, kSpace, kWord, kEos, kEof}));
}

TEST_F(EnglishSentenceEnderTest, ListNumberPeriodsAtTheSentenceStart) {
    struct Row {
        const char* name;
        std::vector<std::pair<unsigned, std::u16string>> before;  // the tokens before the period
        bool listNumber;
    };
    const Row rows[] = {
        {"1.", {{TokenType::Number, u"1"}}, true},
        {"blank then 1.", {{kNewline, u"\n"}, {kSpace, u" "}, {TokenType::Number, u"1"}}, true},
        {"2a.", {{kWord, u"2a"}}, true},
        {"Chapter 3.", {{kWord, u"Chapter"}, {kSpace, u" "}, {TokenType::Number, u"3"}}, true},
        {"Sec.", {{kWord, u"Sec"}}, true},
        {"Vol. 2.", {{kWord, u"Vol"}, {TokenType::Period, u"."}, {kSpace, u" "},
                     {TokenType::Number, u"2"}}, true},
        {"See 1.", {{kWord, u"See"}, {kSpace, u" "}, {TokenType::Number, u"1"}}, false},
        {"Introduction.", {{kWord, u"Introduction"}}, false},
        {"Page 3.", {{kWord, u"Page"}, {kSpace, u" "}, {TokenType::Number, u"3"}}, false},
    };
    // The text after the period is the same in each row, a space and a word on the same line, so
    // the tokens before the period decide the result.
    for (const Row& row : rows) {
        TokenListBuilder tokens(allocator, texts);
        for (const auto& [type, text] : row.before) tokens.Add(type, text);
        tokens.Period();
        // Taken now, because Last moves on as soon as further tokens are added.
        const TokenId period = tokens.Last();
        tokens.Space().Word(u"Introduction").EndOfSentence();
        std::set<std::uint32_t> periods;
        EnglishSentenceEnder ender;
        // The ender writes into the test's own set, which therefore has to outlive the run. It
        // holds serials and not whole token ids.
        ender.SetListNumberPeriods(&periods);
        Run(ender, tokens.Ids());
        EXPECT_EQ(periods.count(TokenSerialOf(period)) == 1, row.listNumber) << row.name;
        // For a period that is no list number the whole set must be empty, so that no other token
        // was recorded in its place.
        if (!row.listNumber) {
            EXPECT_TRUE(periods.empty()) << row.name;
        }
    }
}

TEST_F(EnglishSentenceEnderTest, HyphenatedListNumberRecordsTheHyphenToo) {
    builder.Number(u"3").Word(u"-").Number(u"1").Period();
    // The hyphen is the second token of "3-1." and has type Word here. It is recorded along with
    // the period, so code that reads the set must expect serials that are not periods.
    const TokenId hyphen = builder.Ids()[1], period = builder.Last();
    builder.Space().Word(u"Scope");
    std::set<std::uint32_t> periods;
    EnglishSentenceEnder ender;
    ender.SetListNumberPeriods(&periods);
    RunTypes(ender);
    EXPECT_EQ(periods, (std::set<std::uint32_t>{TokenSerialOf(hyphen), TokenSerialOf(period)}));
}

TEST_F(EnglishSentenceEnderTest, PeriodBeforeALineEndIsNoListNumber) {
    // The same "1." is a list number when a space and a word follow it, as in the table above. The
    // line end right after the period makes the difference.
    builder.Number(u"1").Period().Newline().Word(u"Next");
    std::set<std::uint32_t> periods;
    EnglishSentenceEnder ender;
    ender.SetListNumberPeriods(&periods);
    RunTypes(ender);
    EXPECT_TRUE(periods.empty());
}

TEST_F(EnglishSentenceEnderTest, LineStartIsClearedAfterASentenceEndingInContent) {
    // The end token itself is content, so a sentence ended by it leaves the
    // next one off the line start.
    builder.Newline().Word(u"a").Newline().EndOfSentence().Word(u"b");
    EnglishSentenceEnder ender;
    TokenListProducer source(builder.Ids());
    ender.SetProducer(&source);
    ender.SetTokenIdAllocator(&allocator);
    ender.SetTokenTextTable(&texts);
    // A new ender stands at a line start before it has produced anything.
    EXPECT_TRUE(ender.LineStart());
    TokenId id = 0;
    // Four calls bring out the line end, "a", the second line end and the sentence end. The state
    // is read at that point, before "b" is asked for.
    for (int i = 0; i < 4; ++i) ender.Produce(id);
    EXPECT_EQ(TokenTypeOf(id), kEos);
    EXPECT_FALSE(ender.LineStart());
}

TEST_F(EnglishSentenceEnderTest, ATextWithoutEndsIsCutAtTheWindowSize) {
    constexpr std::size_t kWords = 100000;
    // Each round adds two tokens, 200000 in all, with no end or line end among them.
    for (std::size_t i = 0; i < kWords; ++i) builder.Word(u"word").Space();
    EnglishSentenceEnder ender;
    const auto out = Run(ender);
    std::vector<std::size_t> sentenceSizes;
    std::size_t current = 0, passed = 0;
    for (TokenId id : out) {
        if (TokenTypeOf(id) == kEos) {
            sentenceSizes.push_back(current);
            current = 0;
        } else if (TokenTypeOf(id) != kEof) {
            // Counts what is neither a sentence end nor Eof. An inserted line end would be counted
            // as well, so the total below also shows that none was added.
            ++current;
            ++passed;
        }
    }
    EXPECT_EQ(passed, 2 * kWords);
    EXPECT_EQ(current, 0u);
    // The sizes come out equal only while the window limit divides 200000 without a remainder.
    // Then the last cut falls exactly at the end of the text and current is back at zero. Whoever
    // changes kWords or the limit has to keep that true, or the last sentence will be shorter and
    // this count too small.
    ASSERT_EQ(sentenceSizes.size(), 2 * kWords / EnglishSentenceEnder::kWindowLimit);
    for (std::size_t size : sentenceSizes) EXPECT_EQ(size, EnglishSentenceEnder::kWindowLimit);
}

TEST_F(EnglishSentenceEnderTest, QuotesAreSettledAndForgottenAtEachEnd) {
    // The quote left open in the first sentence does not close the second
    // one's opening quote.
    builder.Word(u"a").Space().Add(TokenType::OpenQuote, u"\"").Word(u"b").EndOfSentence()
        .Add(TokenType::OpenQuote, u"\"").Word(u"c").Add(TokenType::CloseQuote, u"\"")
        .EndOfSentence();
    EnglishSentenceEnder ender;
    EXPECT_EQ(RunTypes(ender), (Types{kWord, kSpace, TokenType::OpenQuote, kWord, kEos,
                                      TokenType::OpenQuote, kWord, TokenType::CloseQuote, kEos,
                                      kEof}));
    // The first sentence leaves its double quote open, and the second opens and closes one. After
    // the run no open quote may be left in the closer's state.
    EXPECT_FALSE(ender.QuoteCloser()->DoubleOpen());
}

TEST_F(EnglishSentenceEnderTest, AnotherQuoteCloserIsGivenTheStagesLinks) {
    builder.Word(u"don").Add(TokenType::SingleCloseQuote, u"'").Word(u"t");
    // Declared before the ender, so it is destroyed after it; the ender is given just a pointer.
    EnglishQuoteCloser other;
    EnglishSentenceEnder ender;
    // The closer was made without a text table or allocator. The test sets neither on it, so it
    // depends on the ender to pass them on.
    ender.SetQuoteCloser(&other);
    EXPECT_EQ(ender.QuoteCloser(), &other);
    const auto out = Run(ender);
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(texts.TextOf(out[1]), u"'t");  // the apostrophe word needs the allocator and texts
    // Null does not leave the ender without a closer but brings back its embedded one.
    ender.SetQuoteCloser(nullptr);
    EXPECT_EQ(ender.QuoteCloser(), ender.EmbeddedQuoteCloser());
}

TEST(NewlineLikeTokenDetectorTest, Classes) {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    TokenListBuilder builder(allocator, texts);
    builder.Newline().Space().Add(TokenType::Tab, u"\t").Word(u" \t").Word(u"x")
        .Add(TokenType::Period, u".").EndOfSentence();
    // A Word with no text in the table. It has to count as content, unlike the Word above whose
    // text is a space and a tab.
    const TokenId wordWithoutText = allocator.NewToken(kWord);
    EnglishSentenceEnder::NewlineLikeTokenDetector detector;
    std::vector<int> classes;
    for (TokenId id : builder.Ids()) classes.push_back(detector.ClassifyToken(id, texts));
    classes.push_back(detector.ClassifyToken(wordWithoutText, texts));
    // Class 0 is a line end, 2 is blank and 1 is content. The space, the tab and the white space
    // word are blank; "x", the period, the sentence end and the word without text are content.
    EXPECT_EQ(classes, (std::vector<int>{0, 2, 2, 2, 1, 1, 1, 1}));
}

}  // namespace
}  // namespace pennaro
