/*
 * Drives the tokenizer by pulling: each Produce call reads upstream tokens as needed, runs their
 * texts together, scans the result into new tokens and passes control tokens through in place. The
 * fixture builds the upstream list, connects producer, allocator, text table and optional compound
 * database, then collects tokens until Eof. Builder and tokenizer must share one allocator and one
 * text table, or the ids could not be turned back into text. Further tests cover the database of
 * components on its own and check that the size of the pieces the text arrives in does not affect
 * the tokens.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TokenizeInPieces.h"
#include "WordScannerCases.h"
#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/LexTokenizer.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListBuilder.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {
namespace {

using Token = std::pair<unsigned, std::u16string>;
using Tokens = std::vector<Token>;

// For failure messages only: every character outside ASCII becomes a question mark, so comparisons
// must use the original text.
std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

std::string Show(const Tokens& tokens) {
    std::string out;
    for (const auto& [type, text] : tokens) out += std::to_string(type) + ":'" + Narrow(text) + "' ";
    return out;
}

// Producer and tokenizer are members so that a test can go on calling Produce after Run returns.
// Run does not clear ids, so its indexes match the returned tokens only for the first Run of a
// test.
class LexTokenizerTest : public ::testing::Test {
protected:
    // Tokenizes the upstream tokens; control tokens come out with empty text.
    Tokens Run(const std::vector<TokenId>& upstream) {
        producer = std::make_unique<TokenListProducer>(upstream);
        tokenizer = std::make_unique<LexTokenizer>();
        tokenizer->SetProducer(producer.get());
        tokenizer->SetTokenIdAllocator(&allocator);
        tokenizer->SetTokenTextTable(&texts);
        // Handed over on each Run, so a test has to set compounds before it calls Run. Null means
        // there is no database to record into.
        tokenizer->SetCompoundDatabase(compounds);
        Tokens out;
        for (;;) {
            TokenId id = 0;
            tokenizer->Produce(id);
            // Eof ends the loop and is left out of both out and ids, which keeps the two in step.
            if (TokenTypeOf(id) == TokenType::Eof) break;
            ids.push_back(id);
            out.emplace_back(TokenTypeOf(id), std::u16string(texts.TextOf(id)));
        }
        return out;
    }
    Tokens RunText(std::u16string_view text) {
        TokenListBuilder builder(allocator, texts);
        builder.Word(text);
        return Run(builder.Ids());
    }

    TokenIdAllocator allocator;
    TokenTextTable texts;
    CompoundTokenDatabase* compounds = nullptr;
    std::unique_ptr<TokenListProducer> producer;
    std::unique_ptr<LexTokenizer> tokenizer;
    std::vector<TokenId> ids;
};

constexpr unsigned kWord = TokenType::Word;
constexpr unsigned kNumber = TokenType::Number;
constexpr unsigned kSpace = TokenType::Space;
constexpr unsigned kPeriod = TokenType::Period;

TEST_F(LexTokenizerTest, TableOfTexts) {
    for (const auto& row : WordScannerCases()) {
        const Tokens got = RunText(row.text);
        EXPECT_EQ(got, row.words) << Narrow(row.text) << " gave " << Show(got);
    }
}

// Markers spelled out in the text become sentence tokens that keep their spelling, while control
// tokens from upstream come out with empty text. A marker also ends the word before it: "B%CONT%"
// gives "B" and the marker.
TEST_F(LexTokenizerTest, SentenceMarkersInTheText) {
    const Tokens got = RunText(u"A.%END%B%CONT%");
    const Tokens expected = {{kWord, u"A"}, {kPeriod, u"."}, {TokenType::EndOfSentence, u"%END%"},
                             {kWord, u"B"}, {TokenType::ContinueSentence, u"%CONT%"}};
    EXPECT_EQ(got, expected) << Show(got);
}

// Borders between upstream texts do not count as word borders: "Hel", "lo wor" and "ld." are
// scanned as "Hello world.".
TEST_F(LexTokenizerTest, TextsRunTogether) {
    TokenListBuilder builder(allocator, texts);
    builder.Word(u"Hel").Word(u"lo wor").Word(u"ld.");
    const Tokens expected = {{kWord, u"Hello"}, {kSpace, u" "}, {kWord, u"world"}, {kPeriod, u"."}};
    EXPECT_EQ(Run(builder.Ids()), expected);
}

TEST_F(LexTokenizerTest, ControlTokenComesOutWhereItStood) {
    TokenListBuilder builder(allocator, texts);
    builder.Word(u"A").EndOfSentence().Word(u" b");
    // Index 1 in the upstream list is the sentence end, and it is also index 1 of the output,
    // which lets the ids be compared below.
    const TokenId end = builder.Ids()[1];
    const Tokens got = Run(builder.Ids());
    const Tokens expected = {{kWord, u"A"}, {TokenType::EndOfSentence, u""}, {kSpace, u" "},
                             {kWord, u"b"}};
    EXPECT_EQ(got, expected) << Show(got);
    EXPECT_EQ(ids[1], end);  // the very token, not a copy
}

// The number sequence made upstream passes through whole with its text; it is not scanned again.
// With control tokens first and last, none may be lost where there is no text on one side.
TEST_F(LexTokenizerTest, ControlTokensAtStartAndEndAreKept) {
    TokenListBuilder builder(allocator, texts);
    builder.Add(TokenType::StopTranslating).Word(u"a b").Add(TokenType::StartTranslating)
        .Add(TokenType::NumberSequence, u"1-2").EndOfSentence();
    const Tokens got = Run(builder.Ids());
    const Tokens expected = {{TokenType::StopTranslating, u""}, {kWord, u"a"}, {kSpace, u" "},
                             {kWord, u"b"}, {TokenType::StartTranslating, u""},
                             {TokenType::NumberSequence, u"1-2"},
                             {TokenType::EndOfSentence, u""}};
    EXPECT_EQ(got, expected) << Show(got);
}

TEST_F(LexTokenizerTest, TokenBreakSplitsWithoutAToken) {
    TokenListBuilder builder(allocator, texts);
    builder.Word(u"ab").Add(TokenType::TokenBreak).Word(u"cd");
    // The break ends the word "ab" and then disappears, unlike the other control tokens. Without
    // it the two texts would join into "abcd".
    const Tokens expected = {{kWord, u"ab"}, {kWord, u"cd"}};
    EXPECT_EQ(Run(builder.Ids()), expected);
    // A break character inside a text is a blank.
    const Tokens inside = {{kWord, u"ab"}, {kSpace, u" "}, {kWord, u"cd"}};
    EXPECT_EQ(RunText(u"ab\u0001cd"), inside);
}

TEST_F(LexTokenizerTest, AnEndOfSentenceSplitsTextsThatWouldScanAsOneToken) {
    struct Case {
        std::u16string before, after;
        Tokens expected;
    };
    const Case cases[] = {
        {u"ab", u"cd", {{kWord, u"ab"}, {TokenType::EndOfSentence, u""}, {kWord, u"cd"}}},
        {u"snows.", u"Birds",
         {{kWord, u"snows"}, {kPeriod, u"."}, {TokenType::EndOfSentence, u""}, {kWord, u"Birds"}}},
    };
    for (const Case& c : cases) {
        TokenListBuilder builder(allocator, texts);
        builder.Word(c.before).EndOfSentence().Word(c.after);
        const Tokens got = Run(builder.Ids());
        EXPECT_EQ(got, c.expected) << Show(got);
    }
}

TEST_F(LexTokenizerTest, EndOfInputRulesLookPastControlTokens) {
    // Before a sentence end the rules for the end of the input apply, with
    // or without more text after it: a line reads alike wherever it stands.
    for (const std::u16string next : {u"", u"Next"}) {
        TokenListBuilder builder(allocator, texts);
        builder.Word(u"call 555-1234").EndOfSentence();
        if (!next.empty()) builder.Word(next);
        const Tokens got = Run(builder.Ids());
        // "call", the space, the number and the sentence end make 4, and "Next" adds a fifth. The
        // assertion stops the test before a short result is indexed.
        ASSERT_EQ(got.size(), next.empty() ? 4u : 5u) << Show(got);
        EXPECT_EQ(got[2], (Token{TokenType::NumberSequence, u"555-1234"}));
        EXPECT_EQ(got[3].first, TokenType::EndOfSentence);
    }
}

TEST_F(LexTokenizerTest, LongTextIsHandedOverInPieces) {
    std::u16string text;
    Tokens expected;
    for (int i = 0; i < 5000; ++i) {
        // Words run from 2 to 8 characters, so the borders between reads fall at varying places
        // within words and blanks.
        const std::u16string word = u"w" + std::u16string(1 + i % 7, u'a' + i % 26);
        text += word + u" ";
        expected.push_back({kWord, word});
        expected.push_back({kSpace, u" "});
    }
    // Makes sure the text, 29,995 characters long, really takes more than three reads. If
    // kReadSize grew too large, the test would fail here instead of passing without crossing a
    // border.
    ASSERT_GT(text.size(), 3 * FlexLexer::kReadSize);
    EXPECT_EQ(RunText(text), expected);
}

// A word longer than the buffer is cut at the buffer's length, silently (the
// sentence collector refuses such tokens); nothing of it is lost.
TEST_F(LexTokenizerTest, WordOverTheBufferIsCutAtItsLength) {
    const std::size_t size = FlexLexer::kBufferSize;
    EXPECT_EQ(RunText(std::u16string(size - 1, u'a')), (Tokens{{kWord, std::u16string(size - 1, u'a')}}));
    // The capture has to start before the scan, since a message printed by the scanner would
    // otherwise be missed. The size + 10 letters come out as two word tokens with no blank between
    // them.
    testing::internal::CaptureStderr();
    const Tokens got = RunText(std::u16string(size + 10, u'a') + u" b");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(got, (Tokens{{kWord, std::u16string(size, u'a')},
                           {kWord, std::u16string(10, u'a')},
                           {kSpace, u" "},
                           {kWord, u"b"}}));
}

TEST_F(LexTokenizerTest, EofAgainAndAgain) {
    TokenListBuilder builder(allocator, texts);
    builder.Word(u"x");
    // Run already consumes the first Eof. The calls below go to the same tokenizer and must keep
    // getting Eof, not an error or an old token.
    Run(builder.Ids());
    for (int i = 0; i < 3; ++i) {
        TokenId id = 0;
        tokenizer->Produce(id);
        EXPECT_EQ(TokenTypeOf(id), TokenType::Eof);
    }
}

TEST_F(LexTokenizerTest, CompoundComponentsAreRecorded) {
    CompoundTokenDatabase database;
    compounds = &database;
    TokenListBuilder builder(allocator, texts);
    // A character reference stands for its pieces and reads as one letter.
    builder.Word(u"caf");
    builder.Word(u"\u00e9");
    // Taken before the next Word call, after which Last would name a different token.
    const TokenId compound = builder.Last();
    builder.Word(u"s x");
    // A second builder keeps the pieces out of the upstream list, while the shared allocator and
    // text table keep their ids distinct and readable.
    TokenListBuilder pieces(allocator, texts);
    pieces.Word(u"&").Word(u"eacute").Word(u";");
    database.Add(compound, pieces.Ids());

    const Tokens got = Run(builder.Ids());
    const Tokens expected = {{kWord, u"caf\u00e9s"}, {kSpace, u" "}, {kWord, u"x"}};
    ASSERT_EQ(got, expected) << Show(got);
    std::vector<TokenId> components;
    ASSERT_TRUE(database.GetComponents(ids[0], components));
    // "caf", then "&", "eacute" and ";" in place of the accented letter, then "s". The upstream
    // text was "s x", so the last component is a token for just the part that belongs to this
    // word.
    ASSERT_EQ(components.size(), 5u);
    EXPECT_EQ(texts.TextOf(components[0]), u"caf");
    EXPECT_EQ(components[1], pieces.Ids()[0]);
    EXPECT_EQ(components[3], pieces.Ids()[2]);
    EXPECT_EQ(texts.TextOf(components[4]), u"s");
    // "x" comes from a single upstream text, so nothing is recorded for it.
    EXPECT_FALSE(database.GetComponents(ids[2], components));
}

TEST(CompoundTokenDatabaseTest, AddKeepsTheFirstAndAppendNeedsAnEntry) {
    SentenceTokensDatabase database;
    const TokenId end = MakeTokenId(9, TokenType::EndOfSentence);
    database.Add(end, {MakeTokenId(1, TokenType::Word)});
    // Same number as end but another type: the entry is found by number alone, so this Add changes
    // nothing.
    database.Add(MakeTokenId(9, TokenType::Word), {MakeTokenId(2, TokenType::Word)});
    database.AppendSentenceToken(end, MakeTokenId(3, TokenType::Period));
    // Number 10 has no entry, and appending does not create one.
    database.AppendComponent(MakeTokenId(10, TokenType::Word), MakeTokenId(4, TokenType::Word));
    // The 42 shows what happens to the caller's vector: a successful lookup replaces its contents,
    // a failed one leaves them alone.
    std::vector<TokenId> components = {42};
    ASSERT_TRUE(database.GetComponents(end, components));
    EXPECT_EQ(components, (std::vector<TokenId>{MakeTokenId(1, TokenType::Word),
                                                MakeTokenId(3, TokenType::Period)}));
    components = {42};
    EXPECT_FALSE(database.GetComponents(MakeTokenId(10, TokenType::Word), components));
    EXPECT_EQ(components, std::vector<TokenId>{42});
    database.Remove(end);
    EXPECT_FALSE(database.GetComponents(end, components));
}

}  // namespace
}  // namespace pennaro

namespace pennaro {
namespace {

TEST(LexTokenizerPiecesTest, PiecesDoNotChangeTheTokens) {
    // Pseudo-random texts over characters that exercise many rules.
    const std::u16string alphabet = u"aZ09 .,-/:'\"*$%@()\t\n\r+=#_\u3042\u00e9\u2019\u201c";
    // A fixed seed makes each run produce the same texts, so the round number in a failure is
    // enough to repeat it.
    std::uint32_t seed = 12345;
    for (int round = 0; round < 200; ++round) {
        std::u16string text;
        const int length = 1 + round % 60;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Takes the upper bits because the low bits of such a generator repeat after short
            // cycles.
            text += alphabet[(seed >> 16) % alphabet.size()];
        }
        const Tokens whole = TokenizeInPieces(text, text.size());
        std::u16string joined;
        for (const auto& token : whole) joined += token.second;
        ASSERT_EQ(joined, text) << "round " << round;
        // Small pieces put borders inside tokens and where the scanner has to look ahead; types
        // and texts must both stay the same.
        for (std::size_t piece : {1u, 2u, 5u}) {
            ASSERT_EQ(TokenizeInPieces(text, piece), whole) << "round " << round << " piece " << piece
                                                          << ": " << Show(whole);
        }
    }
}

}  // namespace
}  // namespace pennaro
