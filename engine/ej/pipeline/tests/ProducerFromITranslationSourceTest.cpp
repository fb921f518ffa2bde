#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FakeTranslationSources.h"
#include "engine/common/LexTokenizer.h"
#include "engine/common/POSMarkers.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/ProducerFromITranslationSource.h"
#include "engine/ej/service/EngineExceptions.h"

namespace pennaro {
namespace {

using testing::FakeCharacterSource;
using testing::FakeSentence;
using testing::FakeSentenceSource;
using testing::MakeObject;
using testing::PutNames;
using testing::PutNumbers;

using Token = std::pair<unsigned, std::u16string>;
using Tokens = std::vector<Token>;

constexpr unsigned kWord = TokenType::Word;
constexpr unsigned kEos = TokenType::EndOfSentence;
constexpr unsigned kEof = TokenType::Eof;
// Marker types by name, for readable expectations.
constexpr unsigned kNoun = 43, kEndNoun = 44, kGroup = 55, kEndGroup = 56, kNounPhrase = 57,
                   kEndNounPhrase = 58;

Token W(char16_t c) { return {kWord, std::u16string(1, c)}; }
Token T(unsigned type) { return {type, u""}; }

class ProducerTest : public ::testing::Test {
protected:
    // Every token up to and including the first EOF.
    Tokens Drain(Producer& producer) {
        Tokens out;
        for (int guard = 0; guard < 100000; ++guard) {
            TokenId id = 0;
            producer.Produce(id);
            out.emplace_back(TokenTypeOf(id), std::u16string(texts.TextOf(id)));
            if (TokenTypeOf(id) == kEof) return out;
        }
        ADD_FAILURE() << "no EOF";
        return out;
    }
    Tokens ReadChunks(std::vector<std::u16string> chunks, bool perChunk = false, bool email = false) {
        auto source = MakeObject<FakeCharacterSource>();
        source->chunks.assign(chunks.begin(), chunks.end());
        EJProducerFromITranslationSource producer(source.Get(), &allocator, perChunk);
        producer.SetTokenTextTable(&texts);
        producer.SetHandleEMailPrefixes(email);
        return Drain(producer);
    }
    static Tokens Chars(std::u16string_view text) {
        Tokens out;
        for (char16_t c : text) out.push_back(W(c));
        return out;
    }
    static Tokens Then(Tokens a, const Tokens& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    TokenIdAllocator allocator;
    TokenTextTable texts;
};

TEST_F(ProducerTest, CharactersThenEof) {
    EXPECT_EQ(ReadChunks({u"ab"}), (Tokens{W('a'), W('b'), T(kEof)}));
    EXPECT_EQ(ReadChunks({u"ab"}, true), (Tokens{W('a'), W('b'), T(kEos), T(kEof)}));
    EXPECT_EQ(ReadChunks({u"a", u"b"}, true),
              (Tokens{W('a'), T(kEos), W('b'), T(kEos), T(kEof)}));
    EXPECT_EQ(ReadChunks({}), (Tokens{T(kEof)}));
}

TEST_F(ProducerTest, NullTextEndsTheSourceAndEveryRequestAfterwardsIsEof) {
    auto source = MakeObject<FakeCharacterSource>();
    source->chunks = {u"x"};
    source->nullAtEnd = true;
    ProducerFromITranslationSource producer(source.Get(), &allocator, false);
    producer.SetTokenTextTable(&texts);
    EXPECT_EQ(Drain(producer), (Tokens{W('x'), T(kEof)}));
    EXPECT_EQ(Drain(producer), (Tokens{T(kEof)}));
    EXPECT_EQ(producer.CharactersProduced(), 1);
}

TEST_F(ProducerTest, LineEndsAreFoldedPerChunk) {
    const struct {
        std::vector<std::u16string> chunks;
        std::u16string expected;
    } rows[] = {
        {{u"x\r\ny"}, u"x\ny"},
        {{u"x\ry"}, u"x\ny"},
        {{u"x\r", u"\ny"}, u"x\n\ny"},
        {{u"\r\n\r\n"}, u"\n\n"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ReadChunks(row.chunks), Then(Chars(row.expected), {T(kEof)}));
    }
}

TEST_F(ProducerTest, SourceUnitsCountTheFoldedCrs) {
    // For each prefix of the characters read, the caller's characters behind
    // it: a CR folded away before its LF counts; a lone CR (read as LF) and a
    // CR and LF split between chunks count once each.
    const struct {
        std::vector<std::u16string> chunks;
        std::vector<std::uint32_t> unitsUpTo;  // for 0, 1, 2, ... characters read
    } rows[] = {
        {{u"ab"}, {0, 1, 2}},
        {{u"x\r\ny"}, {0, 1, 3, 4}},
        {{u"x\ry"}, {0, 1, 2, 3}},
        {{u"x\r", u"\ny"}, {0, 1, 2, 3, 4}},
        {{u"\r\n\r\n", u"a\r\n"}, {0, 2, 4, 5, 7}},
    };
    for (const auto& row : rows) {
        auto source = MakeObject<FakeCharacterSource>();
        source->chunks.assign(row.chunks.begin(), row.chunks.end());
        EJProducerFromITranslationSource producer(source.Get(), &allocator, false);
        producer.SetTokenTextTable(&texts);
        Drain(producer);
        std::vector<std::uint32_t> units;
        for (std::uint32_t n = 0; n <= static_cast<std::uint32_t>(producer.CharactersProduced()); ++n)
            units.push_back(producer.SourceUnitsUpTo(n));
        EXPECT_EQ(units, row.unitsUpTo);
    }
}

TEST_F(ProducerTest, EMailPrefixesAreBlanked) {
    const struct {
        std::u16string chunk;
        std::u16string expected;
    } rows[] = {
        {u"> - word", u"    word"},
        {u"a-b\n>> c", u"a-b\n   c"},
        {u"x\r\n> y", u"x\n  y"},
        {u"x\r> y", u"x\n> y"},  // a lone CR starts no line for the prefix
        {u"word - >", u"word - >"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ReadChunks({row.chunk}, false, true), Then(Chars(row.expected), {T(kEof)}))
            << std::string(row.chunk.begin(), row.chunk.end());
        EXPECT_EQ(ReadChunks({row.chunk}, false, false),
                  ReadChunks({std::u16string(row.chunk)}, false, false));
    }
    // Off by default.
    EXPECT_EQ(ReadChunks({u"> a"}), Then(Chars(u"> a"), {T(kEof)}));
}

TEST_F(ProducerTest, NulInAChunkIsReadAsABlankAndNothingIsLost) {
    EXPECT_EQ(ReadChunks({std::u16string(u"a\0b c", 5)}), Then(Chars(u"a b c"), {T(kEof)}));

    // Through the word tokenizer: the same tokens as "a b c".
    auto tokenize = [&](std::u16string chunk) {
        auto source = MakeObject<FakeCharacterSource>();
        source->chunks = {std::move(chunk)};
        ProducerFromITranslationSource producer(source.Get(), &allocator, false);
        producer.SetTokenTextTable(&texts);
        LexTokenizer tokenizer;
        tokenizer.SetProducer(&producer);
        tokenizer.SetTokenIdAllocator(&allocator);
        tokenizer.SetTokenTextTable(&texts);
        return Drain(tokenizer);
    };
    const Tokens expected = tokenize(u"a b c");
    EXPECT_EQ(expected.size(), 6u);
    EXPECT_EQ(tokenize(std::u16string(u"a\0b c", 5)), expected);
}

TEST_F(ProducerTest, FailingReadThrowsItsResult) {
    auto source = MakeObject<FakeCharacterSource>();
    source->chunks = {u"a"};
    source->failure = E_ACCESSDENIED;
    ProducerFromITranslationSource producer(source.Get(), &allocator, false);
    producer.SetTokenTextTable(&texts);
    TokenId id = 0;
    producer.Produce(id);
    EXPECT_EQ(texts.TextOf(id), u"a");
    try {
        producer.Produce(id);
        ADD_FAILURE() << "no failure";
    } catch (HRESULT hr) {
        EXPECT_EQ(hr, E_ACCESSDENIED);
    }

    auto sentences = MakeObject<FakeSentenceSource>();
    sentences->failure = E_OUTOFMEMORY;
    ProducerFromITranslationSource reader(sentences.Get(), &allocator, true);
    reader.SetTokenTextTable(&texts);
    EXPECT_THROW(reader.Produce(id), HRESULT);
}

TEST_F(ProducerTest, SourceWithoutATextInterfaceIsRefused) {
    auto sink = MakeObject<testing::SourceOfNothing>();
    ProducerFromITranslationSource producer(sink.Get(), &allocator, false);
    producer.SetTokenTextTable(&texts);
    TokenId id = 0;
    try {
        producer.Produce(id);
        ADD_FAILURE() << "no failure";
    } catch (HRESULT hr) {
        EXPECT_EQ(hr, E_NOINTERFACE);
    }
}

TEST_F(ProducerTest, CancelStopsTheNextRequest) {
    auto source = MakeObject<FakeCharacterSource>();
    source->chunks = {u"abc"};
    ProducerFromITranslationSource producer(source.Get(), &allocator, false);
    producer.SetTokenTextTable(&texts);
    TokenId id = 0;
    producer.Produce(id);
    producer.Cancel();
    EXPECT_THROW(producer.Produce(id), UserCanceledException);
    EXPECT_EQ(producer.CharactersProduced(), 1);
}

class SentenceReaderTest : public ProducerTest {
protected:
    Tokens ReadSentences(std::vector<FakeSentence> sentences,
                         std::vector<EJProducerFromITranslationSource::Region> regions = {}) {
        auto source = MakeObject<FakeSentenceSource>();
        for (auto& sentence : sentences) source->sentences.push_back(std::move(sentence));
        EJProducerFromITranslationSource producer(source.Get(), &allocator, true);
        producer.SetTokenTextTable(&texts);
        producer.SetSelectionRegions(std::move(regions));
        return Drain(producer);
    }
    static FakeSentence Sentence(std::u16string text, std::vector<ULONG> starts,
                                 std::vector<ULONG> lengths, std::vector<std::u16string> names,
                                 bool namesAsVariants = false) {
        FakeSentence sentence{std::move(text), {}};
        PutNumbers(sentence.arrays.starts, VT_I4, starts);
        PutNumbers(sentence.arrays.lengths, VT_UI4, lengths);
        PutNames(sentence.arrays.names, names, namesAsVariants);
        return sentence;
    }
};

TEST_F(SentenceReaderTest, NestedSettingsAreBracketedInOrder) {
    const Tokens expected{T(kNounPhrase), T(kNoun), W('a'), W('b'), T(kEndNoun), W('c'),
                          W('d'), W('e'), T(kEndNounPhrase), W('f'), T(kEos), T(kEof)};
    EXPECT_EQ(ReadSentences({Sentence(u"abcdef", {0, 0}, {5, 2}, {u"Noun Phrase", u"Noun"})}),
              expected);
    // The order the caller lists them in does not matter.
    EXPECT_EQ(ReadSentences({Sentence(u"abcdef", {0, 0}, {2, 5}, {u"Noun", u"Noun Phrase"})}),
              expected);
}

TEST_F(SentenceReaderTest, NamesAsStringsOrVariantsArriveWhateverTheirElementSize) {
    // A string array has pointer-sized elements; the counts come from the
    // bounds, so the names are read on every build.
    for (bool asVariants : {false, true}) {
        EXPECT_EQ(ReadSentences({Sentence(u"ab", {1}, {1}, {u"Noun"}, asVariants)}),
                  (Tokens{W('a'), T(kNoun), W('b'), T(kEndNoun), T(kEos), T(kEof)}));
    }
}

TEST_F(SentenceReaderTest, UnknownNameGivesGroupMarkers) {
    EXPECT_EQ(ReadSentences({Sentence(u"ab", {0}, {2}, {u"noun"})}),
              (Tokens{T(kGroup), W('a'), W('b'), T(kEndGroup), T(kEos), T(kEof)}));
}

TEST_F(SentenceReaderTest, MalformedArraysGiveNoSettings) {
    const Tokens plain{W('a'), W('b'), T(kEos), T(kEof)};
    EXPECT_EQ(ReadSentences({Sentence(u"ab", {0, 1}, {1, 1}, {u"Noun"})}), plain);

    FakeSentence wrongType = Sentence(u"ab", {0}, {1}, {u"Noun"});
    PutNumbers(wrongType.arrays.lengths, VT_I2, {1});
    EXPECT_EQ(ReadSentences({std::move(wrongType)}), plain);

    FakeSentence numbersAsNames = Sentence(u"ab", {0}, {1}, {u"Noun"});
    PutNumbers(numbersAsNames.arrays.names, VT_I4, {1});
    EXPECT_EQ(ReadSentences({std::move(numbersAsNames)}), plain);

    FakeSentence notArrays = Sentence(u"ab", {0}, {1}, {u"Noun"});
    notArrays.arrays.starts = Variant(LONG{0});
    EXPECT_EQ(ReadSentences({std::move(notArrays)}), plain);

    FakeSentence twoDimensions = Sentence(u"ab", {0}, {1}, {u"Noun"});
    twoDimensions.arrays.starts.Clear();
    SAFEARRAYBOUND bounds[2] = {{1, 0}, {1, 0}};
    twoDimensions.arrays.starts.vt = VT_ARRAY | VT_I4;
    twoDimensions.arrays.starts.parray = SafeArrayCreate(VT_I4, 2, bounds);
    EXPECT_EQ(ReadSentences({std::move(twoDimensions)}), plain);
}

TEST_F(SentenceReaderTest, NulCutsASentence) {
    EXPECT_EQ(ReadSentences({FakeSentence{std::u16string(u"ab\0cd", 5), {}}}),
              (Tokens{W('a'), W('b'), T(kEos), T(kEof)}));
}

TEST_F(SentenceReaderTest, SettingsFollowRemovedCrs) {
    // "a\r\nbc": a setting over "\r\nb" loses the CR; one over "c" moves back.
    EXPECT_EQ(ReadSentences({Sentence(u"a\r\nbc", {1, 4}, {3, 1}, {u"Noun", u"Noun Phrase"})}),
              (Tokens{W('a'), T(kNoun), W('\n'), W('b'), T(kEndNoun), T(kNounPhrase), W('c'),
                      T(kEndNounPhrase), T(kEos), T(kEof)}));
}

TEST_F(SentenceReaderTest, SettingsOutsideTheSentenceAreCutOrDropped) {
    EXPECT_EQ(ReadSentences({Sentence(u"ab", {1, 5, 0}, {9, 1, 0}, {u"Noun", u"Noun", u"Noun"})}),
              (Tokens{W('a'), T(kNoun), W('b'), T(kEndNoun), T(kEos), T(kEof)}));
}

TEST_F(SentenceReaderTest, SelectionRegionsAreMarked) {
    constexpr unsigned kStart = TokenType::StartSelectionRegion, kEnd = TokenType::EndSelectionRegion;
    EXPECT_EQ(ReadSentences({Sentence(u"abc", {1}, {1}, {u"Noun"})}, {{1, 2}, {0, 3}}),
              (Tokens{T(kStart), W('a'), T(kStart), T(kNoun), W('b'), T(kEndNoun), T(kEnd),
                      W('c'), T(kEnd), T(kEos), T(kEof)}));
}

// Region bounds are offsets into the caller's whole text: a text handed over
// in several chunks gets each marker once, where it belongs, and a CR folded
// away before a region moves it with the text.
TEST_F(ProducerTest, SelectionRegionsCountFromTheStartOfTheText) {
    constexpr unsigned kStart = TokenType::StartSelectionRegion, kEnd = TokenType::EndSelectionRegion;
    struct Case {
        std::vector<std::u16string> chunks;
        EJProducerFromITranslationSource::Region region;
        Tokens expected;
    };
    const std::vector<Case> cases = {
        {{u"I saw the bank."}, {10, 14},
         Then(Then(Then(Then(Chars(u"I saw the "), {T(kStart)}), Chars(u"bank")), {T(kEnd)}), Chars(u"."))},
        {{u"I saw ", u"the bank."}, {10, 14},
         Then(Then(Then(Then(Chars(u"I saw the "), {T(kStart)}), Chars(u"bank")), {T(kEnd)}), Chars(u"."))},
        // A region ending at a chunk's end closes there, not again later.
        {{u"ab", u"cd"}, {1, 2}, Then(Then(Then(Chars(u"a"), {T(kStart), W('b'), T(kEnd)}), Chars(u"cd")), {})},
        // "a\r\nbc" in the caller's units: 'b' stands at 3.
        {{u"a\r\n", u"bc"}, {3, 4}, Then(Chars(u"a\n"), {T(kStart), W('b'), T(kEnd), W('c')})},
        {{u"a\r\nbc"}, {3, 4}, Then(Chars(u"a\n"), {T(kStart), W('b'), T(kEnd), W('c')})},
    };
    for (const Case& c : cases) {
        auto source = MakeObject<FakeCharacterSource>();
        source->chunks.assign(c.chunks.begin(), c.chunks.end());
        EJProducerFromITranslationSource producer(source.Get(), &allocator, false);
        producer.SetTokenTextTable(&texts);
        producer.SetSelectionRegions({c.region});
        EXPECT_EQ(Drain(producer), Then(c.expected, {T(kEof)})) << c.region.start << "-" << c.region.end;
    }
}

TEST_F(SentenceReaderTest, RegionsAtASentenceBoundaryStayInTheirSentence) {
    constexpr unsigned kStart = TokenType::StartSelectionRegion, kEnd = TokenType::EndSelectionRegion;
    const auto read = [&](EJProducerFromITranslationSource::Region region) {
        return ReadSentences({FakeSentence{u"ab", {}}, FakeSentence{u"cd", {}}}, {region});
    };
    EXPECT_EQ(read({2, 3}), (Tokens{W('a'), W('b'), T(kEos), T(kStart), W('c'), T(kEnd), W('d'), T(kEos),
                                    T(kEof)}));
    EXPECT_EQ(read({1, 2}), (Tokens{W('a'), T(kStart), W('b'), T(kEnd), T(kEos), W('c'), W('d'), T(kEos),
                                    T(kEof)}));
}

TEST(EJProducerTest, RegionBoundsAfterAnEditMove) {
    TokenIdAllocator allocator;
    auto source = MakeObject<FakeCharacterSource>();
    EJProducerFromITranslationSource producer(source.Get(), &allocator, false);
    producer.SetSelectionRegions({{2, 4}, {0, 10}});
    producer.AdjustOffsets(2, -1, false);
    ASSERT_EQ(producer.SelectionRegions().size(), 2u);
    EXPECT_EQ(producer.SelectionRegions()[0].start, 0u);
    EXPECT_EQ(producer.SelectionRegions()[0].end, 9u);
    EXPECT_EQ(producer.SelectionRegions()[1].start, 2u);  // equal to the position: stays
    EXPECT_EQ(producer.SelectionRegions()[1].end, 3u);
}

}  // namespace
}  // namespace pennaro
