#include <gtest/gtest.h>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTests.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {
namespace {

class TokenTestsTest : public ::testing::Test {
protected:
    TokenId Make(unsigned type, const char16_t* text) {
        const TokenId id = allocator.NewToken(type);
        if (text) texts.Put(id, text);
        return id;
    }
    TokenIdAllocator allocator;
    TokenTextTable texts;
};

TEST_F(TokenTestsTest, BlankTokens) {
    EXPECT_TRUE(IsBlankToken(Make(TokenType::Newline, u"\n"), texts));
    EXPECT_TRUE(IsBlankToken(Make(TokenType::Space, nullptr), texts));
    EXPECT_TRUE(IsBlankToken(Make(TokenType::Tab, u"\t"), texts));
    EXPECT_TRUE(IsBlankToken(Make(TokenType::Word, u"  "), texts));
    EXPECT_TRUE(IsBlankToken(Make(TokenType::Word, u"\u3000"), texts));
    EXPECT_TRUE(IsBlankToken(Make(TokenType::Word, u""), texts));
    EXPECT_FALSE(IsBlankToken(Make(TokenType::Word, nullptr), texts));
    EXPECT_FALSE(IsBlankToken(Make(TokenType::Word, u" a"), texts));
    EXPECT_FALSE(IsBlankToken(Make(TokenType::Separator, u"   "), texts));
}

TEST_F(TokenTestsTest, PunctuationTokens) {
    EXPECT_TRUE(IsPunctuationToken(Make(TokenType::Word, u","), texts));
    EXPECT_FALSE(IsPunctuationToken(Make(TokenType::Word, u",,"), texts));
    EXPECT_FALSE(IsPunctuationToken(Make(TokenType::Word, u"."), texts));
    EXPECT_FALSE(IsPunctuationToken(Make(TokenType::Word, nullptr), texts));
    for (unsigned type = 0; type <= 40; ++type) {
        const bool expected = (type >= 5 && type <= 18) || type == 20 || type == 24 ||
                              type == 25 || type == 30;
        EXPECT_EQ(IsPunctuationToken(Make(type, u"x"), texts), expected) << type;
    }
}

TEST(WordTests, DayOrMonthNames) {
    EXPECT_TRUE(IsDayOrMonthName("May"));
    EXPECT_TRUE(IsDayOrMonthName("Sunday"));
    EXPECT_TRUE(IsDayOrMonthName("December"));
    EXPECT_FALSE(IsDayOrMonthName("may"));
    EXPECT_FALSE(IsDayOrMonthName("Mayday"));
    EXPECT_FALSE(IsDayOrMonthName("Ma"));
    EXPECT_FALSE(IsDayOrMonthName("Mon."));
    EXPECT_FALSE(IsDayOrMonthName(""));
}

TEST(WordTests, AllUpperAscii) {
    EXPECT_TRUE(IsAllUpperAscii("NASA"));
    EXPECT_TRUE(IsAllUpperAscii(""));
    EXPECT_FALSE(IsAllUpperAscii("NaSA"));
    EXPECT_FALSE(IsAllUpperAscii("NAS1"));
    EXPECT_FALSE(IsAllUpperAscii("\x82\x60\x82\x61"));  // full-width capitals in code page 932
}

}  // namespace
}  // namespace pennaro
