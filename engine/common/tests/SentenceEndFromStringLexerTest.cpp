#include "engine/common/SentenceEndFromStringLexer.h"

#include <gtest/gtest.h>

#include <string>

#include "WordScannerCases.h"
#include "engine/common/FlexLexer.h"
#include "engine/common/StandardTokenTypes.h"

namespace pennaro {
namespace {


std::string Show(const ScannedTokens& tokens) {
    std::string out;
    for (const auto& [type, text] : tokens) {
        out += std::to_string(type) + ":'";
        for (char16_t c : text) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(c));
            out += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : hex;
        }
        out += "' ";
    }
    return out;
}

ScannedTokens Scan(const std::u16string& text) {
    SentenceEndFromStringLexer lexer(text);
    ScannedTokens tokens;
    for (;;) {
        unsigned type = 0;
        const char16_t* piece = reinterpret_cast<const char16_t*>(&type);
        int length = -1;
        lexer.NextStringToken(type, piece, length);
        if (type == TokenType::Eof) {
            EXPECT_EQ(piece, nullptr);
            EXPECT_EQ(length, 0);
            return tokens;
        }
        EXPECT_GT(length, 0);
        tokens.emplace_back(type, std::u16string(piece, static_cast<std::size_t>(length)));
    }
}

constexpr unsigned kWord = TokenType::Word;
constexpr unsigned kEnd = TokenType::EndOfSentence;
constexpr unsigned kSpace = TokenType::Space;
constexpr unsigned kName = TokenType::InternetName;

TEST(SentenceEndFromStringLexerTest, JapaneseSentenceEnds) {
    const struct {
        std::u16string text;
        ScannedTokens expected;
    } rows[] = {
        {u"\u3002\u300d \u6b21", {{kEnd, u"\u3002\u300d "}, {kWord, u"\u6b21"}}},
        {u"\u300d\n\u3000", {{kEnd, u"\u300d\n\u3000"}}},
        {u"\u300d\n ", {{kEnd, u"\u300d\n "}}},
        {u"\u300d\nx", {{kWord, u"\u300d"}, {TokenType::Newline, u"\n"}, {kWord, u"x"}}},
        {u"*", {{TokenType::Bullet, u"*"}}},
        {u"\u3072\u3089", {{kWord, u"\u3072"}, {kWord, u"\u3089"}}},
        // Each ending mark with each closer, with and without a blank.
        {u"\uff1f\uff09\u3000a", {{kEnd, u"\uff1f\uff09\u3000"}, {kWord, u"a"}}},
        {u"\uff01\uff5d", {{kEnd, u"\uff01\uff5d"}}},
        {u"\u3002\uff3d  ", {{kEnd, u"\u3002\uff3d "}, {kSpace, u" "}}},
        {u"\u3002\u3002", {{kEnd, u"\u3002"}, {kEnd, u"\u3002"}}},
        {u"\uff01", {{kEnd, u"\uff01"}}},
        // A closer ends a sentence only before a blank (or a line end and a
        // blank); alone it is a word.
        {u"\uff09 ", {{kEnd, u"\uff09 "}}},
        {u"\u300d\u3000\u3000", {{kEnd, u"\u300d\u3000"}, {kSpace, u"\u3000"}}},
        {u"\u300dx", {{kWord, u"\u300d"}, {kWord, u"x"}}},
        {u"\u25a0\u25ff\u25a0", {{kEnd, u"\u25a0"}, {kEnd, u"\u25ff"}, {kEnd, u"\u25a0"}}},
        // The full-width forms are words, marks included.
        {u"\uff0e\uff0c\uff1a\uff08\uff02\uff0d",
         {{kWord, u"\uff0e"}, {kWord, u"\uff0c"}, {kWord, u"\uff1a"}, {kWord, u"\uff08"},
          {kWord, u"\uff02"}, {kWord, u"\uff0d"}}},
        {u"\uac00\uac01", {{kWord, u"\uac00"}, {kWord, u"\uac01"}}},
        {u"**", {{TokenType::Bullet, u"*"}, {TokenType::Bullet, u"*"}}},
    };
    for (const auto& row : rows) {
        const ScannedTokens got = Scan(row.text);
        EXPECT_EQ(got, row.expected) << Show(row.expected) << " expected, got " << Show(got);
    }
}

