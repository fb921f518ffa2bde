#include <gtest/gtest.h>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTypeRegistry.h"

namespace pennaro {
namespace {

TEST(TokenIdAllocatorTest, FirstIdOfAChainHasSerialOne) {
    TokenIdAllocator allocator;
    EXPECT_EQ(allocator.NewToken(TokenType::Word), 0x00000117u);
    EXPECT_EQ(allocator.NewToken(TokenType::Period), 0x00000212u);
    // Only the low 8 bits of the type are kept.
    EXPECT_EQ(allocator.NewToken(0x1FF), 0x000003FFu);
}

TEST(TokenIdAllocatorTest, RefusesToReuseSerialNumbers) {
    TokenIdAllocator allocator;
    TokenId last = 0;
    for (std::uint32_t i = 0; i < kMaxTokenSerial; ++i) last = allocator.NewToken(TokenType::Word);
    EXPECT_EQ(TokenSerialOf(last), kMaxTokenSerial);
    EXPECT_THROW(allocator.NewToken(TokenType::Word), TokenSerialsExhausted);
    // It stays refused: the serial number did not wrap to 0.
    EXPECT_THROW(allocator.NewToken(TokenType::Space), TokenSerialsExhausted);
    EXPECT_EQ(allocator.LastSerial(), kMaxTokenSerial);
}

TEST(TokenIdTest, HelpersSplitAndRetypeIds) {
    constexpr TokenId id = MakeTokenId(0x123456, TokenType::Word);
    EXPECT_EQ(TokenTypeOf(id), TokenType::Word);
    EXPECT_EQ(TokenSerialOf(id), 0x123456u);
    EXPECT_EQ(WithTokenType(id, TokenType::Number), MakeTokenId(0x123456, TokenType::Number));
    EXPECT_EQ(TokenTypeOf(kNoTokenId), TokenType::Bad);
    EXPECT_EQ(TokenSerialOf(kNoTokenId), kMaxTokenSerial);
}

TEST(IsTextTokenTypeTest, TextAndControlTypes) {
    for (unsigned type = 0; type <= 255; ++type) {
        const bool text = (type >= 3 && type <= 25) || (type >= 27 && type <= 30) ||
                          (type >= 32 && type <= 34);
        EXPECT_EQ(IsTextTokenType(type), text) << type;
    }
    EXPECT_FALSE(IsTextTokenType(TokenType::ContinueSentence));
    EXPECT_FALSE(IsTextTokenType(TokenType::IgnoredEndOfSentence));
    EXPECT_TRUE(IsTextTokenType(TokenType::PeriodRun));
    EXPECT_FALSE(IsTextTokenType(70));  // markup tokens carry text but are not text types
}

TEST(TokenTypeRegistryTest, NewRegistryKnowsBadAndEof) {
    TokenTypeRegistry registry;
    EXPECT_EQ(registry.Lookup("Bad"), 0);
    EXPECT_EQ(registry.Lookup("EOF"), 1);
    EXPECT_EQ(registry.NextFreeNumber(), 2);
    EXPECT_EQ(registry.Lookup("Word"), 0);
}

TEST(TokenTypeRegistryTest, StandardTypesHaveTheirNumbers) {
    TokenTypeRegistry registry;
    registry.RegisterStandardTypes();
    const struct {
        const char* name;
        int number;
    } rows[] = {{"EndOfSentence", 2}, {"Separator", 3},  {"Newline", 4},
                {"Word", 23},         {"Number", 19},    {"Colon", 30},
                {"IgnoredEndOfSentence", 31}, {"Minus", 33}, {"TokenBreak", 40},
                {"EndSelectionRegion", 42}};
    for (const auto& row : rows) EXPECT_EQ(registry.Lookup(row.name), row.number) << row.name;
    EXPECT_FALSE(registry.NameOf(32).has_value());
    EXPECT_EQ(registry.NameOf(21), "Space");
    // The first free number is the unnamed 32.
    EXPECT_EQ(registry.Register("Markup", 0), 32);
    EXPECT_EQ(registry.Register("Another", 0), 43);
}

TEST(TokenTypeRegistryTest, RegisterNeverOverwrites) {
    TokenTypeRegistry registry;
    EXPECT_EQ(registry.Register("Word", 23), 23);
    // An existing name keeps its number, whatever number is given.
    EXPECT_EQ(registry.Register("Word", 50), 23);
    // A second name for a taken number answers with that number, and the
    // number keeps its first name.
    EXPECT_EQ(registry.Register("Wort", 23), 23);
    EXPECT_EQ(registry.Lookup("Wort"), 23);
    EXPECT_EQ(registry.NameOf(23), "Word");
}

TEST(TokenTypeRegistryTest, NextFreeNumberIsZeroWhenFull) {
    TokenTypeRegistry registry;
    for (int n = 2; n <= 255; ++n) registry.Register("t" + std::to_string(n), n);
    EXPECT_EQ(registry.NextFreeNumber(), 0);
}

TEST(TokenTypeRegistryTest, ProcessRegistryHasTheStandardTypes) {
    TokenTypeRegistryUser user;
    EXPECT_EQ(TokenTypeRegistry::Process().Lookup("Word"), 23);
    EXPECT_EQ(TokenTypeRegistry::Process().Lookup("EOF"), 1);
}

}  // namespace
}  // namespace pennaro
