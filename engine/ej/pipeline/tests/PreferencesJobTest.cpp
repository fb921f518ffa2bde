// Jobs planned from the caller's preferences: the plain chain over the
// bundled data on the worker, the reports the preferences call for, and the
// engine's own settings.
#include "engine/ej/pipeline/PreferencesJobPlanner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BundledPreferences.h"
#include "FakeTranslationSources.h"
#include "engine/ej/pipeline/SentenceOutcomeObserver.h"
#include "engine/common/markup/MarkupSchemeCache.h"
#include "engine/ej/pipeline/tests/JobTestObjects.h"
#include "engine/ej/service/tests/RegistryFixture.h"
#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"

namespace pennaro::testing {
namespace {

class CountingObserver : public SentenceOutcomeObserver {
public:
    void SentenceDone(const SentenceOutcome&) override { ++sentences; }
    std::atomic<int> sentences{0};
};

class PreferencesJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    }
    void TearDown() override {
        job.Reset();
        CoUninitialize();
    }

    // Starts a job of the settings over `text` (or the source given).
    HRESULT Start(IDispatch* textSource, TranslationJobSettings settings = {}) {
        const HRESULT made = CreateBackgroundTranslation(
            MakePreferencesJobPlanner(std::move(settings)), &job);
        if (FAILED(made)) return made;
        return job->Start(preferences.Dispatch(), textSource, sink.Get(), progress.Get(),
                          errors.Get(), nullptr);
    }
    HRESULT Start(TranslationJobSettings settings = {}) {
        return Start(source.Get(), std::move(settings));
    }
    // Runs a whole job over the text and waits for its Done.
    void Translate(const std::u16string& text) {
        source->Give(text);
        source->End();
        ASSERT_EQ(Start(), S_OK);
        ASSERT_TRUE(progress->WaitForDone());
    }
    // Waits (bounded) until the job's progress reaches `characters`.
    bool WaitForProgress(INT characters) {
        const auto deadline = std::chrono::steady_clock::now() + kJobWaitBound;
        INT done = 0;
        while (job->get_Progress(&done) != S_OK || done < characters) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
        }
        return true;
    }
    static std::u16string Text(const VARIANT& v) {
        return v.vt == VT_BSTR ? std::u16string(BstrView(v.bstrVal)) : std::u16string();
    }

    BundledPreferences preferences;
    ComPtr<IBackgroundTranslation2> job;
    ComPtr<ChunkSource> source = MakeHeld<ChunkSource>();
    ComPtr<TextSink> sink = MakeHeld<TextSink>();
    ComPtr<DoneProgress> progress = MakeHeld<DoneProgress>();
    ComPtr<ErrorLog> errors = MakeHeld<ErrorLog>();
};

TEST_F(PreferencesJobTest, TranslatesTheCallersTextOnTheWorker) {
    Translate(u"I read a book. She reads.");
    const std::vector<std::u16string> writes = sink->Writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_NE(writes[0].find(u"本"), std::u16string::npos);
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{1});
    EXPECT_TRUE(errors->Logged().empty());
    const std::set<DWORD> worker = source->Threads();
    ASSERT_EQ(worker.size(), 1u);
    EXPECT_NE(*worker.begin(), GetCurrentThreadId());
    EXPECT_EQ(sink->Threads(), worker);
}

TEST_F(PreferencesJobTest, ARuleFileThatCannotBeLoadedGivesOneWarningAndTheTranslation) {
    preferences.Put("UsePreEdit", "1");
    preferences.Put("PreEditFile_0", "rules.ped");
    const std::string file = LocalPreferences(preferences.Dispatch(), nullptr, false).GetPreEditFile();
    ASSERT_FALSE(file.empty());
    Translate(u"I read a book.");
    const std::vector<LoggedError> logged = errors->Logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].severity, 1);
    EXPECT_EQ(logged[0].code, 2);
    EXPECT_EQ(Text(logged[0].args[0]), std::u16string(file.begin(), file.end()));
    ASSERT_EQ(sink->Writes().size(), 1u);
    EXPECT_NE(sink->Writes()[0].find(u"本"), std::u16string::npos);
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{1});
}

