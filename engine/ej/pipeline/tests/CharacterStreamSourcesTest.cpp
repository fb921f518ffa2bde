/*
 * Checks the streams that turn a source's chunks of text into Word tokens of one character each,
 * closed by an Eof token. Read puts the chunks into a fake source, Make wraps it in the chosen
 * stream, and Drain pulls tokens and joins their texts. The streams take ids from an allocator and
 * leave texts in a table, so both are set before the first pull and must live as long as the
 * pulling goes on. Errors arrive as thrown HRESULT values.
 */
#include "engine/common/CharacterStreamSources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeTranslationSources.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {
namespace {

using testing::FakeCharacterSource;
using testing::MakeObject;

// Folding and Resettable are expected to give the same text; what sets the last apart is moving
// its read position, which has its own test.
enum class Kind { Plain, Folding, Resettable };

std::unique_ptr<MyStreamSrc> Make(Kind kind, IUnknown* source) {
    switch (kind) {
        case Kind::Plain: return std::make_unique<MyStreamSrc>(source);
        case Kind::Folding: return std::make_unique<MyStreamSrcWithNativeToNL>(source);
        case Kind::Resettable: return std::make_unique<ResettableStreamSrcWithNativeToNL>(source);
    }
    return nullptr;
}

// The characters a stream hands out, one token each, up to its EOF.
std::u16string Drain(MyStreamSrc& stream, TokenIdAllocator& allocator, TokenTextTable& texts) {
    stream.SetTokenIdAllocator(&allocator);
    stream.SetTokenTextTable(&texts);
    std::u16string text;
    // The bound makes a stream that never ends fail instead of hanging. Eof takes a pull too, so a
    // text may have at most 999 characters.
    for (int guard = 0; guard < 1000; ++guard) {
        // Reset for each pull, so a Produce that writes nothing is not mistaken for a repeat of
        // the last token.
        TokenId token = kNoTokenId;
        stream.Produce(token);
        if (TokenTypeOf(token) == TokenType::Eof) return text;
        EXPECT_EQ(TokenTypeOf(token), TokenType::Word);
        const std::u16string_view piece = texts.TextOf(token);
        EXPECT_EQ(piece.size(), 1u);
        text += piece;
    }
    ADD_FAILURE() << "no EOF";
    return text;
}

std::u16string Read(Kind kind, std::vector<std::u16string> chunks) {
    auto source = MakeObject<FakeCharacterSource>();
    source->chunks.assign(chunks.begin(), chunks.end());
    auto stream = Make(kind, static_cast<ITranslationSource*>(source.Get()));
    TokenIdAllocator allocator;
    TokenTextTable texts;
    return Drain(*stream, allocator, texts);
}

TEST(CharacterStreamSourcesTest, CharactersAsEachStreamHandsThemOut) {
    using Chunks = std::vector<std::u16string>;
    // Chunk borders must not show in the result. In "a\r" followed by "\r\nb" the first CR stands
    // alone and the second pairs with the LF, so folding gives two line ends, not one or three.
    const struct {
        Chunks chunks;
        std::u16string plain;
        std::u16string folded;
    } rows[] = {
        {{}, u"", u""},
        {{u"ab", u"c"}, u"abc", u"abc"},
        {{u"a\r\nb\rc\n"}, u"a\r\nb\rc\n", u"a\nb\nc\n"},
        // A CR LF pair across two chunks is one line end.
        {{u"a\r", u"\nb"}, u"a\r\nb", u"a\nb"},
        // A chunk that is only the LF of such a pair is not the end.
        {{u"a\r", u"\n", u"b"}, u"a\r\nb", u"a\nb"},
        {{u"a\r", u"\r\nb"}, u"a\r\r\nb", u"a\n\nb"},
        // A NUL reads as a blank: nothing after it is lost.
        {{std::u16string(u"a\0b", 3)}, u"a b", u"a b"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Read(Kind::Plain, row.chunks), row.plain);
        EXPECT_EQ(Read(Kind::Folding, row.chunks), row.folded);
        EXPECT_EQ(Read(Kind::Resettable, row.chunks), row.folded);
    }
}

TEST(CharacterStreamSourcesTest, BadSourcesAndFailingReads) {
    EXPECT_THROW(MyStreamSrc(nullptr), HRESULT);
    try {
        MyStreamSrcWithNativeToNL stream(nullptr);
        // Reached only if the constructor accepts the null source.
        ADD_FAILURE();
    } catch (HRESULT hr) {
        EXPECT_EQ(hr, E_FAIL);
    }
    auto source = MakeObject<FakeCharacterSource>();
    source->chunks = {u"ab"};
    source->failure = E_ACCESSDENIED;
    ResettableStreamSrcWithNativeToNL stream(static_cast<ITranslationSource*>(source.Get()));
    TokenIdAllocator allocator;
    TokenTextTable texts;
    try {
        Drain(stream, allocator, texts);
        ADD_FAILURE();
    } catch (HRESULT hr) {
        // The source's own code must come through unchanged, not replaced by a general failure.
        EXPECT_EQ(hr, E_ACCESSDENIED);
    }
}

TEST(CharacterStreamSourcesTest, TheResettableStreamMovesBackWithinWhatItHolds) {
    auto source = MakeObject<FakeCharacterSource>();
    source->chunks = {u"one\r", u"\ntwo", u"three"};
    ResettableStreamSrcWithNativeToNL stream(static_cast<ITranslationSource*>(source.Get()));
    TokenIdAllocator allocator;
    TokenTextTable texts;
    EXPECT_EQ(Drain(stream, allocator, texts), u"one\ntwothree");
    // The count is of characters after folding: the chunks hold 4 + 4 + 5 = 13, and the CR LF pair
    // split between the first two becomes one, leaving 12.
    EXPECT_EQ(stream.HeldCharacters(), 12u);
    EXPECT_EQ(stream.ReadPosition(), 12u);
    stream.SetReadPosition(4);
    EXPECT_EQ(stream.HeldCharacter(4), u't');
    // Dropping "on" moves everything down by two, so position 4 becomes 2 and still points at the
    // "t" of "two". The next drain replays from there out of what is held, although the source is
    // used up.
    stream.DiscardFront(2);
    EXPECT_EQ(stream.ReadPosition(), 2u);
    EXPECT_EQ(Drain(stream, allocator, texts), u"twothree");
    // Never past what is held, never more than what was read.
    stream.SetReadPosition(100);
    EXPECT_EQ(stream.ReadPosition(), stream.HeldCharacters());
    stream.SetReadPosition(1);
    // Only the one character before the read position is dropped, not five, so the unread
    // "\ntwothree" stays whole.
    stream.DiscardFront(5);
    EXPECT_EQ(stream.ReadPosition(), 0u);
    EXPECT_EQ(Drain(stream, allocator, texts), u"\ntwothree");
}

}  // namespace
}  // namespace pennaro
