// A page from the SGML tokenizer through the reference and no-translate
// stages and on through the word tokenizer, the unit splitter and the quote
// closer: markup and the no-translate marks pass the text stages as control
// tokens at their places in the text; a break after a breaking tag splits
// the words around it and goes no further.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/common/EnglishQuoteCloser.h"
#include "engine/common/LexTokenizer.h"
#include "engine/common/MeasureUnitSplitter.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/HTMLNoTranslateFilter.h"
#include "engine/common/markup/HTMLRefSubstituter.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/common/markup/SGMLTokenizer.h"
#include "engine/common/markup/tests/MarkupTestSupport.h"

namespace pennaro {
namespace {

using markup_test::Html;


bool IsPassedControl(unsigned type) {
    return IsMarkupTokenType(type) || type == TokenType::StopTranslating ||
           type == TokenType::StartTranslating;
}

// Everything a stage hands on up to the EOF.
std::vector<TokenId> Drain(Producer& stage) {
    std::vector<TokenId> out;
    for (int guard = 0; guard < 10000; ++guard) {
        TokenId id = 0;
        stage.Produce(id);
        if (TokenTypeOf(id) == TokenType::Eof) return out;
        out.push_back(id);
    }
    ADD_FAILURE() << "no end";
    return out;
}

TEST(MarkupThroughTextStages, MarkupAndRegionMarksPassAsControlTokens) {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    const TokenId page = allocator.NewToken(TokenType::Word);
    texts.Put(page, u"ab<P>cd e<B>f</B>g <CODE>x</CODE> h&amp;i");
    TokenListProducer source({page});
    SGMLTokenizer tokenizer(&source, &Html(), &allocator, &texts);
    HTMLRefSubstituter references(&tokenizer, &Html(), &allocator, &texts, nullptr);
    HTMLNoTranslateFilter regions(&references, &Html(), &allocator, &texts);
    // What enters the text stages, recorded on the way.
    const std::vector<TokenId> marked = Drain(regions);
    TokenListProducer recorded(marked);

    LexTokenizer wordTokenizer;
    wordTokenizer.SetProducer(&recorded);
    wordTokenizer.SetTokenIdAllocator(&allocator);
    wordTokenizer.SetTokenTextTable(&texts);
    MeasureUnitSplitter units;
    units.SetProducer(&wordTokenizer);
    units.SetTokenIdAllocator(&allocator);
    units.SetTokenTextTable(&texts);
    EnglishQuoteCloser quotes;
    quotes.SetProducer(&units);
    quotes.SetTokenIdAllocator(&allocator);
    quotes.SetTokenTextTable(&texts);
    quotes.SetMarkupTags(&Html());
    const std::vector<TokenId> out = Drain(quotes);

    std::vector<TokenId> controlsIn;
    for (TokenId id : marked) {
        if (IsPassedControl(TokenTypeOf(id))) controlsIn.push_back(id);
    }
    ASSERT_EQ(controlsIn.size(), 7u);  // P, B, /B, stop, CODE, /CODE, start
    std::vector<TokenId> controlsOut;
    std::vector<std::size_t> offsets;  // characters of text before each
    std::u16string text;
    std::vector<std::u16string> words;
    for (TokenId id : out) {
        const unsigned type = TokenTypeOf(id);
        EXPECT_NE(type, TokenType::TokenBreak);
        if (IsPassedControl(type)) {
            controlsOut.push_back(id);
            offsets.push_back(text.size());
            continue;
        }
        text += texts.TextOf(id);
        if (type == TokenType::Word) words.emplace_back(texts.TextOf(id));
    }
    // The very tokens, in their order, where they stood in the text.
    EXPECT_EQ(controlsOut, controlsIn);
    EXPECT_EQ(text, u"abcd efg x h&i");
    // A tag inside a word comes after the word ("efg" ends at 8).
    EXPECT_EQ(offsets, (std::vector<std::size_t>{2, 8, 8, 9, 9, 10, 10}));
    // The break after P parts "ab" and "cd"; the inline B does not part "efg".
    EXPECT_NE(std::find(words.begin(), words.end(), u"ab"), words.end());
    EXPECT_NE(std::find(words.begin(), words.end(), u"cd"), words.end());
    EXPECT_NE(std::find(words.begin(), words.end(), u"efg"), words.end());
}

TEST(MarkupThroughTextStages, UnitSplitterPassesControlTokensUnchanged) {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    std::vector<TokenId> input;
    for (unsigned type : {unsigned{TokenType::TokenBreak}, unsigned{TokenType::StopTranslating},
                          unsigned{MarkupTokenType::SGMLStartTag}, unsigned{TokenType::StartTranslating}}) {
        input.push_back(allocator.NewToken(type));
    }
    texts.Put(input[2], u"<B>");
    const TokenId word = allocator.NewToken(TokenType::Word);
    texts.Put(word, u"5kg");
    input.insert(input.begin() + 2, word);
    TokenListProducer source(input);
    MeasureUnitSplitter units;
    units.SetProducer(&source);
    units.SetTokenIdAllocator(&allocator);
    units.SetTokenTextTable(&texts);
    const std::vector<TokenId> out = Drain(units);
    // The word is split; everything else is the very token, in order.
    ASSERT_GT(out.size(), input.size());
    std::vector<TokenId> passed;
    for (TokenId id : out) {
        if (TokenTypeOf(id) != TokenType::Word && TokenTypeOf(id) != TokenType::Number) passed.push_back(id);
    }
    EXPECT_EQ(passed, (std::vector<TokenId>{input[0], input[1], input[3], input[4]}));
    EXPECT_EQ(out[0], input[0]);
    EXPECT_EQ(out[1], input[1]);
    EXPECT_EQ(out.back(), input[4]);
}

}  // namespace
}  // namespace pennaro
