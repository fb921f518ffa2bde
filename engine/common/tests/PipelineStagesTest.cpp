#include <gtest/gtest.h>

#include <vector>

#include "engine/common/PipelineStages.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListBuilder.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {
namespace {

// Doubles every Word (a made token after it) and hands everything else on.
class DoublingFilter : public Filter {
public:
    TokenId& Produce(TokenId& out) override {
        if (pending_) {
            out = pending_;
            pending_ = 0;
            return out;
        }
        out = Pull();
        if (TokenTypeOf(out) == TokenType::Word) {
            pending_ = Allocator()->NewToken(TokenType::Word);
            TextTable()->Put(pending_, TextTable()->TextOf(out));
        }
        return out;
    }

private:
    TokenId pending_ = 0;
};

// Collects one sentence per step.
class SentenceCollector : public TerminalConsumer {
public:
    bool Consume() override {
        std::vector<TokenId> sentence;
        for (;;) {
            const TokenId id = Pull();
            if (TokenTypeOf(id) == TokenType::Eof) {
                if (!sentence.empty()) sentences.push_back(sentence);
                return false;
            }
            sentence.push_back(id);
            if (TokenTypeOf(id) == TokenType::EndOfSentence) {
                sentences.push_back(sentence);
                return true;
            }
        }
    }
    std::vector<std::vector<TokenId>> sentences;
};

TEST(PipelineStagesTest, ThreeStageChainPassesEofRepeatedly) {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    TokenListBuilder builder(allocator, texts);
    builder.Word(u"a").Add(TokenType::UserCancel).EndOfSentence().Word(u"b");
    TokenListProducer head(builder.Ids());
    DoublingFilter middle;
    SentenceCollector end;
    middle.SetProducer(&head);
    middle.SetTokenIdAllocator(&allocator);
    middle.SetTokenTextTable(&texts);
    end.SetProducer(&middle);

    int steps = 0;
    while (end.Consume()) ++steps;
    EXPECT_EQ(steps, 1);
    ASSERT_EQ(end.sentences.size(), 2u);
    // The unknown control token passes unchanged and in order.
    ASSERT_EQ(end.sentences[0].size(), 4u);
    EXPECT_EQ(end.sentences[0][2], builder.Ids()[1]);
    EXPECT_EQ(texts.TextOf(end.sentences[0][1]), u"a");
    EXPECT_EQ(end.sentences[1].size(), 2u);
    // Asked again after the end, every stage answers EOF.
    for (int i = 0; i < 3; ++i) {
        TokenId id = 0;
        EXPECT_EQ(TokenTypeOf(middle.Produce(id)), TokenType::Eof);
        EXPECT_FALSE(end.Consume());
    }
}

TEST(PipelineStagesTest, EmptySourceEndsAtOnce) {
    TokenListProducer head({});
    DoublingFilter middle;
    SentenceCollector end;
    middle.SetProducer(&head);
    end.SetProducer(&middle);
    EXPECT_FALSE(end.Consume());
    EXPECT_TRUE(end.sentences.empty());
}

}  // namespace
}  // namespace pennaro
