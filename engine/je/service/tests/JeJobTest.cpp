#include <gtest/gtest.h>

#include <thread>

#include "engine/common/tests/ReportingTestObjects.h"
#include "engine/je/service/BackgroundTranslation.h"
#include "engine/je/service/PiggyTranslateHelpers.h"
#include "engine/je/service/tests/CallerObjects.h"
#include "engine/je/service/tests/JeServiceFixture.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/tests/WrapperFixture.h"
#include "platform/com/Activation.h"
#include "platform/sync/TickCount.h"

namespace pennaro::je::testing {
namespace {

using pennaro::testing::RecordingErrorSink;
using Texts = std::vector<std::u16string>;

// Two sentences the library cuts and translates.
// (The fake hands out every canned result to one translation until it meets
// one with an empty source, which ends that sentence's results.)
constexpr char kTwoSentences[] =
    "first-sentence\t猫です。\n"
    "sentence\t猫です。\tIt is a cat.\nsentence\t\t\n"
    "sentence\t猫です。\tIt is a cat \nsentence\t\t\n"
    "sentence\t猫です。\t\nsentence\t\t\n";

class JeJobTest : public WrapperTest {
  protected:
    void SetUp() override {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        WrapperTest::SetUp();
        preferences_ = MakePreferences(DefaultPreferenceValues());
        errors_ = pennaro::testing::MakeObject<RecordingErrorSink>();
    }
    void TearDown() override {
        preferences_.Reset();
        errors_.Reset();
        WrapperTest::TearDown();
        CoUninitialize();
    }

    ComPtr<CComObjectNoLock<ChunkSource>> Source(const Texts& chunks) {
        auto source = MakeCallerObject<ChunkSource>();
        source->chunks = chunks;
        return source;
    }

    ComPtr<IBackgroundTranslation2> NewJob() {
        ComPtr<IBackgroundTranslation2> job;
        EXPECT_EQ(CreateBackgroundTranslation(&job), S_OK);
        return job;
    }

    HRESULT Start(IBackgroundTranslation2* job, IDispatch* source, IDispatch* sink, IDispatch* progress) {
        return job->Start(preferences_.Get(), source, sink, progress, AsDispatch(errors_.Get()), nullptr);
    }

    ComPtr<IDispatch> preferences_;
    ComPtr<RecordingErrorSink> errors_;
};

// A helper whose deliveries are recorded.
class RecordingHelper : public SimplePiggyTranslateHelperWithProgress {
  public:
    using SimplePiggyTranslateHelperWithProgress::SimplePiggyTranslateHelperWithProgress;
    Texts delivered;

