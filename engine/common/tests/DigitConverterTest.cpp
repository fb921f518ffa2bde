// The digit converter behind a list of tokens: which tokens change in each
// mode, which characters change, and that "Unchanged" reads no text.
#include <gtest/gtest.h>

#include "engine/common/DigitConverter.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {
namespace {

// Counts every text read.
class CountingTextTable : public TokenTextTable {
public:
    // The count goes up before the lookup, so a lookup that finds no text still counts as a read.
    // The tests below depend on that: zero means the table was never asked, not that nothing was
    // found.
    bool Find(TokenId id, const char16_t** text) const override {
        ++reads;
        return TokenTextTable::Find(id, text);
    }
    // Mutable because Find is const and still has to count.
    mutable int reads = 0;
};

struct Token {
    unsigned type;
    std::u16string text;  // none when empty
};

TEST(DigitConverterTest, ModesTypesAndCharacters) {
    const struct {
        const char* name;
        int mode;
        Token in;
        std::u16string out;
    } rows[] = {
        {"DBCS letters and digits", DigitConverter::kFullWidth, {TokenType::Word, u"abc 12"}, u"ａｂｃ １２"},
        {"DBCS leaves kana and U+3000", DigitConverter::kFullWidth, {TokenType::Word, u"かなA\u3000"}, u"かなＡ\u3000"},
        {"ASCII digits of a Number", DigitConverter::kHalfWidth, {TokenType::Number, u"１２３かな"}, u"123かな"},
        {"ASCII letters of a Word", DigitConverter::kHalfWidth, {TokenType::Word, u"ＡＢ　ｃ"}, u"AB　c"},
        {"ASCII NumberSequence", DigitConverter::kHalfWidth, {TokenType::NumberSequence, u"１-２"}, u"1-2"},
        {"ASCII PhoneNumber", DigitConverter::kHalfWidth, {TokenType::PhoneNumber, u"５５５"}, u"555"},
        {"a Period never", DigitConverter::kFullWidth, {TokenType::Period, u"1."}, u"1."},
        {"a markup token never", DigitConverter::kFullWidth, {70, u"a1"}, u"a1"},
        {"Unchanged", DigitConverter::kUnchanged, {TokenType::Word, u"ａ1"}, u"ａ1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TokenIdAllocator allocator;
        TokenTextTable texts;
        const TokenId id = allocator.NewToken(row.in.type);
        texts.Put(id, row.in.text);
        TokenListProducer source({id});
        DigitConverter converter;
        converter.SetProducer(&source);
        converter.SetTokenTextTable(&texts);
        converter.SetMode(row.mode);
        TokenId out = 0;
        // The converter hands back the same id and rewrites the text in the table, so the result
        // is read from texts and not from the converter. In the first row "abc 12" comes back with
        // wide letters and digits while its ASCII space stays as it was.
        converter.Produce(out);
        EXPECT_EQ(out, id);  // the id never changes
        EXPECT_EQ(texts.TextOf(out), row.out);
        converter.Produce(out);
        EXPECT_EQ(TokenTypeOf(out), TokenType::Eof);
    }
}

TEST(DigitConverterTest, UnchangedReadsNoTextAndATokenWithoutTextIsLeft) {
    TokenIdAllocator allocator;
    CountingTextTable texts;
    const TokenId word = allocator.NewToken(TokenType::Word);
    texts.Put(word, u"abc");
    // No text is put in the table for this id, so a lookup of it fails.
    const TokenId bare = allocator.NewToken(TokenType::Number);
    TokenListProducer source({word, bare});
    DigitConverter converter;
    converter.SetProducer(&source);
    converter.SetTokenTextTable(&texts);
    TokenId out = 0;
    // SetMode has not been called yet, so the zero reads below hold for the mode a new converter
    // starts in.
    converter.Produce(out);
    converter.Produce(out);
    EXPECT_EQ(out, bare);
    EXPECT_EQ(texts.reads, 0);

    converter.SetMode(DigitConverter::kFullWidth);
    // The first source has already given out both its tokens, so a second list is needed to send
    // the bare token through in the new mode.
    TokenListProducer again({bare});
    converter.SetProducer(&again);
    converter.Produce(out);
    EXPECT_EQ(texts.reads, 1);
    const char16_t* text = nullptr;
    // The qualified call goes past the counting override. It shows that the failed lookup did not
    // leave an entry behind for the token.
    EXPECT_FALSE(texts.TokenTextTable::Find(bare, &text));
}

TEST(DigitConverterTest, WidthHelpersAnswerWhetherAnythingChanged) {
    std::u16string text = u"かな";
    EXPECT_FALSE(DigitConverter::ToFullWidth(text));
    EXPECT_FALSE(DigitConverter::ToHalfWidth(text));
    EXPECT_EQ(text, u"かな");
    text = u"x9";
    EXPECT_TRUE(DigitConverter::ToFullWidth(text));
    EXPECT_EQ(text, u"ｘ９");
    // The way back from wide to ASCII restores the exact text, so the two helpers undo each other
    // for letters and digits.
    EXPECT_TRUE(DigitConverter::ToHalfWidth(text));
    EXPECT_EQ(text, u"x9");
}

}  // namespace
}  // namespace pennaro