TEST_F(PreferencesJobTest, PreferencesWithoutASystemDictionaryAreReportedOnce) {
    preferences.Put("Dictionary_0", "");
    Translate(u"I read a book.");
    const std::vector<LoggedError> logged = errors->Logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].severity, 3);
    EXPECT_EQ(logged[0].code, 11);
    EXPECT_TRUE(sink->Writes().empty());
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{0});
}

TEST_F(PreferencesJobTest, CoreTablesThatCannotBeReadAreReported) {
    TranslationJobSettings settings;
    settings.dataFolder = PENNARO_EJ_DATA_DIR "/no-such-folder";
    source->Give(u"I read a book.");
    source->End();
    ASSERT_EQ(Start(settings), S_OK);
    ASSERT_TRUE(progress->WaitForDone());
    const std::vector<LoggedError> logged = errors->Logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].severity, 3);
    EXPECT_EQ(logged[0].code, 35);
    EXPECT_TRUE(sink->Writes().empty());
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{0});
}

// A start context's strings, read by the job: the count, then each string;
// a failing read at `failAt` (or of the count) leaves what was read before.
class PENNARO_MODULE_LOCAL StringsContext
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<StringsContext, IStringArrayTranslationContext> {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<StringsContext, IDispatch, IStringArrayTranslationContext>(),
            InterfaceEntryOf<StringsContext, IStringArrayTranslationContext>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT GetStringCount(UINT* count) override {
        if (failCount) return E_FAIL;
        *count = static_cast<UINT>(strings.size());
        return S_OK;
    }
    HRESULT GetString(UINT index, BSTR* value) override {
        if (index == failAt || index >= strings.size()) return E_FAIL;
        *value = SysAllocStringLen(strings[index].data(), static_cast<UINT>(strings[index].size()));
        return S_OK;
    }
    std::vector<std::u16string> strings;
    UINT failAt = ~0u;
    bool failCount = false;
};

class MarkupJobTest : public PreferencesJobTest {
protected:
    // Runs a markup job over the page with the start context given; the
    // sink's writes run together.
    std::u16string TranslatePage(const std::u16string& page, IDispatch* context = nullptr) {
        auto done = MakeHeld<DoneProgress>();
        auto writes = MakeHeld<TextSink>();
        auto text = MakeObject<FakeCharacterSource>();
        text->chunks = {page};
        ComPtr<IBackgroundTranslation2> markupJob;
        EXPECT_EQ(CreateBackgroundTranslation(MakePreferencesJobPlanner(), &markupJob), S_OK);
        EXPECT_EQ(markupJob->Start(preferences.Dispatch(), text.Get(), writes.Get(), done.Get(),
                                   errors.Get(), context),
                  S_OK);
        EXPECT_TRUE(done->WaitForDone());
        EXPECT_EQ(done->DoneCalls(), std::vector<LONG>{1});
        std::u16string out;
        for (const std::u16string& write : writes->Writes()) out += write;
        return out;
    }
};

TEST_F(MarkupJobTest, HTMLAloneTranslatesThePageAndKeepsItsMarkup) {
    preferences.Put("HTML", "1");
    const std::u16string out = TranslatePage(u"<P>I read a <B>book</B>.</P>\n");
    EXPECT_TRUE(errors->Logged().empty());
    EXPECT_EQ(out.substr(0, 3), u"<P>");
    const std::size_t open = out.find(u"<B>"), close = out.find(u"</B>");
    ASSERT_NE(close, std::u16string::npos);
    EXPECT_LT(open, out.find(u"本"));
    EXPECT_LT(out.find(u"本"), close);
    EXPECT_EQ(out.substr(out.size() - 5), u"</P>\n");
}

