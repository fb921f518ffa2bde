#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "SentenceChainFront.h"
#include "engine/common/EnglishQuoteCloser.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListBuilder.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {
namespace {

using Token = std::pair<unsigned, std::u16string>;
using Tokens = std::vector<Token>;

constexpr unsigned kWord = TokenType::Word;
constexpr unsigned kSpace = TokenType::Space;
constexpr unsigned kOpen = TokenType::OpenQuote;
constexpr unsigned kClose = TokenType::CloseQuote;

std::string Show(const Tokens& tokens) {
    std::string out;
    for (const auto& [type, text] : tokens) {
        out += std::to_string(type) + ":'";
        for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
        out += "' ";
    }
    return out;
}

// The sentences of a text as the front of the chain makes them in line mode
// (each line one chunk of the source, its line end leading the next one),
// the lines being sentences of their own: each without the line ends before
// it and its EndOfSentence.
std::vector<Tokens> Sentences(const std::u16string& text) {
    std::vector<std::u16string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(u'\n', at + 1), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    if (!lines.empty() && lines.back() == u"\n") lines.pop_back();
    testing::SentenceChainFront chain(lines, testing::SentenceChainFront::SentenceEnd::kSourceSplits);
    std::vector<Tokens> sentences;
    std::vector<TokenId> ids;
    while (chain.NextSentence(ids)) {
        EXPECT_EQ(TokenTypeOf(ids.back()), TokenType::EndOfSentence);
        Tokens sentence;
        std::size_t first = 0;
        while (first + 1 < ids.size() && TokenTypeOf(ids[first]) == TokenType::Newline) ++first;
        for (std::size_t i = first; i + 1 < ids.size(); ++i) {
            sentence.emplace_back(TokenTypeOf(ids[i]), std::u16string(chain.Texts().TextOf(ids[i])));
        }
        sentences.push_back(sentence);
    }
    return sentences;
}

TEST(EnglishQuoteCloserTest, TableOfCases) {
    const struct {
        std::u16string text;
        Tokens expected;
    } rows[] = {
        {u"say \"hi\" now", {{kWord, u"say"}, {kSpace, u" "}, {kOpen, u"\""}, {kWord, u"hi"},
                             {kClose, u"\""}, {kSpace, u" "}, {kWord, u"now"}}},
        {u"don't", {{kWord, u"don"}, {kWord, u"'t"}}},
        {u"don\u2019t", {{kWord, u"don"}, {kWord, u"'"}, {kWord, u"t"}}},
        {u"the boys' toys", {{kWord, u"the"}, {kSpace, u" "}, {kWord, u"boys"}, {kWord, u"'"},
                             {kSpace, u" "}, {kWord, u"toys"}}},
        {u"5\" long", {{TokenType::Number, u"5"}, {kClose, u"\""}, {kSpace, u" "},
                       {kWord, u"long"}}},
        {u"well-known", {{kWord, u"well"}, {kWord, u"-"}, {kWord, u"known"}}},
        {u"pre- and", {{kWord, u"pre"}, {TokenType::NonClosingHyphen, u"-"}, {kSpace, u" "},
                       {kWord, u"and"}}},
        {u"is -5", {{kWord, u"is"}, {kSpace, u" "}, {TokenType::Minus, u"-"},
                    {TokenType::Number, u"5"}}},
        {u"a - b", {{kWord, u"a"}, {kSpace, u" "}, {TokenType::Dash, u"-"}, {kSpace, u" "},
                    {kWord, u"b"}}},
        {u"use .NET now", {{kWord, u"use"}, {kSpace, u" "}, {kWord, u".NET"}, {kSpace, u" "},
                           {kWord, u"now"}}},
        {u"C++ is +5", {{kWord, u"C"}, {kWord, u"++"}, {kSpace, u" "},
                        {kWord, u"is"}, {kSpace, u" "}, {TokenType::Plus, u"+"},
                        {TokenType::Number, u"5"}}},
        {u"*item", {{TokenType::Bullet, u"*"}, {kWord, u"item"}}},
        {u"a*b", {{kWord, u"a"}, {kWord, u"*"}, {kWord, u"b"}}},
        {u"'Hello,' he said", {{kOpen, u"'"}, {kWord, u"Hello"}, {kWord, u","}, {kClose, u"'"},
                               {kSpace, u" "}, {kWord, u"he"}, {kSpace, u" "},
                               {kWord, u"said"}}},
        {u"in '99", {{kWord, u"in"}, {kSpace, u" "}, {kOpen, u"'"}, {TokenType::Number, u"99"}}},
        {u"Stop.'s", {{kWord, u"Stop"}, {TokenType::Period, u"."}, {kWord, u"'s"}}},
        {u"\u201cNo\u201d", {{kOpen, u"\u201c"}, {kWord, u"No"}, {kClose, u"\u201d"}}},
    };
    for (const auto& row : rows) {
        const auto sentences = Sentences(row.text);
        ASSERT_EQ(sentences.size(), 1u);
        EXPECT_EQ(sentences[0], row.expected) << Show(row.expected) << " got " << Show(sentences[0]);
    }
}

TEST(EnglishQuoteCloserTest, QuoteIsNotCarriedAcrossSentences) {
    const auto sentences = Sentences(u"He said \"hello\na \" b\n");
    ASSERT_EQ(sentences.size(), 2u);
    // With the quotation of the first line still open the quote would close.
    ASSERT_EQ(sentences[1].size(), 5u) << Show(sentences[1]);
    EXPECT_EQ(sentences[1][2].first, kOpen);
}

TEST(EnglishQuoteCloserTest, ResyncReadsTheWindow) {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    TokenListBuilder builder(allocator, texts);
    builder.Add(kOpen, u"\"").Add(kOpen, u"'").Add(kClose, u"'").Space();
    EnglishQuoteCloser closer(&texts, &allocator, nullptr);
    closer.Resync(builder.Ids());
    EXPECT_TRUE(closer.DoubleOpen());
    EXPECT_FALSE(closer.SingleOpen());
    closer.Resync({});
    EXPECT_FALSE(closer.DoubleOpen());
}

TEST(EnglishQuoteCloserTest, SettleQuotesPairsAndReadsContext) {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    EnglishQuoteCloser closer(&texts, &allocator, nullptr);
    auto typesOf = [](const std::vector<TokenId>& window) {
        std::vector<unsigned> types;
        for (TokenId id : window) types.push_back(TokenTypeOf(id));
        return types;
    };
    {
        // Two closing double quotes become a pair.
        TokenListBuilder builder(allocator, texts);
        builder.Add(kClose, u"\"").Word(u"a").Add(kClose, u"\"");
        std::vector<TokenId> window = builder.Ids();
        closer.SettleQuotes(window, 2);
        EXPECT_EQ(typesOf(window), (std::vector<unsigned>{kOpen, kWord, kClose}));
    }
    {
        // A matched pair stays; a lone double quote after a number stays too.
        TokenListBuilder builder(allocator, texts);
        builder.Add(kOpen, u"\"").Word(u"a").Add(kClose, u"\"").Number(u"5").Add(kOpen, u"\"");
        std::vector<TokenId> window = builder.Ids();
        closer.SettleQuotes(window, 4);
        EXPECT_EQ(typesOf(window), (std::vector<unsigned>{kOpen, kWord, kClose,
                                                          TokenType::Number, kOpen}));
    }
    auto settle = [&](TokenListBuilder& builder, std::size_t end) {
        std::vector<TokenId> window = builder.Ids();
        closer.SettleQuotes(window, end);
        return window;
    };
    {
        // A lone single quote after a number is a word.
        TokenListBuilder builder(allocator, texts);
        builder.Number(u"5").Add(kClose, u"'").Word(u"x");
        EXPECT_EQ(typesOf(settle(builder, 2)), (std::vector<unsigned>{TokenType::Number, kWord,
                                                                       kWord}));
    }
    {
        // After "boys" it is replaced by a new apostrophe word.
        TokenListBuilder builder(allocator, texts);
        builder.Word(u"boys").Add(kClose, u"'").Space().Word(u"toys");
        const auto window = settle(builder, 3);
        EXPECT_EQ(TokenTypeOf(window[1]), kWord);
        EXPECT_EQ(texts.TextOf(window[1]), u"'");
        EXPECT_NE(window[1], builder.Ids()[1]);
    }
    {
        // Before a two-digit number it stays as it is.
        TokenListBuilder builder(allocator, texts);
        builder.Word(u"the").Space().Add(kOpen, u"'").Number(u"99");
        EXPECT_EQ(settle(builder, 3), builder.Ids());
    }
    {
        // An opening and a closing quote of different kinds pair as they are.
        TokenListBuilder builder(allocator, texts);
        builder.Add(kOpen, u"'").Word(u"xyz").Add(kClose, u"\"");
        EXPECT_EQ(settle(builder, 2), builder.Ids());
    }
    {
        // Leftovers pair in order; a quote past the end is left alone.
        TokenListBuilder builder(allocator, texts);
        builder.Add(kClose, u"'").Word(u"xyz").Add(kClose, u"\"").Add(kClose, u"\"");
        EXPECT_EQ(typesOf(settle(builder, 2)), (std::vector<unsigned>{kOpen, kWord, kClose,
                                                                       kClose}));
    }
}

// The front of the chain in line mode: each line is a sentence, and every
// sentence's tokens are kept for it.
TEST(EnglishQuoteCloserTest, EachLineIsASentenceWithItsTokensKept) {
    testing::SentenceChainFront chain({u"One.", u"\r\nTwo", u"\n\nThree"});
    std::vector<TokenId> ids;
    std::vector<std::size_t> sizes;
    while (chain.NextSentence(ids)) {
        sizes.push_back(ids.size());
        std::vector<TokenId> stored;
        ASSERT_TRUE(chain.SentenceTokens().GetComponents(ids.back(), stored));
        EXPECT_EQ(stored, ids);
    }
    // "One", ".", end; line end, "Two", end; two line ends, "Three", end.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 3, 4}));
    EXPECT_FALSE(chain.NextSentence(ids));
    EXPECT_TRUE(ids.empty());
}

}  // namespace
}  // namespace pennaro
