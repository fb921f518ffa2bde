#include <gtest/gtest.h>

#include "engine/common/UserDataFolder.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "engine/common/tests/RuleFileBytes.h"
#include "engine/je/service/TranslationEngine.h"
#include "engine/je/service/tests/CallerObjects.h"
#include "engine/je/service/tests/JeServiceFixture.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "engine/je/wrapper/tests/WrapperFixture.h"
#include "engine/common/ProgramFolder.h"
#include "locator/TranslationEngineSpecification.h"
#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/com/TypeLibrary.h"
#include "platform/com/Variant.h"
#include "platform/interfaces/EngineLocator.h"
#include "platform/sync/Wait.h"
#include "platform/testsupport/Sjis.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::je::testing {
namespace {

using pennaro::testing::RecordingErrorSink;

std::u16string TranslateWith(ITranslationEngine3* engine, std::u16string_view text, HRESULT expected = S_OK) {
    Bstr result;
    EXPECT_EQ(engine->Translate(Bstr(text).Get(), &result), expected);
    return std::u16string(BstrView(result.Get()));
}

// The engine over the recording fake.
class JeEngineOverFakeTest : public WrapperTest {
  protected:
    void SetUp() override {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        WrapperTest::SetUp();
    }
    void TearDown() override {
        WrapperTest::TearDown();
        CoUninitialize();
    }
};

TEST_F(JeEngineOverFakeTest, ObjectAndProperties) {
    const ComPtr<ITranslationEngine3> engine = NewEngine();
    IDispatch* errors = reinterpret_cast<IDispatch*>(1);
    ASSERT_EQ(engine->get_ErrorInterface(&errors), S_OK);
    EXPECT_EQ(errors, nullptr);
    IDispatch* clone = nullptr;
    EXPECT_EQ(engine->ShallowClone(&clone), E_NOTIMPL);
    // A cleared set is made again from the defaults.
    ASSERT_EQ(engine->put_Preferences(nullptr), S_OK);
    ComPtr<IDispatch> preferences;
    ASSERT_EQ(engine->get_Preferences(&preferences), S_OK);
    ASSERT_TRUE(preferences);
    ComPtr<ITranslationPreferences2> prefs;
    ASSERT_EQ(preferences.As(&prefs), S_OK);
    Bstr value;
    ASSERT_EQ(prefs->get_Preference(Bstr(u"TRAN_NO_SUBJ").Get(), &value), S_OK);
    EXPECT_EQ(BstrView(value.Get()), u"passive");
    ComPtr<IUnknown> other;
    EXPECT_EQ(engine->QueryInterface(IidOf<ITokenInfo>(), other.AsOutVoid()), E_NOINTERFACE);
    ComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(engine.As(&support), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ITranslationEngine3), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IidOf<IFinePOSInfo>()), S_FALSE);
    EXPECT_EQ(TranslateWith(engine.Get(), u""), u"");
}

TEST_F(JeEngineOverFakeTest, PartOfSpeechNames) {
    ComPtr<IFinePOSInfo> names;
    ASSERT_EQ(NewEngine().As(&names), S_OK);
    const struct {
        UINT code;
        const char16_t* name;
    } cases[] = {{0, u"MiscOther"}, {1, u"Noun"}, {3, u"SahenNoun"}, {6, u"Nominal Adjective"},
                 {13, u"Counting Suffix"}, {14, u"Function"}, {15, u"MiscOther"}, {0xFFFFFFFF, u"MiscOther"}};
    for (const auto& c : cases) {
        Bstr name;
        ASSERT_EQ(names->GetHighLevelPOSName(c.code, &name), S_OK);
        EXPECT_EQ(BstrView(name.Get()), std::u16string_view(c.name)) << c.code;
    }
}