TEST_F(MarkupJobTest, StartContextStringsOpenTheFirstSentence) {
    preferences.Put("HTML", "1");
    const std::u16string page = u"I read a book.</B> She reads.";
    const auto closesAfterTheFirstSentence = [](const std::u16string& out) {
        const std::size_t close = out.find(u"</B>");
        return close != std::u16string::npos && out.find(u"本") < close &&
               out.find(u"<B>") == std::u16string::npos;
    };
    auto context = MakeObject<StringsContext>();
    context->strings = {u"<HTML>", u"<BODY>", u"<B>"};
    EXPECT_TRUE(closesAfterTheFirstSentence(TranslatePage(page, context.Get())));

    // A failure while reading keeps the strings read so far: "<B>" is lost,
    // the page translates without it.
    auto failing = MakeObject<StringsContext>();
    failing->strings = {u"<HTML>", u"<BODY>", u"<B>"};
    failing->failAt = 2;
    const std::u16string cut = TranslatePage(page, failing.Get());
    EXPECT_EQ(cut.find(u"</B>"), std::u16string::npos) << std::string(cut.begin(), cut.end());
    EXPECT_NE(cut.find(u"本"), std::u16string::npos);
    failing->failAt = 0;
    failing->failCount = true;
    EXPECT_NE(TranslatePage(page, failing.Get()).find(u"本"), std::u16string::npos);

    // A context without the string array is ignored.
    auto other = MakeObject<FakeCharacterSource>();
    const std::u16string ignored = TranslatePage(page, other.Get());
    EXPECT_EQ(ignored.find(u"</B>"), std::u16string::npos);
    EXPECT_NE(ignored.find(u"本"), std::u16string::npos);
    EXPECT_TRUE(errors->Logged().empty());
}

TEST_F(MarkupJobTest, SGMLReadsTheSchemeTheCatalogNamesForTheDocumentType) {
    const std::string scheme = ::testing::TempDir() + "/note.sgm";
    {
        std::ofstream file(scheme);
        file << "<QUILLONSGML VERSION=0.0>\n<TAG NAME=\"NOTE\" BREAKING>\n"
                "<TAG NAME=\"KEEP\" BREAKING DONTTRANSLATE>\n";
    }
    SetRegistryString(HKEY_CURRENT_USER, "Software\\Quillon Corp.\\PennaroV6\\SGMLCatalog",
                      "DocTypes0", "-//Acme//DTD Note//EN");
    SetRegistryString(HKEY_CURRENT_USER, "Software\\Quillon Corp.\\PennaroV6\\SGMLCatalog",
                      "FilePath0", scheme);
    preferences.Put("SGML", "1");
    preferences.Put("SGMLPublicDocTypeID", "-//Acme//DTD Note//EN");
    const std::u16string out =
        TranslatePage(u"<NOTE>I read a book.</NOTE><KEEP>I read a book.</KEEP>");
    EXPECT_TRUE(errors->Logged().empty());
    // The scheme's KEEP is not translated; the HTML scheme knows no KEEP.
    EXPECT_NE(out.find(u"<KEEP>I read a book.</KEEP>"), std::u16string::npos)
        << std::string(out.begin(), out.end());
    EXPECT_NE(out.find(u"<NOTE>"), std::u16string::npos);
    EXPECT_NE(out.find(u"本"), std::u16string::npos);

    // A scheme file that is not there is reported (code 27) and the page
    // goes through with empty tables.
    std::remove(scheme.c_str());
    MarkupSchemeCache::Process().Clear();
    const std::u16string without = TranslatePage(u"<NOTE>I read a book.</NOTE>");
    const std::vector<LoggedError> logged = errors->Logged();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back().code, 27);
    EXPECT_NE(without.find(u"<NOTE>"), std::u16string::npos);
}

TEST_F(PreferencesJobTest, TerminateDuringATextKeepsTheSentencesWritten) {
    ASSERT_EQ(Start(), S_OK);
    // The stages look ahead past a chunk's end: the first sentence is
    // written once the second chunk has come. The text never ends, so the
    // job can only end by the stop.
    source->Give(u"I read a book. She reads. ");
    source->Give(u"He writes. ");
    ASSERT_TRUE(sink->WaitForWrites(1));
    LONG running = 0;
    EXPECT_EQ(job->get_Running(&running), S_OK);
    EXPECT_EQ(running, 1);
    // The count moves just after the write returns.
    EXPECT_TRUE(WaitForProgress(14));

    EXPECT_EQ(job->Terminate(), S_OK);
    source->End();
    ASSERT_TRUE(progress->WaitForDone());
    const std::vector<std::u16string> writes = sink->Writes();
    ASSERT_GE(writes.size(), 1u);
    EXPECT_LE(writes.size(), 2u);
    EXPECT_NE(writes[0].find(u"本"), std::u16string::npos);
    const std::vector<LoggedError> logged = errors->Logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].severity, 2);
    EXPECT_EQ(logged[0].code, 7);
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{0});
}

