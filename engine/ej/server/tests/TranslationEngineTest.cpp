#include "engine/ej/server/TranslationEngine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <thread>

#include "engine/common/PreferencesAccessor.h"
#include "engine/ej/pipeline/tests/JobTestObjects.h"
#include "engine/ej/server/TranslationEngineSpecification.h"
#include "engine/ej/server/tests/SeamChains.h"
#include "locator/TranslationEngineSpecification.h"
#include "engine/ej/service/DefaultPreferences.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/TranslationPreferences.h"
#include "platform/com/ServerModule.h"
#include "platform/com/Variant.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::testing {
namespace {

class TranslationEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        module_.Init({});
        program_ = MakeTestFolder("program");
        SetProgramFolderOverride(program_);
        ASSERT_EQ(CreateTranslationEngine(BracketPlanner(log_), &engine_), S_OK);
    }
    void TearDown() override {
        engine_.Reset();
        EXPECT_EQ(module_.GetLockCount(), 0);  // nothing the engine made outlives it
        SetProgramFolderOverride("");
        CoUninitialize();
    }

    std::u16string Translate(std::u16string_view text) {
        Bstr out;
        EXPECT_EQ(engine_->Translate(Bstr(text).Get(), &out), S_OK);
        EXPECT_FALSE(out.IsNull());
        return std::u16string(out.View());
    }

    // The text a job started through StartTranslation gives in a test sink.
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
        EXPECT_TRUE(progress->WaitForDone());
        job.Reset();
        std::u16string all;
        for (const std::u16string& write : sink->Writes()) all += write;
        return all;
    }

    CComModule module_;
    std::string program_;
    SeamLog log_;
    ComPtr<ITranslationEngine3> engine_;
};

std::u16string PropertyText(IDispatch* object, const char16_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    DISPPARAMS none{};
    Variant result;
    EXPECT_EQ(object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                             nullptr),
              S_OK);
    EXPECT_EQ(result.vt, VT_BSTR);
    return result.vt == VT_BSTR ? std::u16string(BstrView(result.bstrVal)) : u"(not a text)";
}

TEST_F(TranslationEngineTest, EachSpecificationIsNewWithTheSamePropertiesAndItsEngine) {
    // Late-bound, as the locator's clients read it: the library is registered.
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);
    ASSERT_GT(n, 0);
    const std::u16string path(exe, exe + n);
    ComPtr<ITypeLib> library;
    ASSERT_EQ(TypeLibraryOf(TypeLibrary_TranslationEngineLocatorLib(), &library), S_OK);
    ASSERT_EQ(RegisterTypeLib(library.Get(), path.c_str(), nullptr), S_OK);
    ComPtr<IDispatch> first, second;
    ASSERT_EQ(engine_->get_TranslationEngineSpecification(&first), S_OK);
    ASSERT_EQ(engine_->get_TranslationEngineSpecification(&second), S_OK);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.Get(), second.Get());
    const struct {
        const char16_t* name;
        std::u16string value;
    } rows[] = {
        {u"FullName", u"Pennaro V6 E to J Translation Engine 6.5"},
        {u"VersionIndependentFullName", u"Pennaro V6 E to J Translation Engine"},
        {u"FamilyName", u"PennaroV6"},
        {u"MajorVersionName", u"6.5"},
        {u"DetailedVersionInfo", u"Pennaro V6 E to J Translation Engine [6.5.4.252]"},
        {u"LanguagePair", u"English to Japanese"},
        {u"SourceLanguage", u"English"},
        {u"TargetLanguage", u"Japanese"},
        {u"TranslationEngineProgID", u"EjEngineServer.TranslationEngine.1"},
        {u"PreferencesEditorProgID", u"EjStyleEditor.OptionsEditor.1"},
        {u"DictionaryBrowserProgID", u"LexiconGlance.Application"},
        {u"UserDictionaryEditorProgID", u"DictionaryWorkbench.Application"},
        {u"REDOzavirProgID", u""},
        {u"FuzzyMatchEditorProgID", u""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name, row.name + std::char_traits<char16_t>::length(row.name)));
        EXPECT_EQ(PropertyText(first.Get(), row.name), row.value);
        EXPECT_EQ(PropertyText(second.Get(), row.name), row.value);
    }
    // The engine it names is this one, and it stays alive with it.
    ComPtr<ITranslationEngineSpecification> specification;
    ASSERT_EQ(first->QueryInterface(IID_ITranslationEngineSpecification,
                                    specification.AsOutVoid()),
              S_OK);
    auto* methods = static_cast<locator::TranslationEngineSpecification*>(
        static_cast<ITranslationEngineSpecification*>(specification.Get()));
    ComPtr<IDispatch> named;
    ASSERT_EQ(methods->GetRemoteTranslationEngine(&named), S_OK);
    EXPECT_TRUE(IsSameObject(named.Get(), engine_.Get()));
    EXPECT_EQ(module_.GetLockCount(), 3);  // the engine and two specifications
    named.Reset();
    second.Reset();
    engine_.Reset();
    ASSERT_EQ(methods->GetRemoteTranslationEngine(&named), S_OK);
    ComPtr<ITranslationEngine3> still;
    ASSERT_EQ(named->QueryInterface(IID_ITranslationEngine3, still.AsOutVoid()), S_OK);
    EXPECT_EQ(still->ShallowClone(nullptr), E_NOTIMPL);
}