std::u16string PropertyText(IDispatch* object, const char16_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    DISPPARAMS none{};
    Variant result;
    EXPECT_EQ(object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    return result.vt == VT_BSTR ? std::u16string(BstrView(result.bstrVal)) : u"(not a text)";
}

TEST_F(JeEngineOverFakeTest, TheSpecification) {
    ComPtr<ITypeLib> library;
    ASSERT_EQ(TypeLibraryOf(TypeLibrary_TranslationEngineLocatorLib(), &library), S_OK);
    ASSERT_EQ(RegisterTypeLib(library.Get(), u"/test/module", nullptr), S_OK);
    const ComPtr<ITranslationEngine3> engine = NewEngine();
    ComPtr<IDispatch> first, second;
    ASSERT_EQ(engine->get_TranslationEngineSpecification(&first), S_OK);
    ASSERT_EQ(engine->get_TranslationEngineSpecification(&second), S_OK);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.Get(), second.Get());
    const struct {
        const char16_t* name;
        const char16_t* value;
    } rows[] = {
        {u"FullName", u"Pennaro V6 J to E Translation Engine 6.5"},
        {u"VersionIndependentFullName", u"Pennaro V6 J to E Translation Engine"},
        {u"FamilyName", u"PennaroV6"},
        {u"MajorVersionName", u"6.5"},
        {u"DetailedVersionInfo", u"Pennaro V6 J to E Translation Engine [6.0.4.252] [Feb  4 2005]"},
        {u"LanguagePair", u"Japanese to English"},
        {u"SourceLanguage", u"Japanese"},
        {u"TargetLanguage", u"English"},
        {u"TranslationEngineProgID", u"JeEngineServer.TranslationEngine.1"},
        {u"PreferencesEditorProgID", u"JeStyleEditor.OptionsEditor.1"},
        {u"DictionaryBrowserProgID", u"LexiconGlance.Application"},
        {u"UserDictionaryEditorProgID", u"DictionaryWorkbench.Application"},
        {u"REDOzavirProgID", u"ExampleBankEditor.Application"},
        {u"FuzzyMatchEditorProgID", u""},
    };
    for (const auto& row : rows) {
        for (IDispatch* specification : {first.Get(), second.Get()}) {
            EXPECT_EQ(PropertyText(specification, row.name), std::u16string_view(row.value))
                << std::string(row.name, row.name + std::char_traits<char16_t>::length(row.name));
        }
    }
    for (IDispatch* specification : {first.Get(), second.Get()}) {
        ComPtr<ITranslationEngineSpecification> face;
        ASSERT_EQ(specification->QueryInterface(IID_ITranslationEngineSpecification, face.AsOutVoid()), S_OK);
        auto* methods = static_cast<locator::TranslationEngineSpecification*>(
            static_cast<ITranslationEngineSpecification*>(face.Get()));
        ComPtr<IDispatch> named;
        ASSERT_EQ(methods->GetRemoteTranslationEngine(&named), S_OK);
        EXPECT_TRUE(IsSameObject(named.Get(), engine.Get()));
    }
}

TEST_F(JeEngineOverFakeTest, StartTranslationRefusesAMissingSourceOrSink) {
    const ComPtr<ITranslationEngine3> engine = NewEngine();
    const auto sink = MakeCallerObject<PlainSink>();
    const auto source = MakeCallerObject<ChunkSource>();
    IDispatch* job = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(engine->StartTranslation(nullptr, static_cast<ITranslationSink*>(sink.Get()), nullptr, nullptr, &job),
              E_INVALIDARG);
    EXPECT_EQ(job, nullptr);
    EXPECT_EQ(engine->StartTranslation(static_cast<ITranslationSource*>(source.Get()), nullptr, nullptr, nullptr,
                                       &job),
              E_INVALIDARG);
}

