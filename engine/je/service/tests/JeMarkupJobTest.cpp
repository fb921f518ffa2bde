/*
 * Runs Japanese pages with HTML tags through the translation job and through the sentence lexer,
 * against a scripted translation library whose answers are set by Script and whose calls are read
 * back from Log. A job pulls its page from a chunk source, writes to a sink and signals a progress
 * object, and the tests look at the results after that signal. The fixture's preferences have HTML
 * switched on, which the job and lexer tests depend on. The last tests leave the job aside: they
 * check the string source's read sizes, and feed the lexer hand-made tokens to see where it cuts a
 * sentence and what it hands back.
 */
#include <gtest/gtest.h>

#include "engine/common/PipelineStages.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "engine/je/service/BackgroundTranslation.h"
#include "engine/je/service/DivedezChainHelpers.h"
#include "engine/je/service/SentenceLexer.h"
#include "engine/je/service/SrcHelperString.h"
#include "engine/je/service/tests/CallerObjects.h"
#include "engine/je/wrapper/tests/WrapperFixture.h"
#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"

namespace pennaro::je::testing {
namespace {

using pennaro::testing::RecordingErrorSink;

// The library's reading of the page's one paragraph, word by word.
constexpr char kStudentAndTeacher[] =
    "sentence\t私は学生です。彼は先生です。\tI am a student. He is a teacher.\n"
    "source-word\t1\t私は学生です。\t7\t名\n"
    "source-word\t2\t彼\t8\t名\n"
    "source-word\t3\tは先生です。\t9\t名\n"
    "target-word\t1\tI am a student. \t(c1)\t1\t2\n"
    "target-word\t2\tHe \t(c1)\t1\t2\n"
    "target-word\t3\tis a teacher.\t(c1)\t1\t2\n"
    "tag\tc1\tgeneral\n"
    "sentence\t\t\n";

// The two int results are those of the latest RunJob; they stay -1 in a test that runs no job, so
// a value never set can't pass for a 0 or a 1.
class JeMarkupJobTest : public WrapperTest {
  protected:
    void SetUp() override {
        // S_OK is demanded, not just success: S_FALSE would mean that COM was already initialized
        // on this thread, such as by a test that left it open.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        WrapperTest::SetUp();
        auto values = DefaultPreferenceValues();
        values[u"HTML"] = u"1";
        preferences_ = MakePreferences(values);
        errors_ = pennaro::testing::MakeObject<RecordingErrorSink>();
    }
    void TearDown() override {
        // The COM pointers are let go before CoUninitialize, since releasing an interface after
        // COM has shut down on the thread is not allowed.
        preferences_.Reset();
        errors_.Reset();
        WrapperTest::TearDown();
        CoUninitialize();
    }

    // Runs a job over the page; the sink's text.
    std::u16string RunJob(const std::u16string& page, const std::function<void(IBackgroundTranslation2*)>& onWrite = {}) {
        const auto source = MakeCallerObject<ChunkSource>();
        source->chunks = ChunksOf(page, 5);
        const auto sink = MakeCallerObject<PlainSink>();
        const auto progress = MakeCallerObject<RecordingProgress>();
        ComPtr<IBackgroundTranslation2> job;
        EXPECT_EQ(CreateBackgroundTranslation(&job), S_OK);
        // Set before Start so that the first write already finds it. The lambda refers to this
        // call's locals, so it is valid only until RunJob returns; the wait below keeps them alive
        // while the job runs.
        if (onWrite) sink->onWrite = [&] { onWrite(job.Get()); };
        EXPECT_EQ(job->Start(preferences_.Get(), AsDispatch(source.Get()), AsDispatch(sink.Get()),
                             AsDispatch(progress.Get()), AsDispatch(errors_.Get()), nullptr),
                  S_OK);
        // Start returns while the job may still be running, so the done value, the progress and
        // the sink's text are read only after this wait.
        EXPECT_TRUE(progress->WaitForDone());
        doneValue_ = progress->DoneValue();
        INT consumed = -1;
        EXPECT_EQ(job->get_Progress(&consumed), S_OK);
        progressRead_ = consumed;
        return sink->Text();
    }