TEST(SentenceEndFromStringLexerTest, NamesBeforeAnAtSignOrASchemeHoldAlmostAnything) {
    const struct {
        std::u16string text;
        ScannedTokens expected;
    } rows[] = {
        {u"\u540d\u524d@example.com\u3002", {{kName, u"\u540d\u524d@example.com"},
                                            {kEnd, u"\u3002"}}},
        {u"a@b@c.jp", {{kName, u"a@b@c.jp"}}},
        {u"x(y)://h/p. z", {{kName, u"x(y)://h/p"}, {TokenType::Period, u"."}, {kSpace, u" "},
                            {kWord, u"z"}}},
        // Blanks, quotes, controls and the upper half of Latin-1 end a name.
        {u"\"a@b.c", {{TokenType::OpenQuote, u"\""}, {kName, u"a@b.c"}}},
        {u"a b@c.d", {{kWord, u"a"}, {kSpace, u" "}, {kName, u"b@c.d"}}},
        {u"\u00a9a@b.c", {{kWord, u"\u00a9"}, {kName, u"a@b.c"}}},
        // A host of one name is no address.
        {u"\u540d@x", {{kWord, u"\u540d"}, {kWord, u"@"}, {kWord, u"x"}}},
        // Later positions of one run reuse what the first measured.
        {u"@@a@b.c", {{kName, u"@@a@b.c"}}},
        {u"a@b.c d@e.f", {{kName, u"a@b.c"}, {kSpace, u" "}, {kName, u"d@e.f"}}},
    };
    for (const auto& row : rows) {
        const ScannedTokens got = Scan(row.text);
        EXPECT_EQ(got, row.expected) << Show(row.expected) << " expected, got " << Show(got);
    }
}

// Every row of the word scanner's table gives the word scanner's tokens here,
// unless the string scanner's differences touch it.
TEST(SentenceEndFromStringLexerTest, TheWordScannersTableCases) {
    std::size_t touched = 0;
    for (const auto& row : WordScannerCases()) {
        const ScannedTokens& expected = row.string.empty() ? row.words : row.string;
        touched += row.string.empty() ? 0 : 1;
        const ScannedTokens got = Scan(row.text);
        EXPECT_EQ(got, expected) << Show(expected) << " expected, got " << Show(got);
    }
    EXPECT_LT(touched * 4, WordScannerCases().size());
}

TEST(SentenceEndFromStringLexerTest, EndRulesLookAtTheEndOfTheString) {
    EXPECT_EQ(Scan(u"555-1234"), (ScannedTokens{{TokenType::NumberSequence, u"555-1234"}}));
    EXPECT_EQ(Scan(u"(555)123-4567"), (ScannedTokens{{TokenType::PhoneNumber, u"(555)123-4567"}}));
    EXPECT_EQ(Scan(u"555-1234x"),
              (ScannedTokens{{TokenType::NumberSequence, u"555-1234"}, {kWord, u"x"}}));
}

TEST(SentenceEndFromStringLexerTest, EmptyStringGivesEofAtOnceAndAgain) {
    SentenceEndFromStringLexer lexer(u"");
    for (int i = 0; i < 2; ++i) {
        unsigned type = 0;
        const char16_t* text = u"x";
        int length = 5;
        lexer.NextStringToken(type, text, length);
        EXPECT_EQ(type, TokenType::Eof);
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(length, 0);
    }
}

// A run longer than the scanner's buffer comes back whole, in pieces no
// longer than the buffer.
TEST(SentenceEndFromStringLexerTest, LongRunsComeBackWhole) {
    const std::u16string latin(FlexLexer::kBufferSize + 100, u'a');
    const ScannedTokens words = Scan(latin);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].second.size(), FlexLexer::kBufferSize);
    EXPECT_EQ(words[0].second + words[1].second, latin);

    std::u16string kana(20000, u'\u3042');
    kana += u"@example.com";
    const ScannedTokens address = Scan(kana);
    ASSERT_EQ(address.size(), 1u);
    EXPECT_EQ(address[0], (ScannedToken{kName, kana}));
}

}  // namespace
}  // namespace pennaro