TEST_F(JeEngineOverFakeTest, AFailedTranslationKeepsTheSentencesBeforeIt) {
    const std::string canned = "first-sentence\t猫です。\nsentence\t猫です。\tIt is a cat.\nsentence\t\t\n";
    const auto run = [this](const std::string& script, RecordingErrorSink* errors) {
        fake_.reset();
        Script(script);
        const ComPtr<ITranslationEngine3> engine = NewEngine();
        engine->put_ErrorInterface(static_cast<ITranslationError*>(errors));
        const std::u16string english = TranslateWith(engine.Get(), u"猫です。猫です。");
        DivedezEngineWrapper::Shutdown();
        return english;
    };
    const ComPtr<RecordingErrorSink> errors = pennaro::testing::MakeObject<RecordingErrorSink>();
    run(canned, errors.Get());
    // The second sentence's translation call, in a run without failures.
    const long second = CallNumber(Log(), "mt_exc_trans(", 3);
    ASSERT_GT(second, 0) << Log();
    EXPECT_TRUE(errors->logged.empty());
    const std::u16string english = run(canned + "fail\t" + std::to_string(second) + "\t404\n", errors.Get());
    ASSERT_EQ(errors->logged.size(), 1u) << Log();
    EXPECT_EQ(errors->logged[0].code, 23);
    EXPECT_EQ(english, u"It is a cat. ");
}

// On plain text and on markup (the markup chain's alternatives filter).
TEST_F(JeEngineOverFakeTest, ALibraryFailureInTheAlternatesIsReportedAndMapped) {
    const std::string canned = "sentence\t猫です。\tIt is a cat.\n"
                               "source-word\t1\t猫\t5\t名\n"
                               "target-word\t1\tIt is a cat.\t(c1)\t0\t0\n";
    struct Run {
        HRESULT words = S_OK, sentences = S_OK;
        std::u16string written;
    };
    const auto run = [this](const std::string& script, RecordingErrorSink* errors, std::u16string_view markup) {
        fake_.reset();
        Script(script);
        const ComPtr<ITranslationEngine3> engine = NewEngine();
        engine->put_ErrorInterface(static_cast<ITranslationError*>(errors));
        EXPECT_EQ(PutEnginePreference(engine.Get(), u"HTML", markup), S_OK);
        ComPtr<IAlternateWord3> words;
        EXPECT_EQ(engine.As(&words), S_OK);
        ComPtr<IDispatch> info;
        Run result;
        result.words = words->GenerateAlternateWords(Bstr(u"猫です。").Get(), 0, 1, 0, nullptr, 0, 0, &info);
        ComPtr<IAlternateTranslation2> alternates;
        EXPECT_EQ(engine.As(&alternates), S_OK);
        const auto source = MakeCallerObject<ChunkSource>();
        source->chunks = {markup == u"1" ? u"<b>猫です。</b>" : u"猫です。"};
        const auto sink = MakeCallerObject<PlainSink>();
        result.sentences = alternates->GenerateAlternates(static_cast<ITranslationSource*>(source.Get()),
                                                          static_cast<ITranslationSink*>(sink.Get()), nullptr, 3, 0,
                                                          0, nullptr);
        result.written = sink->Text();
        DivedezEngineWrapper::Shutdown();
        return result;
    };
    for (const std::u16string_view markup : {u"0", u"1"}) {
        SCOPED_TRACE(markup == u"1" ? "markup" : "plain text");
        const ComPtr<RecordingErrorSink> errors = pennaro::testing::MakeObject<RecordingErrorSink>();
        const Run clean = run(canned, errors.Get(), markup);
        EXPECT_EQ(clean.words, S_OK);
        EXPECT_EQ(clean.sentences, S_OK);
        EXPECT_TRUE(errors->logged.empty());
        // The markup road puts the sentence's markup back.
        EXPECT_EQ(clean.written.starts_with(u"<b>"), markup == u"1");
        const long words = CallNumber(Log(), "mt_exc_trans_mx(", 1);
        const long sentences = CallNumber(Log(), "mt_exc_trans_mx(", 2);
        ASSERT_GT(words, 0) << Log();
        ASSERT_GT(sentences, words) << Log();
        const Run failed = run(canned + "fail\t" + std::to_string(words) + "\t404\nfail\t" +
                                   std::to_string(sentences) + "\t405\n",
                               errors.Get(), markup);
        EXPECT_EQ(failed.words, E_FAIL);
        EXPECT_EQ(failed.sentences, E_FAIL);
        ASSERT_EQ(errors->logged.size(), 2u) << Log();
        EXPECT_EQ(errors->logged[0].code, 23);
        EXPECT_EQ(errors->logged[1].code, 23);
    }
}