    ComPtr<IDispatch> preferences_;
    ComPtr<RecordingErrorSink> errors_;
    int doneValue_ = -1;
    int progressRead_ = -1;
};

TEST_F(JeMarkupJobTest, AnHTMLJobGivesTheMarkupWithTheEnglishInPlace) {
    Script(kStudentAndTeacher);
    // The tags split the text into the same three runs as the script's source words, so "He "
    // lands inside the b element. The blank after "teacher." in the expected page is not in the
    // script's text.
    const std::u16string out = RunJob(u"<p>私は学生です。<b>彼</b>は先生です。</p>");
    EXPECT_EQ(out, u"<p>I am a student. <b>He </b>is a teacher. </p>");
    EXPECT_EQ(doneValue_, 1);
    EXPECT_EQ(progressRead_, 0);
    EXPECT_TRUE(errors_->logged.empty());
    // No tag text reached the library: neither its segmentation nor its translation.
    const std::string log = Log();
    EXPECT_EQ(log.find('<'), std::string::npos) << log;
    // Shows that the library was really called; with an empty log the check for tags would pass
    // without proving anything.
    EXPECT_FALSE(CallsStartingWith(log, "mt_set_src").empty());
}

TEST_F(JeMarkupJobTest, TerminateStopsAMarkupJobAtItsNextReadAsACancel) {
    Script(kStudentAndTeacher);
    std::u16string page;
    // Twenty paragraphs of 10 characters make a page of 200, so output shorter than that shows the
    // job stopped before the end.
    for (int i = 0; i < 20; ++i) page += u"<p>abc</p>";
    const std::u16string out = RunJob(page, [](IBackgroundTranslation2* job) { job->Terminate(); });
    EXPECT_LT(out.size(), page.size());
    ASSERT_EQ(errors_->logged.size(), 1u);
    EXPECT_EQ(errors_->logged[0].severity, 2);
    EXPECT_EQ(errors_->logged[0].code, 7);
}

TEST_F(JeMarkupJobTest, TheSchemeAndBaseAddressComeFromThePreferences) {
    // Each check builds new preferences from the edited map. The base address counts only while
    // HTML is on: it is set from the start, yet reads as empty until HTML becomes 1.
    auto values = DefaultPreferenceValues();
    values[u"HTMLBaseURL"] = u"http://example.test/";
    EXPECT_EQ(BaseURLOf(MakePreferences(values).Get()), u"");
    EXPECT_EQ(MarkupSchemeNameOf(MakePreferences(values).Get()), "");  // no catalog entry
    values[u"HTML"] = u"1";
    EXPECT_EQ(BaseURLOf(MakePreferences(values).Get()), u"http://example.test/");
    EXPECT_EQ(MarkupSchemeNameOf(MakePreferences(values).Get()), "builtin://HTMLMarkup");
    values[u"HTMLBaseURL"] = u"";
    EXPECT_EQ(BaseURLOf(MakePreferences(values).Get()), u"");
}

TEST_F(JeMarkupJobTest, TheLexerReadsMarkupSentenceBySentenceWithTheirTags) {
    const std::u16string page = u"<p>猫です。</p><p>犬&amp;鳥です。</p>\n";
    const auto source = MakeCallerObject<ChunkSource>();
    source->chunks = ChunksOf(page, 3);
    SentenceLexer lexer(preferences_.Get(), nullptr);
    const auto stream = lexer.OpenSourceStream(AsDispatch(source.Get()), 0);
    std::vector<std::u16string> sentences;
    try {
        // The end arrives as an exception, which leaves the loop before anything is added for that
        // read. Ten reads without it count as a failure, so a lexer that never ends can't hang the
        // test.
        for (int i = 0; i < 10; ++i) sentences.push_back(lexer.ReadNextSentence(*stream));
        ADD_FAILURE() << "no end";
    } catch (const SentenceLexer::EOFException&) {
    }
    ASSERT_GE(sentences.size(), 2u);
    EXPECT_EQ(sentences[0], u"<p>猫です。");
    std::u16string joined;
    for (const std::u16string& sentence : sentences) joined += sentence;
    // Joined, the pieces must give back the page exactly, with &amp; still as written and the
    // closing tags and last line break kept.
    EXPECT_EQ(joined, page);
    EXPECT_EQ(Log().find('<'), std::string::npos) << "tags reached the library";
}

TEST(SrcHelperString, HandsOutTheTextInReadsOfAtMost64000Characters) {
    std::u16string text(150000, u'a');
    // Marks the first character of the second read, so a read that repeats or skips text shows up
    // in the comparison.
    text[64000] = u'b';
    const ComPtr<ITranslationSource> source = MakeStringSource(text);
    std::vector<std::size_t> sizes;
    std::u16string all;
    for (int i = 0; i < 5; ++i) {
        Bstr read;
        ASSERT_EQ(source->ReadCharacters(&read), S_OK);
        sizes.push_back(BstrView(read.Get()).size());
        all += BstrView(read.Get());
    }
    // 150000 = 64000 + 64000 + 22000; after that, reads still succeed and give an empty string
    // each time.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{64000, 64000, 22000, 0, 0}));
    EXPECT_EQ(all, text);
    EXPECT_EQ(source->ReadCharacters(nullptr), STG_E_INVALIDPOINTER);
}

// Hands out the given tokens, then EOF for good.
class TokenList : public Producer {
  public:
    // The allocator is kept by reference and must outlive the list.
    TokenList(TokenIdAllocator& ids, TokenTextTable& texts) : ids_(ids) {
        SetTokenIdAllocator(&ids);
        SetTokenTextTable(&texts);
    }
    TokenId Add(unsigned type, std::u16string_view text = {}) {
        const TokenId id = ids_.NewToken(type);
        if (!text.empty()) TextTable()->Put(id, text);
        tokens_.push_back(id);
        return id;
    }
    TokenId& Produce(TokenId& out) override {
        if (next_ < tokens_.size()) return out = tokens_[next_++];
        // Each call past the end makes a new Eof token, so its id can't be known beforehand and
        // tests compare its type.
        return out = ids_.NewToken(TokenType::Eof);
    }

