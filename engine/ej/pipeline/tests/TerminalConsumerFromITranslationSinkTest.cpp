#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FakeTranslationSinks.h"
#include "FakeTranslationSources.h"
#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/CoreWordRecord.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupTokenTypes.h"
#include "engine/ej/core/LinguisticCoreLock.h"
#include "engine/ej/pipeline/PostEditRules.h"
#include "engine/ej/pipeline/PreEditLengths.h"
#include "engine/common/ProducerFromITranslationSource.h"
#include "engine/ej/pipeline/TerminalConsumerFromITranslationSink.h"
#include "engine/ej/service/EngineExceptions.h"

namespace pennaro {
namespace {

using testing::BothSink;
using testing::FakeCharacterSource;
using testing::FakeProgress;
using testing::FancySink;
using testing::MakeObject;
using testing::PlainSink;
using testing::SinkCall;

// Whether a thread other than the caller can take the core lock right now.
bool OtherThreadCanTakeCoreLock() {
    bool got = false;
    std::thread probe([&] {
        if (LinguisticCoreLock::Mutex().try_lock()) {
            got = true;
            LinguisticCoreLock::Mutex().unlock();
        }
    });
    probe.join();
    return got;
}

// One word of a scripted sentence: indexes into its source and target pieces.
struct ScriptWord {
    std::vector<std::size_t> source;
    std::vector<std::size_t> target;
    std::int16_t dictId = 0;
    std::uint16_t targetPOS = 0;
    std::uint32_t dictWordLength = 0;
    std::uint32_t sourcePOS = 0;  // the score for a memory word
};

// A piece of a sentence: a text, or a markup token with its text.
struct Piece {
    std::u16string text;
    unsigned type = TokenType::Word;
};

struct ScriptSentence {
    std::vector<Piece> source;
    std::vector<Piece> target;
    std::vector<ScriptWord> words;
    std::optional<std::uint32_t> matchKind;
    std::optional<std::uint32_t> preEditLength;
    // The characters of the caller's text the reader reads for the sentence
    // (the source texts' length unless said).
    std::optional<std::int32_t> readLength;
};

// The stage before the sink: hands out each sentence's target tokens and its
// end token, after reading the sentence's source characters from the real
// reader of the caller's text (so the characters done and the caller's
// characters consumed come from it). Every pull checks that the core lock is
// held. Tokens after the last sentence, then EOF.
class ScriptedUpstream : public Producer {
public:
    TokenId& Produce(TokenId& out) override {
        if (OtherThreadCanTakeCoreLock()) pulledWithoutLock = true;
        if (next_ < tokens.size()) {
            const Item& item = tokens[next_++];
            if (item.readSourceUpTo) {
                TokenId ignored = 0;
                while (head->CharactersProduced() < *item.readSourceUpTo) head->Produce(ignored);
            }
            return out = item.id;
        }
        return out = MakeTokenId(0, TokenType::Eof);
    }