TEST_F(PreferencesJobTest, ASentenceSourceGetsAnEndAfterEverySentenceItReturns) {
    auto sentences = MakeObject<FakeSentenceSource>();
    sentences->sentences = {FakeSentence{u"It rains. It snows.", {}},
                            FakeSentence{u"Birds sing", {}}};
    ASSERT_EQ(Start(sentences.Get()), S_OK);
    ASSERT_TRUE(progress->WaitForDone());
    EXPECT_EQ(sink->Writes().size(), 2u);
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{1});
    EXPECT_TRUE(errors->Logged().empty());
}

// The engine's settings: chunk ends as sentence ends, and the outcome of
// each sentence told to its observer.
TEST_F(PreferencesJobTest, SentencePerChunkAndTheOutcomeObserver) {
    struct Case {
        bool sentencePerChunk;
        std::size_t sentences;
    };
    for (const Case c : {Case{false, 1}, Case{true, 2}}) {
        auto text = MakeObject<FakeCharacterSource>();
        text->chunks = {u"Birds sing", u" they fly"};
        auto written = MakeHeld<TextSink>();
        auto done = MakeHeld<DoneProgress>();
        auto observer = std::make_shared<CountingObserver>();
        TranslationJobSettings settings;
        settings.sentencePerChunk = c.sentencePerChunk;
        settings.outcomeObserver = observer;
        ComPtr<IBackgroundTranslation2> lineJob;
        ASSERT_EQ(CreateBackgroundTranslation(MakePreferencesJobPlanner(settings), &lineJob), S_OK);
        ASSERT_EQ(lineJob->Start(preferences.Dispatch(), text.Get(), written.Get(), done.Get(),
                                 errors.Get(), nullptr),
                  S_OK);
        ASSERT_TRUE(done->WaitForDone());
        EXPECT_EQ(written->Writes().size(), c.sentences) << c.sentencePerChunk;
        EXPECT_EQ(observer->sentences, static_cast<int>(c.sentences)) << c.sentencePerChunk;
        EXPECT_EQ(done->DoneCalls(), std::vector<LONG>{1});
    }
    EXPECT_TRUE(errors->Logged().empty());
}

// With chunk ends as sentence ends, each chunk's last sentence reaches the
// sink while the source still waits for the next chunk: someone typing line
// by line sees each line's translation before typing the next.
TEST_F(PreferencesJobTest, InLineModeAChunksLastSentenceIsWrittenBeforeTheNextChunkComes) {
    TranslationJobSettings settings;
    settings.sentencePerChunk = true;
    ASSERT_EQ(Start(settings), S_OK);
    const struct {
        std::u16string chunk;
        std::size_t writes;  // all the writes there are once the chunk is read
    } rows[] = {
        {u"I read a book.", 1},
        {u"\nShe said \"I read a book.\"", 2},
        {u"\nBest regards", 3},
        {u"\nIt rains. It snows.", 5},
        {u"\n\nHe read a book", 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.chunk.begin(), row.chunk.end()));
        source->Give(row.chunk);
        // The source blocks until the next Give: the writes cannot wait for it.
        ASSERT_TRUE(sink->WaitForWrites(row.writes));
        EXPECT_EQ(sink->Writes().size(), row.writes);
    }
    source->End();
    ASSERT_TRUE(progress->WaitForDone());
    EXPECT_FALSE(source->starved);
    const std::vector<std::u16string> writes = sink->Writes();
    ASSERT_EQ(writes.size(), 6u);
    EXPECT_NE(writes[0].find(u"本"), std::u16string::npos);
    EXPECT_EQ(writes[1].front(), u'\n');
    EXPECT_EQ(writes[5].substr(0, 2), u"\n\n");
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{1});
    EXPECT_TRUE(errors->Logged().empty());
}

}  // namespace
}  // namespace pennaro::testing