TEST_F(TranslationEngineTest, ANewEngineHandsOutItsDefaultSetAndKeepsIt) {
    ComPtr<IDispatch> first, second;
    ASSERT_EQ(engine_->get_Preferences(&first), S_OK);
    ASSERT_TRUE(first);
    const PreferencesAccessor preferences(first.Get());
    EXPECT_EQ(preferences.GetPreferenceW(u"Dictionary_0"), kMainSystemDictionaryLocation);
    EXPECT_EQ(preferences.GetPreferenceW(u"Dictionary_1"), u"");
    EXPECT_EQ(preferences.GetPreferenceA("LearningDirectory"), "_PENNAROUSER");
    ASSERT_EQ(engine_->get_Preferences(&second), S_OK);
    EXPECT_EQ(first.Get(), second.Get());

    // Null clears the set; the next read makes a fresh default set.
    ASSERT_EQ(engine_->put_Preferences(nullptr), S_OK);
    ComPtr<IDispatch> fresh;
    ASSERT_EQ(engine_->get_Preferences(&fresh), S_OK);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh.Get(), first.Get());
    EXPECT_EQ(PreferencesAccessor(fresh.Get()).GetPreferenceW(u"Dictionary_0"),
              kMainSystemDictionaryLocation);
}

TEST_F(TranslationEngineTest, TheDefaultSetStartsWithTheProgramFoldersDefaultList) {
    const std::string listed = MakeTestFolder("listed");
    WriteTestFile(listed + "/Default.zrinf", "file:///first.mquej\r\n");
    SetProgramFolderOverride(listed);
    ComPtr<ITranslationEngine3> engine;
    ASSERT_EQ(CreateTranslationEngine(BracketPlanner(log_), &engine), S_OK);
    ComPtr<IDispatch> preferences;
    ASSERT_EQ(engine->GetDefaultPreferences(&preferences), S_OK);
    EXPECT_EQ(PreferencesAccessor(preferences.Get()).GetDictionaryList(),
              (std::vector<std::u16string>{u"file:///first.mquej", kMainSystemDictionaryLocation}));
    EXPECT_EQ(static_cast<TranslationEngine*>(engine.Get())->DictionaryLists().defaults,
              std::vector<std::u16string>{u"file:///first.mquej"});
    EXPECT_EQ(engine->GetDefaultPreferences(nullptr), E_INVALIDARG);
}

TEST_F(TranslationEngineTest, PreferencesAndErrorInterfaceAreHeldAsGiven) {
    ComPtr<ITranslationPreferences2> mine;
    ASSERT_EQ(CreateTranslationPreferences(&mine), S_OK);
    ASSERT_EQ(engine_->put_Preferences(mine.Get()), S_OK);
    ComPtr<IDispatch> held;
    ASSERT_EQ(engine_->get_Preferences(&held), S_OK);
    EXPECT_TRUE(IsSameObject(held.Get(), mine.Get()));

    ComPtr<IDispatch> errors;
    ASSERT_EQ(engine_->get_ErrorInterface(&errors), S_OK);
    EXPECT_FALSE(errors);
    const ComPtr<ErrorLog> log = MakeHeld<ErrorLog>();
    ASSERT_EQ(engine_->put_ErrorInterface(static_cast<ITranslationError*>(log.Get())), S_OK);
    ASSERT_EQ(engine_->get_ErrorInterface(&errors), S_OK);
    EXPECT_TRUE(IsSameObject(errors.Get(), static_cast<ITranslationError*>(log.Get())));
    ASSERT_EQ(engine_->put_ErrorInterface(nullptr), S_OK);
    ASSERT_EQ(engine_->get_ErrorInterface(&errors), S_OK);
    EXPECT_FALSE(errors);
}

TEST_F(TranslationEngineTest, AnswersOnlyTheInterfacesItOffersSoFar) {
    for (const IID* iid : {&IID_ITranslationEngine3, &IID_IDispatch, &IID_IUnknown,
                           &IID_ISupportErrorInfo, &IID_ITMAEditing, &IID_IZRDictionaryInformation,
                           &IID_ISentenceEndFinder3, &IID_IScanForUndefinedWords,
                           &IID_IPOSSettingRegistry, &IID_IFinePOSInfo, &IID_ITokenInfo,
                           &IID_IDictionaryBrowsingFinder, &IID_IFeaturesSupported,
                           &IID_ITranslationContextProducer, &IID_IQuillonFileAnalyzer,
                           &IID_IAlternateTranslation2, &IID_IAlternateWord3}) {
        ComPtr<IUnknown> answer;
        EXPECT_EQ(engine_->QueryInterface(*iid, answer.AsOutVoid()), S_OK);
    }
    ComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(engine_->QueryInterface(IID_ISupportErrorInfo, support.AsOutVoid()), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ITranslationEngine3), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    IDispatch* untouched = reinterpret_cast<IDispatch*>(&support);
    IDispatch* clone = untouched;
    EXPECT_EQ(engine_->ShallowClone(&clone), E_NOTIMPL);
    EXPECT_EQ(clone, untouched);  // nothing written
}

