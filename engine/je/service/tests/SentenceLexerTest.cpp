#include <gtest/gtest.h>

#include "engine/je/service/SentenceLexer.h"
#include "engine/je/service/tests/CallerObjects.h"
#include "engine/je/service/tests/JeServiceFixture.h"
#include "engine/je/wrapper/tests/WrapperFixture.h"

namespace pennaro::je::testing {
namespace {

class SentenceLexerTest : public WrapperTest {
  protected:
    void SetUp() override {
        WrapperTest::SetUp();
        preferences_ = MakePreferences(DefaultPreferenceValues());
    }

    // Every sentence the lexer reads from a source of the chunks.
    std::vector<std::u16string> SentencesOf(const std::vector<std::u16string>& chunks) {
        const auto source = MakeCallerObject<ChunkSource>();
        source->chunks = chunks;
        SentenceLexer lexer(preferences_.Get(), nullptr);
        auto stream = lexer.OpenSourceStream(static_cast<ITranslationSource*>(source.Get()), 0);
        std::vector<std::u16string> sentences;
        for (;;) {
            try {
                sentences.push_back(lexer.ReadNextSentence(*stream));
            } catch (const SentenceLexer::EOFException&) {
                break;
            }
            maxHeld_ = std::max(maxHeld_, stream->HeldCharacters());
            if (sentences.size() > 100) {
                ADD_FAILURE() << "the source never ends";
                break;
            }
        }
        return sentences;
    }

    ComPtr<IDispatch> preferences_;
    std::size_t maxHeld_ = 0;
};

using Texts = std::vector<std::u16string>;

std::u16string Repeated(char16_t c, std::size_t count) { return std::u16string(count, c); }

TEST_F(SentenceLexerTest, RunsEndAtTheLookAheadAtAParagraphBreakOrAtTheEnd) {
    const struct {
        const char* what;
        std::u16string text;
        Texts sentences;
    } cases[] = {
        {"nothing", u"", {}},
        {"one run", u"猫です。", {u"猫です。"}},
        {"longer than the look-ahead", Repeated(u'あ', 5000), {Repeated(u'あ', 4096), Repeated(u'あ', 904)}},
        {"a paragraph break ends the run", u"猫です。\r\n\r\n犬です。", {u"猫です。\r\n\r\n", u"犬です。"}},
        {"a single line break does not", u"猫です。\r\n犬です。", {u"猫です。\r\n犬です。"}},
        {"CR CR LF CR LF is no break", u"猫\r\r\n\r\n犬", {u"猫\r\r\n\r\n犬"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // However the source cuts its text, the sentences are the same.
        for (std::size_t size : {std::size_t{1}, std::size_t{3}, std::size_t{5000}}) {
            SCOPED_TRACE(size);
            EXPECT_EQ(SentencesOf(ChunksOf(c.text, size)), c.sentences);
        }
    }
    // The library was never given more than a run.
    for (const std::string& call : CallsStartingWith(Log(), "mt_set_src")) {
        EXPECT_LE(call.size(), std::string("mt_set_src(1, \"\")").size() + 2 * 4096);
    }
}

TEST_F(SentenceLexerTest, TheNextSentenceStartsJustAfterTheLibrarysFirst) {
    // The library's first sentence is ten characters, whatever the run.
    Script("first-sentence\tああああああああああ\n");
    const std::u16string text = Repeated(u'あ', 35);
    EXPECT_EQ(SentencesOf(ChunksOf(text, 7)),
              (Texts{Repeated(u'あ', 10), Repeated(u'あ', 10), Repeated(u'あ', 10), Repeated(u'あ', 5)}));
}

TEST_F(SentenceLexerTest, OldTextIsDiscardedAndOffsetsStayRight) {
    std::string thousand;
    for (int i = 0; i < 1000; ++i) thousand += "あ";
    Script("first-sentence\t" + thousand + "\n");
    const Texts sentences = SentencesOf(ChunksOf(Repeated(u'あ', 10000), 700));
    EXPECT_EQ(sentences, Texts(10, Repeated(u'あ', 1000)));
    // What is held stays below the kept text, the look-ahead and a chunk.
    EXPECT_LE(maxHeld_, 4000u + 4096u + 700u);
}

TEST_F(SentenceLexerTest, StreamPositionsAcrossTheDiscard) {
    SentenceLexer::InputCharStreamFromString stream(Repeated(u'x', 6000));
    for (int i = 0; i < 4500; ++i) ASSERT_EQ(stream.GetChar(), u'x');
    stream.MarkStart();
    EXPECT_EQ(stream.HeldCharacters(), 4000u);
    EXPECT_EQ(stream.MarkOffset(), 2500u);
    EXPECT_EQ(stream.ReadOffset(), 2500u);
    stream.SeekFromMark(100);
    EXPECT_EQ(stream.ReadOffset(), 2600u);
    // 4000 before the read position are kept.
    for (int i = 0; i < 1400; ++i) ASSERT_EQ(stream.GetChar(), u'x');
    stream.MarkStart();
    EXPECT_EQ(stream.HeldCharacters(), 4000u);
    EXPECT_EQ(stream.GetChar(), 0);
}

TEST_F(SentenceLexerTest, ASourceOfSentencesIsReadASentenceAtATime) {
    const auto source = MakeCallerObject<SentenceSource>();
    source->sentences = {u"猫です。", u"犬です。"};
    SentenceLexer lexer(preferences_.Get(), nullptr);
    auto stream = lexer.OpenSourceStream(static_cast<IPOSSettingTranslationSource*>(source.Get()), 0);
    EXPECT_EQ(lexer.ReadNextSentence(*stream), u"猫です。犬です。");
    EXPECT_THROW(lexer.ReadNextSentence(*stream), SentenceLexer::EOFException);
    EXPECT_EQ(source->characterReads, 0);
    EXPECT_EQ(lexer.CharactersConsumed(), 8u);
}

TEST_F(SentenceLexerTest, FailuresOfTheSource) {
    SentenceLexer lexer(preferences_.Get(), nullptr);
    EXPECT_THROW(lexer.OpenSourceStream(nullptr, 0), long);
    const auto failing = MakeCallerObject<ChunkSource>();
    failing->failure = E_ACCESSDENIED;
    auto stream = lexer.OpenSourceStream(static_cast<ITranslationSource*>(failing.Get()), 0);
    try {
        lexer.ReadNextSentence(*stream);
        ADD_FAILURE() << "no failure";
    } catch (long hr) {
        EXPECT_EQ(hr, E_ACCESSDENIED);
    }
    const auto neither = MakeCallerObject<NoSink>();
    stream = lexer.OpenSourceStream(static_cast<IDispatch*>(static_cast<ITranslationContext*>(neither.Get())), 0);
    try {
        lexer.ReadNextSentence(*stream);
        ADD_FAILURE() << "no failure";
    } catch (long hr) {
        EXPECT_EQ(hr, E_NOINTERFACE);
    }
}

TEST_F(SentenceLexerTest, OpeningSkipsTheCharactersAsked) {
    const auto source = MakeCallerObject<ChunkSource>();
    source->chunks = {u"猫です。", u"犬です。"};
    SentenceLexer lexer(preferences_.Get(), nullptr);
    auto stream = lexer.OpenSourceStream(static_cast<ITranslationSource*>(source.Get()), 4);
    EXPECT_EQ(lexer.ReadNextSentence(*stream), u"犬です。");
}

}  // namespace
}  // namespace pennaro::je::testing
