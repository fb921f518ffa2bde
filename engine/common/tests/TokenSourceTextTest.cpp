#include "engine/common/TokenSourceText.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {
namespace {

class TokenSourceTextTest : public ::testing::Test {
protected:
    TokenId Word(std::u16string_view text, unsigned type = TokenType::Word) {
        const TokenId id = allocator.NewToken(type);
        texts.Put(id, text);
        return id;
    }
    std::u16string SourceOf(TokenId token, bool withTables = true) {
        std::u16string out = u"[";
        AppendTokenSourceText(token, texts, withTables ? &references : nullptr,
                              withTables ? &noTranslate : nullptr, out);
        return out;
    }

    TokenIdAllocator allocator;
    TokenTextTable texts;
    CompoundTokenDatabase references;
    CompoundTokenDatabase noTranslate;
};

TEST_F(TokenSourceTextTest, EachKindOfToken) {
    const TokenId plain = Word(u"dog");
    const TokenId bare = allocator.NewToken(TokenType::Newline);
    // "a&amp;b" scanned as one word holding the reference.
    const TokenId word = Word(u"a&b");
    references.Add(word, {Word(u"a"), Word(u"&amp;"), Word(u"b")});
    // A folded region whose tokens hold a reference of their own.
    const TokenId less = Word(u"<");
    references.Add(less, {Word(u"&lt;")});
    const TokenId folded = Word(u"x < y", TokenType::NoTranslate);
    noTranslate.Add(folded, {Word(u"x"), Word(u" "), less, Word(u" "), Word(u"y")});
    // A reference entry wins over a folded one.
    const TokenId both = Word(u"q");
    references.Add(both, {Word(u"&quot;")});
    noTranslate.Add(both, {Word(u"no")});

    EXPECT_EQ(SourceOf(plain), u"[dog");
    EXPECT_EQ(SourceOf(bare), u"[");
    EXPECT_EQ(SourceOf(word), u"[a&amp;b");
    EXPECT_EQ(SourceOf(folded), u"[x &lt; y");
    EXPECT_EQ(SourceOf(both), u"[&quot;");
    // Without tables every token is its own text.
    EXPECT_EQ(SourceOf(word, false), u"[a&b");
    EXPECT_EQ(SourceOf(folded, false), u"[x < y");
}

TEST_F(TokenSourceTextTest, ARegionListingItselfEnds) {
    const TokenId folded = Word(u"loop", TokenType::NoTranslate);
    noTranslate.Add(folded, {Word(u"a"), folded});
    const std::u16string text = SourceOf(folded);
    // Eight levels of "a", then the token's own text.
    EXPECT_EQ(text, u"[aaaaaaaaloop");
}

}  // namespace
}  // namespace pennaro