  private:
    TokenIdAllocator& ids_;
    std::vector<TokenId> tokens_;
    std::size_t next_ = 0;
};

TEST_F(JeMarkupJobTest, TheNextSentenceOfTokensEndsWhereTheLibrarySays) {
    Script("first-sentence\t猫です。\n");
    TokenIdAllocator ids;
    TokenTextTable texts;
    TokenList tokens(ids, texts);
    tokens.Add(TokenType::EndOfSentence);  // dropped: nothing came before it
    const TokenId tag = tokens.Add(70, u"<b>");
    std::vector<TokenId> expected{tag};
    // One token per character lets the cut fall exactly after the four characters the script
    // names; the tag before them stays with the sentence.
    for (char16_t c : std::u16string(u"猫です。")) expected.push_back(tokens.Add(TokenType::Word, std::u16string(1, c)));
    const TokenId rest = tokens.Add(TokenType::Word, u"犬");
    const TokenId end = tokens.Add(TokenType::EndOfSentence);
    SentenceLexer lexer(preferences_.Get(), nullptr);
    std::vector<TokenId> pending;
    EXPECT_EQ(lexer.NextSentenceTokens(tokens, pending), expected);
    // Tokens read beyond the cut come back here; the producer won't give them a second time, so
    // dropping them would lose text.
    EXPECT_EQ(pending, (std::vector<TokenId>{rest, end}));
    // The library sees only the text, never the tag.
    EXPECT_EQ(Log().find('<'), std::string::npos);
    // White space alone comes back whole with its end.
    TokenList blanks(ids, texts);
    const TokenId blank = blanks.Add(TokenType::Word, u" ");
    blanks.Add(TokenType::EndOfSentence);  // dropped: no text came before it
    std::vector<TokenId> none;
    const std::vector<TokenId> got = lexer.NextSentenceTokens(blanks, none);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], blank);
    EXPECT_EQ(TokenTypeOf(got[1]), TokenType::Eof);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace pennaro::je::testing
