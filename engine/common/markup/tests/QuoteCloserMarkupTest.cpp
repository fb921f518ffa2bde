// The quote closer and the sentence ender over markup: tags keep their
// places and change no quote decision.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/EnglishQuoteCloser.h"
#include "engine/common/EnglishSentenceEnder.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/common/markup/tests/MarkupTestSupport.h"

namespace pennaro {
namespace {

using markup_test::Html;
using markup_test::Tok;



constexpr unsigned kStart = MarkupTokenType::SGMLStartTag;
constexpr unsigned kEnd = MarkupTokenType::SGMLEndTag;

// '"a <B>b</B>" c' and variants, as the word tokenizer hands them on.
std::vector<Tok> Quoted(bool withTags) {
    std::vector<Tok> tokens = {{TokenType::OpenQuote, u"\""}, {TokenType::Word, u"a"},
                               {TokenType::Space, u" "}};
    if (withTags) tokens.push_back({kStart, u"<B>"});
    tokens.push_back({TokenType::Word, u"b"});
    if (withTags) tokens.push_back({kEnd, u"</B>"});
    tokens.push_back({TokenType::OpenQuote, u"\""});
    tokens.push_back({TokenType::Space, u" "});
    if (withTags) tokens.push_back({kStart, u"<I>"});
    tokens.push_back({TokenType::Word, u"c"});
    tokens.push_back({TokenType::Period, u"."});
    return tokens;
}

// The tokens a stage hands on up to the EOF, as (type, text) pairs.
std::vector<std::pair<unsigned, std::u16string>> RunStage(const std::vector<Tok>& input, bool ender,
                                                     const MarkupTags* tags) {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    std::vector<TokenId> ids;
    for (const Tok& t : input) {
        ids.push_back(allocator.NewToken(t.type));
        texts.Put(ids.back(), t.text);
    }
    TokenListProducer source(ids);
    EnglishQuoteCloser closer;
    EnglishSentenceEnder sentenceEnder;
    Producer* stage = nullptr;
    if (ender) {
        sentenceEnder.SetProducer(&source);
        sentenceEnder.SetTokenIdAllocator(&allocator);
        sentenceEnder.SetTokenTextTable(&texts);
        sentenceEnder.SetMarkupTags(tags);
        stage = &sentenceEnder;
    } else {
        closer.SetProducer(&source);
        closer.SetTokenIdAllocator(&allocator);
        closer.SetTokenTextTable(&texts);
        closer.SetMarkupTags(tags);
        stage = &closer;
    }
    std::vector<std::pair<unsigned, std::u16string>> out;
    for (int guard = 0; guard < 1000; ++guard) {
        TokenId id = 0;
        stage->Produce(id);
        if (TokenTypeOf(id) == TokenType::Eof) break;
        out.emplace_back(TokenTypeOf(id), std::u16string(texts.TextOf(id)));
    }
    return out;
}

TEST(QuoteCloserMarkup, TagsKeepTheirPlacesAndQuotesSettleAsWithoutThem) {
    for (bool ender : {false, true}) {
        SCOPED_TRACE(ender ? "sentence ender" : "quote closer");
        const auto plain = RunStage(Quoted(false), ender, &Html());
        const auto marked = RunStage(Quoted(true), ender, &Html());
        // The quotes as the text without tags has them: open, then close.
        std::vector<unsigned> quoteTypes;
        for (const auto& [type, text] : plain) {
            if (text == u"\"") quoteTypes.push_back(type);
        }
        ASSERT_EQ(quoteTypes, (std::vector<unsigned>{TokenType::OpenQuote, TokenType::CloseQuote}));
        // With tags: the same tokens once the tags are left out ...
        std::vector<std::pair<unsigned, std::u16string>> withoutTags;
        for (const auto& token : marked) {
            if (!IsMarkupTokenType(token.first)) withoutTags.push_back(token);
        }
        EXPECT_EQ(withoutTags, plain);
        // ... and every tag between the same words as in the input.
        std::vector<std::u16string> texts;
        for (const auto& token : marked) texts.push_back(token.second);
        std::vector<std::u16string> expected = {u"\"", u"a", u" ", u"<B>", u"b", u"</B>", u"\"", u" ",
                                                u"<I>", u"c", u"."};
        if (ender) {
            // The ender adds the line end and the sentence end.
            ASSERT_GE(texts.size(), expected.size());
            texts.resize(expected.size());
        }
        EXPECT_EQ(texts, expected);
    }
}

TEST(QuoteCloserMarkup, ATagWhileNothingIsHeldGoesOutAtOnce) {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    const TokenId tag = allocator.NewToken(kStart);
    texts.Put(tag, u"<B>");
    const TokenId word = allocator.NewToken(TokenType::Word);
    texts.Put(word, u"x");
    for (const MarkupTags* tags : {static_cast<const MarkupTags*>(&Html()), static_cast<const MarkupTags*>(nullptr)}) {
        TokenListProducer source({tag, word});
        EnglishQuoteCloser closer;
        closer.SetProducer(&source);
        closer.SetTokenIdAllocator(&allocator);
        closer.SetTokenTextTable(&texts);
        closer.SetMarkupTags(tags);
        TokenId out = 0;
        closer.Produce(out);
        EXPECT_EQ(out, tag);
        // With tables the tag needs nothing after it; without, it is held
        // like any token until the next one comes.
        EXPECT_EQ(source.Position(), tags != nullptr ? 1u : 2u);
    }
}

}  // namespace
}  // namespace pennaro