TEST_F(TranslationEngineTest, AnEmptyOrNullTextGivesAnEmptyText) {
    EXPECT_EQ(Translate(u""), u"");
    Bstr out;
    ASSERT_EQ(engine_->TranslateOneSentence(nullptr, &out), S_OK);
    EXPECT_FALSE(out.IsNull());
    EXPECT_EQ(out.Length(), 0u);
    EXPECT_EQ(engine_->Translate(nullptr, nullptr), E_POINTER);
}

TEST_F(TranslationEngineTest, TranslateAndStartTranslationAgreeAlsoOverANul) {
    const std::u16string texts[] = {
        u"One sentence. Another one. A third.",
        std::u16string(u"Before it.\0After it.", 20),
    };
    for (const std::u16string& text : texts) {
        const std::u16string synchronous = Translate(text);
        EXPECT_EQ(synchronous, Bracketed(text));
        EXPECT_EQ(ThroughStartTranslation(text), synchronous);
        Bstr one;
        ASSERT_EQ(engine_->TranslateOneSentence(Bstr(text).Get(), &one), S_OK);
        EXPECT_EQ(one.View(), synchronous);
    }
    // Every job got the engine's own preferences.
    ComPtr<IDispatch> preferences;
    ASSERT_EQ(engine_->get_Preferences(&preferences), S_OK);
    std::lock_guard hold(log_.lock);
    ASSERT_EQ(log_.preferencesSeen.size(), 6u);
    for (IDispatch* seen : log_.preferencesSeen) EXPECT_TRUE(IsSameObject(seen, preferences.Get()));
}

TEST_F(TranslationEngineTest, AFailedJobIsReportedAndTranslateKeepsItsText) {
    const ComPtr<ErrorLog> log = MakeHeld<ErrorLog>();
    ASSERT_EQ(engine_->put_ErrorInterface(static_cast<ITranslationError*>(log.Get())), S_OK);
    EXPECT_EQ(Translate(u"Kept. FAIL lost."), u"[Kept. ]");
    const std::vector<LoggedError> logged = log->Logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].severity, 3);
    EXPECT_EQ(logged[0].code, 13);  // a thrown result code
    EXPECT_EQ(logged[0].args[0].vt, VT_ERROR);
}

TEST_F(TranslationEngineTest, StartTranslationWithoutSourceOrSinkGivesNoJob) {
    const ComPtr<ChunkSource> source = MakeHeld<ChunkSource>();
    const ComPtr<TextSink> sink = MakeHeld<TextSink>();
    IDispatch* const sourceDispatch = static_cast<ITranslationSource*>(source.Get());
    IDispatch* const sinkDispatch = static_cast<ITranslationSink*>(sink.Get());
    const struct {
        IDispatch* source;
        IDispatch* sink;
    } rows[] = {{sourceDispatch, nullptr}, {nullptr, sinkDispatch}, {nullptr, nullptr}};
    for (const auto& row : rows) {
        IDispatch* job = sinkDispatch;  // overwritten with null
        EXPECT_EQ(engine_->StartTranslation(row.source, row.sink, nullptr, nullptr, &job),
                  E_INVALIDARG);
        EXPECT_EQ(job, nullptr);
    }
    EXPECT_EQ(source->Reads(), 0);
    EXPECT_EQ(log_.jobs, 0);
    // The engine, its default preferences, the test source and sink: no job left.
    EXPECT_EQ(module_.GetLockCount(), 4);
}

TEST_F(TranslationEngineTest, ThreadsTranslateWhileAnotherReplacesThePreferences) {
    constexpr int kRounds = 20;
    std::atomic<int> wrong{0};
    auto translating = [&] {
        for (int i = 0; i < kRounds; ++i) {
            Bstr out;
            if (engine_->Translate(Bstr(u"Same text.").Get(), &out) != S_OK ||
                out.View() != u"[Same text.]") {
                ++wrong;
            }
        }
    };
    std::thread first(translating), second(translating);
    std::thread replacing([&] {
        for (int i = 0; i < kRounds; ++i) {
            ComPtr<IDispatch> preferences;
            if (engine_->GetDefaultPreferences(&preferences) != S_OK) ++wrong;
            PreferencesAccessor(preferences.Get()).PutPreference(u"Dictionary_0", u"round");
            engine_->put_Preferences(preferences.Get());
            ComPtr<IDispatch> back;
            engine_->get_Preferences(&back);
            if (!back) ++wrong;
        }
    });
    first.join();
    second.join();
    replacing.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(log_.jobs, 2 * kRounds);
    // Each job saw a whole set: the defaults or a replaced one, never a torn one.
    std::lock_guard hold(log_.lock);
    for (const std::u16string& first : log_.dictionariesSeen) {
        EXPECT_TRUE(first == kMainSystemDictionaryLocation || first == u"round") << std::string(first.begin(), first.end());
    }
}

}  // namespace
}  // namespace pennaro::testing