    struct Item {
        TokenId id;
        std::optional<std::int32_t> readSourceUpTo;
    };
    std::vector<Item> tokens;
    ProducerFromITranslationSource* head = nullptr;
    bool pulledWithoutLock = false;

private:
    std::size_t next_ = 0;
};

// Replaces every "x" of a segment by "X"; records what it was asked.
class UpperX : public PostEditRules {
public:
    bool Apply(std::u16string_view context, std::u16string_view segment,
               std::u16string& result) const override {
        asked.emplace_back(std::u16string(context), std::u16string(segment));
        if (segment.find(u'x') == std::u16string_view::npos) return false;
        result.assign(segment);
        for (char16_t& c : result)
            if (c == u'x') c = u'X';
        return true;
    }
    mutable std::vector<std::pair<std::u16string, std::u16string>> asked;
};

DictionaryNameTable Table(const std::vector<std::pair<std::string, std::uint32_t>>& rows) {
    DictionaryNameTable table;
    for (const auto& [name, number] : rows) table.Add(name, number);
    return table;
}

class SinkTest : public ::testing::Test {
protected:
    // Builds the tokens and tables of the sentences; `callerText` is what the
    // reader reads (the source texts joined, unless a test says otherwise).
    void Script(const std::vector<ScriptSentence>& sentences,
                std::optional<std::u16string> callerText = std::nullopt,
                const std::vector<std::u16string>& trailing = {}) {
        std::u16string joined;
        std::int32_t read = 0;
        for (const ScriptSentence& sentence : sentences) {
            std::vector<TokenId> sourceIds, targetIds;
            for (const Piece& piece : sentence.source) sourceIds.push_back(NewToken(piece));
            for (const Piece& piece : sentence.target) targetIds.push_back(NewToken(piece));
            sourceIdsOf.push_back(sourceIds);
            targetIdsOf.push_back(targetIds);
            const TokenId end = allocator.NewToken(TokenType::EndOfSentence);
            std::vector<TokenId> recorded = sourceIds;
            recorded.push_back(end);
            sentenceTokens.Add(end, recorded);
            std::vector<CoreWordRecord> records;
            for (const ScriptWord& word : sentence.words) {
                CoreWordRecord record;
                record.dictionaryId = word.dictId;
                record.targetPOS = word.targetPOS;
                record.dictionaryWordLength = word.dictWordLength;
                record.sourcePOS = word.sourcePOS;
                for (std::size_t i : word.source) record.sourceTokens.push_back(sourceIds.at(i));
                for (std::size_t i : word.target) record.targetTokens.push_back(targetIds.at(i));
                records.push_back(record);
            }
            alignments[TokenSerialOf(end)] = records;
            if (sentence.matchKind) matchKinds[TokenSerialOf(end)] = *sentence.matchKind;
            if (sentence.preEditLength) preEditLengths.Set(end, *sentence.preEditLength);
            std::uint32_t sourceLength = 0;
            for (const Piece& piece : sentence.source) {
                joined += piece.text;
                sourceLength += static_cast<std::uint32_t>(piece.text.size());
            }
            read += sentence.readLength.value_or(
                static_cast<std::int32_t>(sentence.preEditLength.value_or(sourceLength)));
            for (TokenId id : targetIds) upstream.tokens.push_back({id, std::nullopt});
            upstream.tokens.push_back({end, read});
        }
        for (const std::u16string& text : trailing) upstream.tokens.push_back({NewToken({text}), {}});
        source = MakeObject<FakeCharacterSource>();
        source->chunks = {callerText.value_or(joined)};
    }

    TokenId NewToken(const Piece& piece) {
        const TokenId id = allocator.NewToken(piece.type);
        if (piece.type == TokenType::Word || IsMarkupTokenType(piece.type)) texts.Put(id, piece.text);
        return id;
    }

    // A fresh script: the stage before the sink starts empty.
    void Restart() {
        upstream = ScriptedUpstream();
        sourceIdsOf.clear();
        targetIdsOf.clear();
    }

    // A sink writer over `sinkObject` linked to the scripted tables.
    std::unique_ptr<TerminalConsumerFromITranslationSink> MakeSink(IUnknown* sinkObject,
                                                                   IUnknown* progress = nullptr) {
        head = std::make_unique<EJProducerFromITranslationSource>(source.Get(), &allocator, false);
        head->SetTokenTextTable(&texts);
        upstream.head = head.get();
        auto sink = std::make_unique<TerminalConsumerFromITranslationSink>(
            [this] { return DictionaryIndexMap(opened, listed); }, sinkObject, &upstream, &texts,
            head.get(), progress,
            [this] {
                ++optionsApplied;
                if (OtherThreadCanTakeCoreLock()) optionsWithoutLock = true;
            },
            &preEditLengths);
        sink->SetWordRecords(&alignments);
        sink->SetSentenceTokens(&sentenceTokens);
        sink->SetMatchKinds(&matchKinds);
        return sink;
    }

    // Runs the sink to the end; Consume must answer false.
    void Run(TerminalConsumerFromITranslationSink& sink) {
        EXPECT_FALSE(sink.Consume());
        EXPECT_FALSE(upstream.pulledWithoutLock);
        EXPECT_FALSE(optionsWithoutLock);
    }