  protected:
    void DeliverSentence(const std::vector<SharedWordEntry>& alignment, std::size_t sourceLength,
                         std::u16string_view translation) override {
        SimplePiggyTranslateHelperWithProgress::DeliverSentence(alignment, sourceLength, translation);
        delivered.emplace_back(translation);
    }
};

TEST_F(JeJobTest, ATranslationEndsInOneBlankUnlessItEndsInWhiteSpaceOrIsEmpty) {
    Script(kTwoSentences);
    const auto source = Source({u"猫です。猫です。猫です。"});
    RecordingHelper helper(AsDispatch(source.Get()), nullptr, preferences_.Get(), nullptr);
    while (helper.TranslateNextSentence()) {
    }
    EXPECT_EQ(helper.delivered, (Texts{u"It is a cat. ", u"It is a cat ", u""}));
    EXPECT_EQ(helper.SourcePosition(), 12u);
}

TEST_F(JeJobTest, ProgressReportsByTheProgressObjectsFrequency) {
    struct ManualClock : TickClock {
        std::uint64_t now = 0xFFFFFF00u;  // just before the counter wraps
        std::uint64_t Milliseconds() const override { return now; }
    } clock;
    const ScopedTickClock useClock(clock);
    const struct {
        const char* what;
        FLOAT frequency;
        HRESULT failure;
        std::uint32_t period;
        std::uint64_t step;  // ms between sentences
        std::size_t reports;
    } cases[] = {
        {"never", -1.0f, S_OK, SimplePiggyTranslateHelperWithProgress::kNoProgressPeriod, 1000000, 0},
        {"unreadable", 1.0f, E_FAIL, SimplePiggyTranslateHelperWithProgress::kNoProgressPeriod, 1000000, 0},
        {"every sentence", 0.0f, S_OK, 0, 0, 3},
        {"each second", 1.0f, S_OK, 1000, 600, 1},  // at 1200 ms, across the wrap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake_.reset();
        Script(kTwoSentences);
        const auto progress = MakeCallerObject<RecordingProgress>();
        progress->frequency = c.frequency;
        progress->frequencyFailure = c.failure;
        const auto source = Source({u"猫です。猫です。猫です。"});
        RecordingHelper helper(AsDispatch(source.Get()), AsDispatch(progress.Get()), preferences_.Get(), nullptr);
        EXPECT_EQ(helper.ReportPeriod(), c.period);
        while (helper.TranslateNextSentence()) clock.now += c.step;
        EXPECT_EQ(progress->Reports().size(), c.reports);
        if (c.reports == 3) {
            EXPECT_EQ(progress->Reports(), (std::vector<int>{4, 8, 12}));
        }
    }
}

TEST_F(JeJobTest, TheSinksInterfacesDecideTheWrite) {
    Script("first-sentence\t猫です。\nsentence\t猫です。\tIt is a cat.\nsentence\t\t\n");
    const auto fancy = MakeCallerObject<FancySink>();
    {
        const auto source = Source({u"猫です。"});
        SimplePiggyTranslateHelperWithProgressAndNormalSink helper(
            AsDispatch(source.Get()), AsDispatch(fancy.Get()), nullptr, preferences_.Get(), nullptr);
        EXPECT_TRUE(helper.TranslateNextSentence());
    }
    ASSERT_EQ(fancy->Sentences().size(), 1u);
    EXPECT_EQ(fancy->Sentences()[0].text, u"It is a cat. ");
    EXPECT_EQ(fancy->Sentences()[0].consumed, 4);
    EXPECT_EQ(fancy->PlainWrites(), 0) << "a sink with both interfaces gets only WriteSentence";

    const auto neither = MakeCallerObject<NoSink>();
    const auto source = Source({u"猫です。"});
    SimplePiggyTranslateHelperWithProgressAndNormalSink helper(
        AsDispatch(source.Get()), static_cast<ITranslationContext*>(neither.Get()), nullptr, preferences_.Get(),
        nullptr);
    try {
        helper.TranslateNextSentence();
        ADD_FAILURE() << "written";
    } catch (long hr) {
        EXPECT_EQ(hr, E_NOINTERFACE);
    }
    EXPECT_THROW(SimplePiggyTranslateHelperWithProgressAndNormalSink(AsDispatch(source.Get()), nullptr, nullptr,
                                                                      preferences_.Get(), nullptr),
                 long);
}

TEST_F(JeJobTest, EMailQuotingIsBlankedUnlessSwitchedOff) {
    for (const char16_t* value : {u"", u"1", u"0"}) {
        fake_.reset();
        auto values = DefaultPreferenceValues();
        values[u"HandleInputEMailPrefixes"] = value;
        const ComPtr<IDispatch> preferences = MakePreferences(values);
        const auto source = Source({u"> 猫です。"});
        RecordingHelper helper(AsDispatch(source.Get()), nullptr, preferences.Get(), nullptr);
        EXPECT_TRUE(helper.TranslateNextSentence());
        const std::string sent = CallsStartingWith(Log(), "mt_set_src").back();
        const bool blanked = std::u16string_view(value) != u"0";
        EXPECT_EQ(sent.find('>') == std::string::npos, blanked) << sent;
    }
}

TEST_F(JeJobTest, NullArgumentsAreRefusedBeforeAnyWorker) {
    const auto source = Source({u"猫です。"});
    const auto sink = MakeCallerObject<PlainSink>();
    const ComPtr<IBackgroundTranslation2> job = NewJob();
    INT progress = 0;
    LONG running = 1;
    ASSERT_EQ(job->get_Progress(&progress), S_OK);
    EXPECT_EQ(progress, -1);
    ASSERT_EQ(job->get_Running(&running), S_OK);
    EXPECT_EQ(running, 0);
    EXPECT_EQ(job->Terminate(), S_OK);
    EXPECT_EQ(job->Start(nullptr, AsDispatch(source.Get()), AsDispatch(sink.Get()), nullptr, nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(Start(job.Get(), nullptr, AsDispatch(sink.Get()), nullptr), E_INVALIDARG);
    EXPECT_EQ(Start(job.Get(), AsDispatch(source.Get()), nullptr, nullptr), E_INVALIDARG);
    ASSERT_EQ(job->get_Running(&running), S_OK);
    EXPECT_EQ(running, 0);
    EXPECT_EQ(source->reads, 0);
    EXPECT_TRUE(errors_->logged.empty());
}

TEST_F(JeJobTest, AJobTranslatesEverySentenceThenReportsDone) {
    Script(kTwoSentences);
    const auto source = Source({u"猫です。猫", u"です。"});
    const auto sink = MakeCallerObject<PlainSink>();
    const auto progress = MakeCallerObject<RecordingProgress>();
    const ComPtr<IBackgroundTranslation2> job = NewJob();
    ASSERT_EQ(Start(job.Get(), AsDispatch(source.Get()), AsDispatch(sink.Get()), AsDispatch(progress.Get())), S_OK);
    ASSERT_TRUE(progress->WaitForDone());
    EXPECT_EQ(progress->DoneValue(), 1);
    EXPECT_EQ(sink->Text(), u"It is a cat. It is a cat ");
    INT consumed = 0;
    ASSERT_EQ(job->get_Progress(&consumed), S_OK);
    EXPECT_EQ(consumed, 8);
    IDispatch* context = reinterpret_cast<IDispatch*>(1);
    ASSERT_EQ(job->get_TranslationContextResult(&context), S_OK);
    EXPECT_EQ(context, nullptr);
    EXPECT_TRUE(errors_->logged.empty());
}

TEST_F(JeJobTest, ASourceOfSentencesIsTranslatedSentenceBySentence) {
    Script("sentence\t猫です。\tIt is a cat.\nsentence\t\t\nsentence\t犬です。\tIt is a dog.\nsentence\t\t\n");
    const auto source = MakeCallerObject<SentenceSource>();
    source->sentences = {u"猫です。", u"犬です。"};
    const auto sink = MakeCallerObject<PlainSink>();
    const auto progress = MakeCallerObject<RecordingProgress>();
    const ComPtr<IBackgroundTranslation2> job = NewJob();
    ASSERT_EQ(Start(job.Get(), static_cast<IPOSSettingTranslationSource*>(source.Get()), AsDispatch(sink.Get()),
                    AsDispatch(progress.Get())),
              S_OK);
    ASSERT_TRUE(progress->WaitForDone());
    EXPECT_EQ(sink->Text(), u"It is a cat. It is a dog. ");
    EXPECT_EQ(source->characterReads, 0);
    // Each sentence went to the library as it came, none cut again.
    EXPECT_TRUE(CallsStartingWith(Log(), "mt_get_src_sent").empty());
}

TEST_F(JeJobTest, TerminateAfterTheFirstSentenceStopsQuietly) {
    Script(kTwoSentences);
    const auto source = Source({u"猫です。猫です。猫です。"});
    const auto sink = MakeCallerObject<PlainSink>();
    const auto progress = MakeCallerObject<RecordingProgress>();
    const ComPtr<IBackgroundTranslation2> job = NewJob();
    sink->onWrite = [&job] { job->Terminate(); };
    ASSERT_EQ(Start(job.Get(), AsDispatch(source.Get()), AsDispatch(sink.Get()), AsDispatch(progress.Get())), S_OK);
    ASSERT_TRUE(progress->WaitForDone());
    EXPECT_EQ(progress->DoneValue(), 0);
    EXPECT_EQ(sink->Text(), u"It is a cat. ");
    EXPECT_TRUE(errors_->logged.empty());
    INT consumed = 0;
    ASSERT_EQ(job->get_Progress(&consumed), S_OK);
    EXPECT_EQ(consumed, 4);
}

TEST_F(JeJobTest, AFailingLibraryCallIsReportedOnceAndDoneGetsZero) {
    const auto run = [this](const std::string& script, std::u16string& written) {
        fake_.reset();
        Script(script);
        const auto source = Source({u"猫です。猫です。猫です。"});
        const auto sink = MakeCallerObject<PlainSink>();
        const auto progress = MakeCallerObject<RecordingProgress>();
        const ComPtr<IBackgroundTranslation2> job = NewJob();
        ASSERT_EQ(Start(job.Get(), AsDispatch(source.Get()), AsDispatch(sink.Get()), AsDispatch(progress.Get())),
                  S_OK);
        ASSERT_TRUE(progress->WaitForDone());
        EXPECT_EQ(progress->DoneValue(), script.find("fail") == std::string::npos ? 1 : 0);
        written = sink->Text();
        DivedezEngineWrapper::Shutdown();  // the next run starts the library again
    };
    // Where the second sentence's translation call comes, in a run without failures.
    std::u16string written;
    run(kTwoSentences, written);
    const long second = CallNumber(Log(), "mt_exc_trans(", 3);
    ASSERT_GT(second, 0) << Log();
    errors_->logged.clear();
    run(std::string(kTwoSentences) + "fail\t" + std::to_string(second) + "\t404\n", written);
    ASSERT_EQ(errors_->logged.size(), 1u) << Log();
    EXPECT_EQ(errors_->logged[0].severity, 3);
    EXPECT_EQ(errors_->logged[0].code, 23);
    ASSERT_EQ(errors_->logged[0].args[0].vt, VT_I4);
    EXPECT_EQ(errors_->logged[0].args[0].lVal, 404);
    EXPECT_EQ(written, u"It is a cat. ") << "the sentence before the failure was written";
}

TEST_F(JeJobTest, ASecondStartWhileTheFirstRunsIsRefused) {
    const HANDLE gate = CreateEvent(TRUE, FALSE);
    const auto source = Source({u"猫です。"});
    source->gate = gate;
    const auto sink = MakeCallerObject<PlainSink>();
    const auto progress = MakeCallerObject<RecordingProgress>();
    const ComPtr<IBackgroundTranslation2> job = NewJob();
    ASSERT_EQ(Start(job.Get(), AsDispatch(source.Get()), AsDispatch(sink.Get()), AsDispatch(progress.Get())), S_OK);
    EXPECT_EQ(Start(job.Get(), AsDispatch(source.Get()), AsDispatch(sink.Get()), nullptr), E_UNEXPECTED);
    LONG running = 0;
    ASSERT_EQ(job->get_Running(&running), S_OK);
    EXPECT_EQ(running, 1);
    SetEvent(gate);
    ASSERT_TRUE(progress->WaitForDone());
    CloseHandle(gate);
}

TEST_F(JeJobTest, ReleasingARunningJobWaitsForItsWorker) {
    const auto source = Source({u"猫です。"});
    source->endless = true;
    const auto sink = MakeCallerObject<PlainSink>();
    const auto progress = MakeCallerObject<RecordingProgress>();
    ComPtr<IBackgroundTranslation2> job = NewJob();
    const HANDLE written = CreateEvent(TRUE, FALSE);
    sink->onWrite = [written] { SetEvent(written); };
    ASSERT_EQ(Start(job.Get(), AsDispatch(source.Get()), AsDispatch(sink.Get()), AsDispatch(progress.Get())), S_OK);
    ASSERT_EQ(WaitForSingleObject(written, 30000), WAIT_OBJECT_0);
    job.Reset();
    // The worker has called Done and ended before the release returned.
    EXPECT_EQ(progress->DoneValue(), 0);
    CloseHandle(written);
}

}  // namespace
}  // namespace pennaro::je::testing