TEST_F(JeEngineOverFakeTest, EditRulesAroundEachSentence) {
    const std::string pre = GetUserDataFolder(kJePreEditFolder) + "/rules.PREJE";
    const std::string post = GetUserDataFolder(kJePostEditFolder) + "/rules.PSTJE";
    // 猫 becomes a marked 犬; "dog" becomes "hound".
    pennaro::testing::WriteTestFile(pre, test::RuleFileBytes(u"1\t1\t\u732B\t1\t0\t\t1\t0\t3\t\u72AC\r\n"));
    pennaro::testing::WriteTestFile(post, test::RuleFileBytes(u"1\t1\t\t1\t0\tdog\t1\t0\t0\thound\r\n"));
    Script("sentence\t犬です。\tIt is a dog.\nsentence\t\t\n");
    const ComPtr<ITranslationEngine3> engine = NewEngine();
    ASSERT_EQ(PutEnginePreference(engine.Get(), u"UsePreEdit", u"1"), S_OK);
    ASSERT_EQ(PutEnginePreference(engine.Get(), u"PreEditFile_0", u"file:///rules.PREJE"), S_OK);
    ASSERT_EQ(PutEnginePreference(engine.Get(), u"UsePostEdit", u"1"), S_OK);
    ASSERT_EQ(PutEnginePreference(engine.Get(), u"PostEditFile_0", u"file:///rules.PSTJE"), S_OK);
    const std::u16string english = TranslateWith(engine.Get(), u"猫です。");
    const std::vector<std::string> sent = CallsStartingWith(Log(), "mt_set_src");
    ASSERT_FALSE(sent.empty());
    // The library sees the edited source with the markers in its own form.
    EXPECT_EQ(sent.back(), "mt_set_src(1, \"\x81\xB2" + test::Sjis("犬") + "\x81\xB3" + test::Sjis("です。") + "\")");
    EXPECT_NE(english.find(u"hound"), std::u16string::npos) << std::string(english.begin(), english.end());
}

TEST_F(JeEngineOverLibraryTest, TwoSentencesComeBackAsTwo) {
    const ComPtr<ITranslationEngine3> engine = NewEngine();
    EXPECT_EQ(TranslateWith(engine.Get(), u"私は学生です。彼は先生です。"), u"I am a student. He is a teacher. ");
}

TEST_F(JeEngineOverLibraryTest, TheFancySinksSpansSelectTheWords) {
    const ComPtr<ITranslationEngine3> engine = NewEngine();
    const std::u16string text = u"私は学生です。彼は先生です。";
    const std::vector<WrittenSentence> sentences = TranslateToFancySink(engine.Get(), text);
    ASSERT_EQ(sentences.size(), 2u);
    EXPECT_EQ(sentences[0].consumed + sentences[1].consumed, static_cast<int>(text.size()));
    // Every aligned pair names words of its own sentence.
    struct Pair {
        std::u16string source, target;
    };
    std::vector<Pair> pairs;
    std::size_t offset = 0;
    for (const WrittenSentence& sentence : sentences) {
        const std::u16string_view source = std::u16string_view(text).substr(offset, sentence.consumed);
        for (const SharedWordEntry& entry : sentence.alignment.entries) {
            if (entry.sourceSpans.empty() || entry.targetSpans.empty()) continue;
            const TextSpan& from = entry.sourceSpans.front();
            const TextSpan& to = entry.targetSpans.front();
            ASSERT_LE(from.start + from.length, source.size());
            ASSERT_LE(to.start + to.length, sentence.text.size());
            // A target word's span may take the blank before it.
            std::u16string target = sentence.text.substr(to.start, to.length);
            target.erase(0, target.find_first_not_of(u' '));
            pairs.push_back({std::u16string(source.substr(from.start, from.length)), target});
        }
        offset += sentence.consumed;
    }
    const auto has = [&](const char16_t* from, const char16_t* to) {
        for (const Pair& p : pairs)
            if (p.source == from && p.target == to) return true;
        return false;
    };
    EXPECT_TRUE(has(u"学生", u"student"));
    EXPECT_TRUE(has(u"先生", u"teacher"));
}

}  // namespace
}  // namespace pennaro::je::testing
