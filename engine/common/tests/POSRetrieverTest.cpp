#include <gtest/gtest.h>

#include <vector>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/POSMarkers.h"
#include "engine/common/POSRetriever.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTypeRegistry.h"

namespace pennaro {
namespace {

constexpr unsigned kNoun = 43, kEndNoun = 44, kNounPhrase = 57, kEndNounPhrase = 58,
                   kLiteral = 63, kEndLiteral = 64;

TEST(POSMarkersTest, CodesAndKinds) {
    EXPECT_EQ(UserPOSCodeOfMarker(TokenType::Word), 0x0082);
    EXPECT_EQ(UserPOSCodeOfMarker(42), 0x0082);
    EXPECT_EQ(UserPOSCodeOfMarker(69), 0x0082);
    EXPECT_EQ(UserPOSCodeOfMarker(kNoun), 0x0001);
    EXPECT_EQ(UserPOSCodeOfMarker(kEndNoun), 0x0001);
    EXPECT_EQ(UserPOSCodeOfMarker(kEndNounPhrase), 0x0041);
    EXPECT_EQ(UserPOSCodeOfMarker(kLiteral), 0x8000);
    EXPECT_EQ(UserPOSCodeOfMarker(55), 0x0081);  // Group
    EXPECT_EQ(UserPOSCodeOfMarker(61), 0x0043);  // Prepositional Phrase
    EXPECT_EQ(UserPOSCodeOfMarker(66), 0x0044);  // Adjective Phrase
    EXPECT_EQ(UserPOSCodeOfMarker(68), 0x0045);  // Adverb Phrase
    EXPECT_TRUE(IsPOSMarkerStart(43));
    EXPECT_FALSE(IsPOSMarkerStart(44));
    EXPECT_TRUE(IsPOSMarkerEnd(68));
    EXPECT_FALSE(IsPOSMarker(42));
    EXPECT_FALSE(IsPOSMarker(69));
}

TEST(POSMarkersTest, NamesAreRegistered) {
    POSMarkerTypesUser user;
    const TokenTypeRegistry& registry = TokenTypeRegistry::Process();
    EXPECT_EQ(registry.Lookup("POSNoun"), 43);
    EXPECT_EQ(registry.Lookup("EndPOSNounPhrase"), 58);
    EXPECT_EQ(registry.Lookup("POSLiteral"), 63);
    EXPECT_EQ(registry.Lookup("EndPOSAdverbPhrase"), 68);
    EXPECT_EQ(registry.NameOf(47).value_or(""), "POSAdjective");
}

class POSRetrieverTest : public ::testing::Test {
protected:
    TokenId New(unsigned type) { return allocator.NewToken(type); }

    // Runs the sentence (its EndOfSentence last) through a retriever and
    // answers the records stored for it.
    std::vector<POSSettingRecord> Retrieve(const std::vector<TokenId>& sentence) {
        sentences.Add(sentence.back(), std::vector<TokenId>(sentence.begin(), sentence.end() - 1));
        TokenListProducer source(sentence);
        POSRetriever retriever(&sentences, &settings);
        retriever.SetProducer(&source);
        for (TokenId expected : sentence) {
            TokenId got = 0;
            EXPECT_EQ(retriever.Produce(got), expected);
        }
        const auto found = settings.find(TokenSerialOf(sentence.back()));
        return found == settings.end() ? std::vector<POSSettingRecord>{} : found->second;
    }

    TokenIdAllocator allocator;
    SentenceTokensDatabase sentences;
    SentencePOSSettings settings;
};

TEST_F(POSRetrieverTest, NestedSettingsAreRecordedInnerFirst) {
    const TokenId a = New(TokenType::Word), b = New(TokenType::Word), c = New(TokenType::Word);
    const auto records = Retrieve({New(kNounPhrase), a, New(kNoun), b, New(kEndNoun), c,
                                   New(kEndNounPhrase), New(TokenType::EndOfSentence)});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].code, 0x0001);
    EXPECT_EQ(records[0].tokens, std::vector<TokenId>{b});
    EXPECT_EQ(records[1].code, 0x0041);
    EXPECT_EQ(records[1].tokens, (std::vector<TokenId>{a, b, c}));
}

TEST_F(POSRetrieverTest, UntranslatedJoinsTheSettingOfTheSameWords) {
    const TokenId a = New(TokenType::Word);
    const auto records = Retrieve({New(kLiteral), New(kNoun), a, New(kEndNoun), New(kEndLiteral),
                                   New(TokenType::EndOfSentence)});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].code, 0x8001);
    EXPECT_EQ(records[0].tokens, std::vector<TokenId>{a});
}

TEST_F(POSRetrieverTest, SameWordsWithoutUntranslatedStayTwoRecords) {
    const TokenId a = New(TokenType::Word);
    const auto records = Retrieve({New(kNounPhrase), New(kNoun), a, New(kEndNoun),
                                   New(kEndNounPhrase), New(TokenType::EndOfSentence)});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].code, 0x0001);
    EXPECT_EQ(records[1].code, 0x0041);
}

TEST_F(POSRetrieverTest, UnopenedEndAndNoMarkersRecordNothing) {
    EXPECT_TRUE(Retrieve({New(TokenType::Word), New(kEndNoun), New(TokenType::EndOfSentence)}).empty());
    EXPECT_TRUE(Retrieve({New(TokenType::Word), New(TokenType::EndOfSentence)}).empty());
    EXPECT_TRUE(settings.empty());
}

}  // namespace
}  // namespace pennaro
