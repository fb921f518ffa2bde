#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/MeasureUnitSplitter.h"
#include "engine/common/SentenceRetriever.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListBuilder.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {
namespace {

using Token = std::pair<unsigned, std::u16string>;
using Tokens = std::vector<Token>;

TEST(MeasureUnitSplitterTest, SplitsNumbersFromUnitsAndCurrencies) {
    const struct {
        std::u16string word;
        Tokens expected;
    } rows[] = {
        {u"5kg", {{TokenType::Number, u"5"}, {TokenType::Word, u"kg"}}},
        {u"10in", {{TokenType::Number, u"10"}, {TokenType::Word, u"m@"}}},
        {u"3.5ins", {{TokenType::Number, u"3.5"}, {TokenType::Word, u"mz@"}}},
        {u"1am", {{TokenType::Number, u"1"}, {TokenType::Word, u"q@"}}},
        {u"2lbs", {{TokenType::Number, u"2"}, {TokenType::Word, u"lbs"}}},
        {u".5kg", {{TokenType::Number, u".5"}, {TokenType::Word, u"kg"}}},
        {u"5KG", {{TokenType::Word, u"5KG"}}},
        {u"5Kg", {{TokenType::Word, u"5Kg"}}},
        {u"100", {{TokenType::Word, u"100"}}},
        {u"kg", {{TokenType::Word, u"kg"}}},
        {u"..kg", {{TokenType::Word, u"..kg"}}},
        {u"5xyz", {{TokenType::Word, u"5xyz"}}},
        {u"EURO100", {{TokenType::Word, u"EURO"}, {TokenType::Number, u"100"}}},
        {u"Euro1.5", {{TokenType::Word, u"Euro"}, {TokenType::Number, u"1.5"}}},
        {u"eur5", {{TokenType::Word, u"eur"}, {TokenType::Number, u"5"}}},
        {u"USD100", {{TokenType::Word, u"USD100"}}},
        {u"EUROS100", {{TokenType::Word, u"EUROS100"}}},
        {u"EURO", {{TokenType::Word, u"EURO"}}},
        {u"EURO1x", {{TokenType::Word, u"EURO1x"}}},
    };
    for (const auto& row : rows) {
        TokenIdAllocator allocator;
        TokenTextTable texts;
        TokenListBuilder builder(allocator, texts);
        builder.Word(row.word).EndOfSentence();
        TokenListProducer source(builder.Ids());
        MeasureUnitSplitter splitter;
        splitter.SetProducer(&source);
        splitter.SetTokenIdAllocator(&allocator);
        splitter.SetTokenTextTable(&texts);
        Tokens got;
        for (;;) {
            TokenId id = 0;
            splitter.Produce(id);
            if (TokenTypeOf(id) == TokenType::EndOfSentence) break;
            got.emplace_back(TokenTypeOf(id), std::u16string(texts.TextOf(id)));
        }
        EXPECT_EQ(got, row.expected) << std::string(row.word.begin(), row.word.end());
    }
}

TEST(MeasureUnitSplitterTest, OtherTokensPassUnchanged) {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    TokenListBuilder builder(allocator, texts);
    builder.Number(u"5").Add(TokenType::InternetName, u"5kg").Add(TokenType::Word).EndOfSentence();
    TokenListProducer source(builder.Ids());
    MeasureUnitSplitter splitter;
    splitter.SetProducer(&source);
    splitter.SetTokenIdAllocator(&allocator);
    splitter.SetTokenTextTable(&texts);
    texts.Erase(TokenSerialOf(builder.Ids()[2]));  // a word without a text
    for (TokenId expected : builder.Ids()) {
        TokenId id = 0;
        EXPECT_EQ(splitter.Produce(id), expected);
    }
}

TEST(SentenceRetrieverTest, RecordsEachSentenceUnderItsEnd) {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    TokenListBuilder builder(allocator, texts);
    builder.Word(u"a").EndOfSentence().Word(u"x").Add(TokenType::SkippedSent).Word(u"b").Period()
        .EndOfSentence();
    const auto& ids = builder.Ids();
    TokenListProducer source(ids);
    SentenceTokensDatabase database;
    SentenceRetriever retriever;
    retriever.SetProducer(&source);
    retriever.SetSentenceTokens(&database);
    for (TokenId expected : ids) {
        TokenId id = 0;
        EXPECT_EQ(retriever.Produce(id), expected);
    }
    std::vector<TokenId> sentence;
    ASSERT_TRUE(database.GetComponents(ids[1], sentence));
    EXPECT_EQ(sentence, (std::vector<TokenId>{ids[0], ids[1]}));
    ASSERT_TRUE(database.GetComponents(ids[6], sentence));
    EXPECT_EQ(sentence, (std::vector<TokenId>{ids[4], ids[5], ids[6]}));
}

}  // namespace
}  // namespace pennaro