    // The texts a word's spans select, source and target.
    static std::vector<std::u16string> Selected(const std::u16string& text,
                                                const std::vector<TextSpan>& spans) {
        std::vector<std::u16string> out;
        for (const TextSpan& span : spans) out.push_back(text.substr(span.start, span.length));
        return out;
    }

    TokenIdAllocator allocator;
    TokenTextTable texts;
    SentenceTokensDatabase sentenceTokens;
    AlignmentStore alignments;
    MemoryMatchKinds matchKinds;
    PreEditLengths preEditLengths;
    ScriptedUpstream upstream;
    std::vector<std::vector<TokenId>> sourceIdsOf, targetIdsOf;  // per sentence
    ComPtr<FakeCharacterSource> source;
    std::unique_ptr<EJProducerFromITranslationSource> head;
    DictionaryNameTable opened = Table({{"builtin://Main.sdej", 1}, {"file:///Mine.MQUEJ", 10001},
                                        {"file:///Other.MQUEJ", 10002},
                                        {"file:///Memory.MQMEJ", 1500}});
    DictionaryNameTable listed = Table({{"builtin://Main.sdej", 0}, {"file:///Mine.MQUEJ", 1},
                                        {"file:///Memory.MQMEJ", 2}});
    int optionsApplied = 0;
    bool optionsWithoutLock = false;
};

// "I read." -> "私は読む。" with two words.
ScriptSentence ReadSentence() {
    ScriptSentence s;
    s.source = {{u"I"}, {u" "}, {u"read"}, {u"."}};
    s.target = {{u"私は"}, {u"読む"}, {u"。"}};
    s.words = {{{0}, {0}, 1, 3, 1, 10}, {{2}, {1}, 10001, 4, 4, 20}};
    return s;
}

TEST_F(SinkTest, SinkInterfacesDecideTheCall) {
    const struct {
        const char* what;
        int kind;  // 0 plain, 1 fancy, 2 both
        bool fancyCalls;
    } cases[] = {{"plain only", 0, false}, {"fancy only", 1, true}, {"both", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Script({ReadSentence(), ReadSentence()});
        auto plain = MakeObject<PlainSink>();
        auto fancy = MakeObject<FancySink>();
        BothSink* both = nullptr;
        const auto holdBoth = testing::MakeBothSink(both);
        IUnknown* object = c.kind == 0   ? static_cast<ITranslationSink*>(plain.Get())
                           : c.kind == 1 ? static_cast<IUnknown*>(fancy.Get())
                                         : holdBoth.Get();
        const std::vector<SinkCall>& calls =
            c.kind == 0 ? plain->calls : c.kind == 1 ? fancy->calls : both->calls;
        auto sink = MakeSink(object);
        Run(*sink);
        ASSERT_EQ(calls.size(), 2u);
        for (const SinkCall& call : calls) {
            EXPECT_EQ(call.fancy, c.fancyCalls);
            EXPECT_EQ(call.text, u"私は読む。");
        }
        EXPECT_GT(optionsApplied, 0);
    }
}

TEST_F(SinkTest, ASinkObjectWithoutEitherInterfaceIsRefused) {
    Script({ReadSentence()});
    auto notASink = MakeObject<FakeProgress>();
    try {
        MakeSink(notASink.Get());
        ADD_FAILURE() << "accepted";
    } catch (HRESULT hr) {
        EXPECT_EQ(hr, E_INVALIDARG);
    }
    EXPECT_THROW(MakeSink(nullptr), HRESULT);
}

TEST_F(SinkTest, TokensAfterTheLastEndAreNeverDelivered) {
    for (bool fancy : {false, true}) {
        auto plain = MakeObject<PlainSink>();
        auto fancySink = MakeObject<FancySink>();
        Restart();
        Script({ReadSentence()}, std::nullopt, {u"dangling", u" text"});
        auto sink = fancy ? MakeSink(static_cast<IFancyTranslationSink*>(fancySink.Get()))
                          : MakeSink(static_cast<ITranslationSink*>(plain.Get()));
        Run(*sink);
        const auto& calls = fancy ? fancySink->calls : plain->calls;
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].text.find(u"dangling"), std::u16string::npos);
        // Asking again after EOF delivers nothing more.
        EXPECT_FALSE(sink->Consume());
        EXPECT_EQ(calls.size(), 1u);
    }
}

TEST_F(SinkTest, LineEndsAreCrLfOnlyForWriteSentence) {
    // Source "a\nbook" -> target "x\n本"; the word book <-> 本 lies after the
    // line end on both sides.
    ScriptSentence s;
    s.source = {{u"a"}, {u"\n"}, {u"book"}};
    s.target = {{u"x"}, {u"\n"}, {u"本"}};
    s.words = {{{0}, {0}, 1, 1, 1, 1}, {{2}, {2}, 1, 2, 4, 2}};
    Script({s});
    auto plain = MakeObject<PlainSink>();
    Run(*MakeSink(static_cast<ITranslationSink*>(plain.Get())));
    ASSERT_EQ(plain->calls.size(), 1u);
    EXPECT_EQ(plain->calls[0].text, u"x\n本");

    Restart();
    Script({s});
    auto fancy = MakeObject<FancySink>();
    Run(*MakeSink(static_cast<IFancyTranslationSink*>(fancy.Get())));
    ASSERT_EQ(fancy->calls.size(), 1u);
    const SinkCall& call = fancy->calls[0];
    EXPECT_EQ(call.text, u"x\r\n本");
    const std::u16string sourceText = u"a\r\nbook";
    ASSERT_EQ(call.alignment.entries.size(), 2u);
    const SharedWordEntry& book = call.alignment.entries[1];
    EXPECT_EQ(Selected(sourceText, book.sourceSpans), std::vector<std::u16string>{u"book"});
    EXPECT_EQ(Selected(call.text, book.targetSpans), std::vector<std::u16string>{u"本"});
    // One greater than the LF offsets (3 and 2).
    EXPECT_EQ(book.sourceSpans[0].start, 3u);
    EXPECT_EQ(book.targetSpans[0].start, 3u);
    // The caller's text had a bare LF: 6 characters, not the 7 of CR LF.
    EXPECT_EQ(call.inputTextConsumed, 6);
}

TEST_F(SinkTest, InputTextConsumedCountsTheCallersCharacters) {
    // The caller's text "ab.\r\ncd." is read as "ab.\ncd.": the sentences
    // "ab." and "\ncd." used up 3 and 5 of its characters.
    ScriptSentence first, second;
    first.source = {{u"ab."}};
    first.target = {{u"A"}};
    second.source = {{u"\n"}, {u"cd."}};
    second.target = {{u"C"}};
    Script({first, second}, u"ab.\r\ncd.");
    auto fancy = MakeObject<FancySink>();
    Run(*MakeSink(static_cast<IFancyTranslationSink*>(fancy.Get())));
    ASSERT_EQ(fancy->calls.size(), 2u);
    EXPECT_EQ(fancy->calls[0].inputTextConsumed, 3);
    EXPECT_EQ(fancy->calls[1].inputTextConsumed, 5);
}

TEST_F(SinkTest, WordSpansPositionsAndDictionaries) {
    ScriptSentence s;
    s.source = {{u"I"}, {u" "}, {u"see"}, {u" "}, {u"it"}};
    s.target = {{u"私は"}, {u"それを"}, {u"見る"}};
    s.words = {
        {{0}, {0}, 1, 3, 1, 10},         // built-in, listed at 0
        {{2}, {2}, 10002, 4, 3, 20},     // opened, neither listed nor built-in
        {{}, {1}, 10001, 5, 2, 30},      // no source tokens
        {{4, 2}, {1}, 77, 6, 0x12345, 40},  // no dictionary of that number; two source tokens
        {{0}, {}, 1, 7, 1, 50},          // no target tokens
    };
    Script({s});
    auto fancy = MakeObject<FancySink>();
    Run(*MakeSink(static_cast<IFancyTranslationSink*>(fancy.Get())));
    ASSERT_EQ(fancy->calls.size(), 1u);
    const FlatAlignment& flat = fancy->calls[0].flat;
    EXPECT_EQ(flat.sharedEntries,
              (std::vector<SharedEntryPair>{{0, 1}, {kNoDictionaryId, 3}, {1, 2},
                                            {kNoDictionaryId, 0x2345}, {0, 1}}));
    EXPECT_EQ(flat.sourceWords,
              (std::vector<AlignedWord>{{0, 1, 10, 0}, {2, 3, 20, 1}, {0, 0, 30, 2},
                                        {2, 6, 40, 3}, {0, 1, 50, 4}}));
    EXPECT_EQ(flat.targetWords,
              (std::vector<AlignedWord>{{0, 2, 3, 0}, {5, 2, 4, 1}, {2, 3, 5, 2},
                                        {2, 3, 6, 3}, {0, 0, 7, 4}}));
}

TEST_F(SinkTest, MemoryWordsAreMarkedByMatchKindAndScore) {
    const struct {
        std::optional<std::uint32_t> matchKind;
        std::uint32_t score;
        std::uint32_t expected;
    } cases[] = {
        {3, 72, 65104}, {1, 72, 65001}, {std::nullopt, 72, 65001}, {3, 85, 65103},
        {3, 84, 65104}, {3, 70, 65104}, {3, 69, 65105}, {3, 60, 65105}, {3, 59, 65106},
    };
    std::vector<ScriptSentence> sentences;
    for (const auto& c : cases) {
        ScriptSentence s;
        s.source = {{u"hello"}};
        s.target = {{u"こんにちは"}};
        s.words = {{{0}, {0}, 1500, 9, 5, c.score}, {{0}, {0}, 4999, 9, 5, c.score},
                   {{0}, {0}, 999, 9, 5, c.score}, {{0}, {0}, 5000, 9, 5, c.score}};
        s.matchKind = c.matchKind;
        sentences.push_back(s);
    }
    Script(sentences);
    auto fancy = MakeObject<FancySink>();
    Run(*MakeSink(static_cast<IFancyTranslationSink*>(fancy.Get())));
    ASSERT_EQ(fancy->calls.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto& words = fancy->calls[i].flat.sourceWords;
        ASSERT_EQ(words.size(), 4u);
        EXPECT_EQ(words[0].pos, cases[i].expected);
        EXPECT_EQ(words[1].pos, cases[i].expected);
        EXPECT_EQ(words[2].pos, cases[i].score) << "dictionary 999 is no memory";
        EXPECT_EQ(words[3].pos, cases[i].score) << "dictionary 5000 is no memory";
        // The memory archive is listed at 2.
        EXPECT_EQ(fancy->calls[i].flat.sharedEntries[0].dictId, 2u);
    }
}

TEST_F(SinkTest, EditedSentencesAreOnePiece) {
    auto rules = std::make_shared<UpperX>();
    const struct {
        const char* what;
        std::optional<std::uint32_t> preEditLength;
        bool postEdit;
        std::uint32_t targetPOS;
    } cases[] = {
        {"pre-edited", 40, false, 65001},
        {"post-edited", std::nullopt, true, 65002},
        {"both", 40, true, 65003},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        ScriptSentence s;
        // The pre-edit rules made 9 characters of the caller's 40.
        s.source = {{u"edited up"}};
        s.target = {{u"x"}, {u"\n"}, {u"y"}};
        s.words = {{{0}, {0}, 10001, 1, 2, 3}, {{0}, {2}, 1, 1, 2, 3}};
        s.preEditLength = c.preEditLength;
        Script({s}, c.preEditLength ? std::u16string(40, u'w') : std::u16string(u"edited up"));
        auto fancy = MakeObject<FancySink>();
        auto sink = MakeSink(static_cast<IFancyTranslationSink*>(fancy.Get()));
        if (c.postEdit) sink->SetPostEditRules(rules);
        Run(*sink);
        ASSERT_EQ(fancy->calls.size(), 1u);
        const SinkCall& call = fancy->calls[0];
        const std::u16string expectedText = c.postEdit ? u"X\r\ny" : u"x\r\ny";
        EXPECT_EQ(call.text, expectedText);
        const std::uint32_t consumed = c.preEditLength ? 40 : 9;
        EXPECT_EQ(call.inputTextConsumed, static_cast<INT>(consumed));
        EXPECT_EQ(call.flat.sharedEntries,
                  (std::vector<SharedEntryPair>{{kNoDictionaryId, 0}}));
        EXPECT_EQ(call.flat.sourceWords, (std::vector<AlignedWord>{{0, consumed, 0, 0}}));
        EXPECT_EQ(call.flat.targetWords,
                  (std::vector<AlignedWord>{{0, 4, c.targetPOS, 0}}));
    }
}

TEST_F(SinkTest, AnEditedMemorySentenceKeepsItsMemoryWord) {
    ScriptSentence s;
    s.source = {{u"hello"}};
    s.target = {{u"こんにちは"}};
    s.words = {{{0}, {0}, 1500, 9, 5, 90}};
    s.matchKind = 3;
    s.preEditLength = 5;
    Script({s});
    auto fancy = MakeObject<FancySink>();
    Run(*MakeSink(static_cast<IFancyTranslationSink*>(fancy.Get())));
    ASSERT_EQ(fancy->calls.size(), 1u);
    EXPECT_EQ(fancy->calls[0].flat.sharedEntries, (std::vector<SharedEntryPair>{{2, 0}}));
    EXPECT_EQ(fancy->calls[0].flat.sourceWords, (std::vector<AlignedWord>{{0, 5, 65103, 0}}));
    EXPECT_EQ(fancy->calls[0].flat.targetWords, (std::vector<AlignedWord>{{0, 5, 65001, 0}}));
}

TEST_F(SinkTest, PostEditRunsBetweenMarkupAndWithoutItsContext) {
    ScriptSentence s;
    s.source = {{u"<b>", MarkupTokenType::SGMLStartTag}, {u"ax"}};
    s.target = {{u"x1"}, {u"<b>", MarkupTokenType::SGMLStartTag}, {u"y"}, {u"x2"},
                {u"</b>", MarkupTokenType::SGMLEndTag}};
    Script({s});
    auto rules = std::make_shared<UpperX>();
    auto plain = MakeObject<PlainSink>();
    auto sink = MakeSink(static_cast<ITranslationSink*>(plain.Get()));
    sink->SetPostEditRules(rules);
    Run(*sink);
    ASSERT_EQ(plain->calls.size(), 1u);
    EXPECT_EQ(plain->calls[0].text, u"X1<b>yX2</b>");
    EXPECT_EQ(rules->asked, (std::vector<std::pair<std::u16string, std::u16string>>{
                                {u"ax", u"x1"}, {u"ax", u"yx2"}}));
}

TEST_F(SinkTest, MarkupChainsExpandNoTranslateAndRestoreReferences) {
    // Source "a &amp; b" read as the tokens "a ", "&" (a reference written
    // "&amp;") and " book"; target "<NoTranslate> 本" where the no-translate
    // token stands for "[a]".
    ScriptSentence s;
    s.source = {{u"a "}, {u"&"}, {u" book"}};
    s.target = {{u"", TokenType::NoTranslate}, {u" 本"}};
    s.words = {{{2}, {1}, 1, 2, 3, 4}};
    s.readLength = 12;
    Script({s}, u"a &amp; book");
    // The reference's tokens and the no-translate tokens.
    CompoundTokenDatabase references, noTranslate;
    references.Add(sourceIdsOf[0][1], {NewToken({u"&amp;"})});
    noTranslate.Add(targetIdsOf[0][0], {NewToken({u"["}), NewToken({u"a"}), NewToken({u"]"})});

    auto fancy = MakeObject<FancySink>();
    auto sink = MakeSink(static_cast<IFancyTranslationSink*>(fancy.Get()));
    sink->SetReferenceTokens(&references);
    sink->SetNoTranslateTokens(&noTranslate);
    Run(*sink);
    ASSERT_EQ(fancy->calls.size(), 1u);
    const SinkCall& call = fancy->calls[0];
    EXPECT_EQ(call.text, u"[a] 本");
    const SharedWordEntry& word = call.alignment.entries.at(0);
    EXPECT_EQ(Selected(u"a &amp; book", word.sourceSpans), std::vector<std::u16string>{u" book"});
    EXPECT_EQ(Selected(call.text, word.targetSpans), std::vector<std::u16string>{u" 本"});
    EXPECT_EQ(call.inputTextConsumed, 12);
}

TEST_F(SinkTest, ProgressReportsAfterSentences) {
    const struct {
        const char* what;
        FLOAT seconds;
        HRESULT reportResult;
        std::vector<INT> expected;
    } cases[] = {
        {"after every sentence", 0.0f, S_OK, {7, 14, 21}},
        {"negative: none", -1.0f, S_OK, {}},
        {"a failing report stops them", 0.0f, E_FAIL, {7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Script({ReadSentence(), ReadSentence(), ReadSentence()});
        auto progress = MakeObject<FakeProgress>();
        progress->seconds = c.seconds;
        progress->reportResult = c.reportResult;
        bool reportedUnderLock = false;
        progress->onReport = [&] { reportedUnderLock |= !OtherThreadCanTakeCoreLock(); };
        auto fancy = MakeObject<FancySink>();
        auto sink = MakeSink(static_cast<IFancyTranslationSink*>(fancy.Get()), progress.Get());
        Run(*sink);
        EXPECT_EQ(progress->reports, c.expected);
        EXPECT_EQ(fancy->calls.size(), 3u) << "every sentence is still written";
        EXPECT_EQ(sink->CharactersDone(), 21);
        EXPECT_FALSE(reportedUnderLock);
    }
}

TEST_F(SinkTest, TheCoreLockIsFreeDuringSinkCalls) {
    for (int kind = 0; kind < 2; ++kind) {
        Restart();
        Script({ReadSentence(), ReadSentence()});
        auto plain = MakeObject<PlainSink>();
        auto fancy = MakeObject<FancySink>();
        std::vector<bool> free;
        testing::SinkRecord& record = kind == 0 ? static_cast<testing::SinkRecord&>(*plain.Get())
                                                : static_cast<testing::SinkRecord&>(*fancy.Get());
        record.onCall = [&] { free.push_back(OtherThreadCanTakeCoreLock()); };
        auto sink = kind == 0 ? MakeSink(static_cast<ITranslationSink*>(plain.Get()))
                              : MakeSink(static_cast<IFancyTranslationSink*>(fancy.Get()));
        Run(*sink);
        EXPECT_EQ(free, (std::vector<bool>{true, true}));
    }
}

TEST_F(SinkTest, FailuresAndCancellation) {
    // A failing write is thrown and ends the run.
    Script({ReadSentence(), ReadSentence()});
    auto fancy = MakeObject<FancySink>();
    fancy->result = E_ACCESSDENIED;
    try {
        MakeSink(static_cast<IFancyTranslationSink*>(fancy.Get()))->Consume();
        ADD_FAILURE() << "no failure";
    } catch (HRESULT hr) {
        EXPECT_EQ(hr, E_ACCESSDENIED);
    }
    EXPECT_EQ(fancy->calls.size(), 1u);

    // Cancel during a write: nothing more is written.
    Restart();
    Script({ReadSentence(), ReadSentence()});
    auto plain = MakeObject<PlainSink>();
    auto sink = MakeSink(static_cast<ITranslationSink*>(plain.Get()));
    plain->onCall = [&] { sink->Cancel(); };
    EXPECT_THROW(sink->Consume(), UserCanceledException);
    EXPECT_EQ(plain->calls.size(), 1u);

    // A UserCancel token ends it too.
    Restart();
    Script({ReadSentence()});
    upstream.tokens.insert(upstream.tokens.begin() + 1,
                           {allocator.NewToken(TokenType::UserCancel), std::nullopt});
    auto other = MakeObject<PlainSink>();
    EXPECT_THROW(MakeSink(static_cast<ITranslationSink*>(other.Get()))->Consume(),
                 UserCanceledException);
    EXPECT_TRUE(other->calls.empty());
}

TEST(MemoryWordPOSTest, ScoreGrades) {
    EXPECT_EQ(MemoryWordPOS(3, 100), 65103u);
    EXPECT_EQ(MemoryWordPOS(3, 0), 65106u);
    EXPECT_EQ(MemoryWordPOS(0, 100), 65001u);
    EXPECT_EQ(MemoryWordPOS(2, 50), 65001u);
}

}  // namespace
}  // namespace pennaro
