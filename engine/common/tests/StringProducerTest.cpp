// The producer over a string: one Word per character, then EOF for good.
#include "engine/common/StringProducer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {
namespace {

TEST(StringProducerTest, OneWordPerCharacterThenEOFForGood) {
    for (const std::u16string text : {u"", u"a", u"I go.\n", u"\u65E5\u672C x"}) {
        TokenIdAllocator allocator;
        TokenTextTable texts;
        StringProducer producer(&allocator, &texts, text);
        std::u16string back;
        TokenId token = kNoTokenId;
        for (std::size_t i = 0; i < text.size(); ++i) {
            producer.Produce(token);
            ASSERT_EQ(TokenTypeOf(token), TokenType::Word);
            ASSERT_EQ(texts.TextOf(token).size(), 1u);
            back += texts.TextOf(token);
        }
        EXPECT_EQ(back, text);
        for (int again = 0; again < 3; ++again) {
            const TokenId previous = token;
            producer.Produce(token);
            EXPECT_EQ(TokenTypeOf(token), TokenType::Eof);
            EXPECT_NE(token, previous);  // a new token on each call
        }
    }
}

TEST(StringProducerTest, DummyEndStageEndsAtOnceWithoutReading) {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    StringProducer producer(&allocator, &texts, u"abc");
    DummyTerminalConsumer end;
    end.SetProducer(&producer);
    EXPECT_FALSE(end.Consume());
    TokenId token = kNoTokenId;
    producer.Produce(token);
    EXPECT_EQ(texts.TextOf(token), u"a");  // nothing was read before
}

}  // namespace
}  // namespace pennaro
