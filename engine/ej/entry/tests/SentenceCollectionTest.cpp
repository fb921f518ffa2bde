#include <gtest/gtest.h>

#include "SentenceChainFront.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/ej/entry/SentenceCollection.h"

namespace pennaro {
namespace {

// The line's sentence as the front of the chain hands it to the translator
// filter, the line one chunk of a source that splits its own sentences.
CollectedSentence Collect(const std::u16string& line) {
    testing::SentenceChainFront chain(line, testing::SentenceChainFront::SentenceEnd::kSourceSplits);
    std::vector<TokenId> ids;
    EXPECT_TRUE(chain.NextSentence(ids));
    return CollectSentence(ids, chain.Texts());
}

std::u16string Words(std::size_t n) {
    std::u16string text;
    for (std::size_t i = 0; i < n; ++i) text += i ? u" cat" : u"cat";
    return text + u".";
}

// n quotes, blank-separated, before a full stop: n + 1 tokens for the parser.
std::u16string Quotes(std::size_t n) {
    std::u16string text;
    for (std::size_t i = 0; i < n; ++i) text += u"' ";
    return text + u".";
}

TEST(SentenceCollectionTest, RefusalsAndTheirLimits) {
    const struct {
        std::u16string line;
        Refusal refusal;
    } rows[] = {
        {u"I read a book.", Refusal::None},
        {Words(120), Refusal::None},
        {Words(121), Refusal::TooManyWords},
        {u"a " + std::u16string(80, u'x') + u" b", Refusal::None},
        {u"a " + std::u16string(81, u'x') + u" b", Refusal::OverlongToken},
        // Blanks are no words, however many.
        {u"a" + std::u16string(81, u' ') + u"b", Refusal::None},
        // Quotes and brackets are no words, but each is a token for the parser.
        {Quotes(kMaxParserTokens - 1), Refusal::None},
        {Quotes(kMaxParserTokens), Refusal::TooManyTokens},
        {u"(" + Words(120) + u")" + Quotes(kMaxParserTokens - 124), Refusal::None},
        {u"(" + Words(120) + u")" + Quotes(kMaxParserTokens - 123), Refusal::TooManyTokens},
    };
    for (const auto& row : rows) {
        const CollectedSentence sentence = Collect(row.line);
        EXPECT_EQ(sentence.refusal, row.refusal) << row.line.size();
        // With both thresholds at 120, no sentence is long.
        EXPECT_FALSE(sentence.isLong);
    }
}

TEST(SentenceCollectionTest, KeepsTextAndTheEndOnly) {
    const CollectedSentence sentence = Collect(u"I read.");
    ASSERT_TRUE(sentence.ok());
    EXPECT_EQ(TokenTypeOf(sentence.ids.back()), TokenType::EndOfSentence);
    for (TokenId id : sentence.ids) {
        const unsigned type = TokenTypeOf(id);
        EXPECT_TRUE(IsTextTokenType(type) || type == TokenType::EndOfSentence) << type;
    }
}

TEST(SentenceCollectionTest, ASentenceOfItsEndAloneIsNotTranslated) {
    TokenTextTable texts;
    const std::vector<TokenId> ids{(1u << 8) | TokenType::EndOfSentence};
    EXPECT_EQ(CollectSentence(ids, texts).refusal, Refusal::TooFewTokens);
}

TEST(SentenceCollectionTest, ContinuationsAreDropped) {
    TokenTextTable texts;
    const TokenId word = (1u << 8) | TokenType::Word;
    texts.Put(word, u"Go");
    const std::vector<TokenId> ids{word, (2u << 8) | TokenType::ContinueSentence,
                                   (3u << 8) | TokenType::EndOfSentence};
    const CollectedSentence sentence = CollectSentence(ids, texts);
    EXPECT_TRUE(sentence.ok());
    EXPECT_EQ(sentence.ids.size(), 2u);
}

}  // namespace
}  // namespace pennaro
