// The engine made through its class object, translating with the bundled
// data through the preferences' plain chain.
#include <gtest/gtest.h>

#include "engine/common/PreferencesAccessor.h"
#include "engine/ej/pipeline/tests/JobTestObjects.h"
#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/service/ProgramFolder.h"

namespace pennaro::testing {
namespace {

// Checks that an engine got from its class factory translates with the bundled data, and that its
// synchronous and background calls agree. SetUp enters the apartment, sets the program folder and
// only then creates engine_, which the helpers and both tests share; TearDown releases the engine
// before it leaves the apartment. Translate makes the direct call, while ThroughStartTranslation
// feeds a text to a job and joins what the sink received, so that the two strings can be compared.
class EngineOverBundledDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        SetProgramFolderOverride(PENNARO_EJ_DATA_DIR);
        ComPtr<IClassFactory> factory;
        ASSERT_EQ(GetTranslationEngineClassObject(IID_IClassFactory, factory.AsOutVoid()), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_ITranslationEngine3, engine_.AsOutVoid()), S_OK);
        ComPtr<IUnknown> aggregate;
        // With an outer object COM lets a caller ask for IID_IUnknown only, so the refusal here is
        // due to the outer object and not to the interface asked for.
        EXPECT_EQ(factory->CreateInstance(engine_.Get(), IID_IUnknown, aggregate.AsOutVoid()),
                  CLASS_E_NOAGGREGATION);
    }
    void TearDown() override {
        engine_.Reset();
        SetProgramFolderOverride("");
        CoUninitialize();
    }

    std::u16string Translate(std::u16string_view text) {
        Bstr out;
        EXPECT_EQ(engine_->Translate(Bstr(text).Get(), &out), S_OK);
        return std::u16string(out.View());
    }

    std::u16string ThroughStartTranslation(std::u16string text) {
        const ComPtr<ChunkSource> source = MakeHeld<ChunkSource>();
        const ComPtr<TextSink> sink = MakeHeld<TextSink>();
        const ComPtr<DoneProgress> progress = MakeHeld<DoneProgress>();
        source->Give(std::move(text));
        source->End();
        ComPtr<IDispatch> job;
        EXPECT_EQ(engine_->StartTranslation(static_cast<ITranslationSource*>(source.Get()),
                                            static_cast<ITranslationSink*>(sink.Get()),
                                            static_cast<ISimpleTranslationProgress*>(progress.Get()),
                                            nullptr, &job),
                  S_OK);
        // The job writes to the sink in the background, so Writes is read only after Done.
        // DoneCalls must then hold the single entry 1: a second call or another value fails the
        // test.
        EXPECT_TRUE(progress->WaitForDone());
        EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{1});
        job.Reset();
        std::u16string all;
        for (const std::u16string& write : sink->Writes()) all += write;
        return all;
    }

    ComPtr<ITranslationEngine3> engine_;
};

TEST_F(EngineOverBundledDataTest, TranslateAndStartTranslationGiveTheSameText) {
    // The second text is built with its length, 14 + 1 + 23 = 38 units, because a constructor
    // given the pointer alone would stop at the NUL.
    const std::u16string texts[] = {
        u"I read a book. The cat sat on the mat. She reads a book.",
        std::u16string(u"I read a book.\0The cat sat on the mat.", 38),
    };
    for (const std::u16string& text : texts) {
        const std::u16string synchronous = Translate(text);
        EXPECT_NE(synchronous.find(u"本"), std::u16string::npos);
        // The text after the NUL is translated too.
        EXPECT_NE(synchronous.find(u"猫"), std::u16string::npos);
        EXPECT_EQ(ThroughStartTranslation(text), synchronous);
        Bstr one;
        // Both texts hold two sentences, yet this call too must give the whole translation and not
        // just the first sentence.
        ASSERT_EQ(engine_->TranslateOneSentence(Bstr(text).Get(), &one), S_OK);
        EXPECT_EQ(one.View(), synchronous);
    }
    const std::u16string read = Translate(u"I read a book.");
    // Only the start and the end are pinned, which leaves the verb's ending between them open.
    EXPECT_TRUE(read.starts_with(u"私は本を読み") && read.ends_with(u"。"));
    EXPECT_EQ(Translate(u""), u"");
}

TEST_F(EngineOverBundledDataTest, PreferencesWithoutASystemDictionaryAreReportedAndTranslateSucceeds) {
    const ComPtr<ErrorLog> log = MakeHeld<ErrorLog>();
    ASSERT_EQ(engine_->put_ErrorInterface(static_cast<ITranslationError*>(log.Get())), S_OK);
    ComPtr<IDispatch> preferences;
    ASSERT_EQ(engine_->get_Preferences(&preferences), S_OK);
    PreferencesAccessor(preferences.Get()).PutDictionaryList({});
    Bstr out;
    // The missing dictionary shows in the log and not in the HRESULT: the caller gets S_OK with an
    // empty text and one logged error.
    EXPECT_EQ(engine_->Translate(Bstr(u"I read a book.").Get(), &out), S_OK);
    EXPECT_EQ(out.Length(), 0u);
    const std::vector<LoggedError> logged = log->Logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].severity, 3);
    EXPECT_EQ(logged[0].code, 11);
}

}  // namespace
}  // namespace pennaro::testing
