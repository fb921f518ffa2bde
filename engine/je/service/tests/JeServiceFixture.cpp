#include "engine/je/service/tests/JeServiceFixture.h"

#include <filesystem>
#include <sstream>

#include "engine/common/ProgramFolder.h"
#include "engine/je/service/TranslationEngine.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::je::testing {

void JeEngineOverLibraryTest::SetUp() {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    SetEngineProgramFolderOverride(PENNARO_TEST_DATA_DIR);
    ASSERT_TRUE(EngineStartup().ok);
}

void JeEngineOverLibraryTest::TearDown() {
    DivedezEngineWrapper::Shutdown();
    SetEngineProgramFolderOverride("");
    CoUninitialize();
}

ComPtr<ITranslationEngine3> NewEngine() {
    ComPtr<ITranslationEngine3> engine;
    EXPECT_EQ(CreateTranslationEngine(&engine), S_OK);
    return engine;
}

std::vector<WrittenSentence> TranslateToFancySink(ITranslationEngine3* engine, std::u16string_view text) {
    const auto source = MakeCallerObject<ChunkSource>();
    source->chunks = {std::u16string(text)};
    const auto sink = MakeCallerObject<FancySink>();
    const auto progress = MakeCallerObject<RecordingProgress>();
    ComPtr<IDispatch> job;
    EXPECT_EQ(engine->StartTranslation(static_cast<ITranslationSource*>(source.Get()),
                                       static_cast<IFancyTranslationSink*>(sink.Get()),
                                       static_cast<ISimpleTranslationProgress*>(progress.Get()), nullptr, &job),
              S_OK);
    EXPECT_TRUE(progress->WaitForDone());
    EXPECT_EQ(progress->DoneValue(), 1);
    return sink->Sentences();
}

void JeProgramFolderTest::TearDown() { SetEngineProgramFolderOverride(""); }

std::string JeProgramFolderTest::UseProgramFolder(const std::string& name, const char* builtIn,
                                                  const char* defaults, const char* technical) {
    const std::string folder = pennaro::testing::MakeTestFolder(name);
    std::filesystem::create_directories(folder + "/je");
    const struct {
        const char* file;
        const char* bytes;
    } files[] = {{"BuiltIn.zrinf", builtIn}, {"Default.zrinf", defaults}, {"TechDicts.zrinf", technical}};
    for (const auto& f : files) {
        if (f.bytes != nullptr) pennaro::testing::WriteTestFile(folder + "/je/" + f.file, f.bytes);
    }
    SetEngineProgramFolderOverride(folder);
    return folder;
}

ComPtr<ITranslationPreferences2> NewJePreferences() {
    ComPtr<ITranslationPreferences2> prefs;
    EXPECT_EQ(CreateTranslationPreferences(&prefs), S_OK);
    return prefs;
}

ComPtr<ITranslationPreferences2> PreferencesOf(ITranslationEngine3* engine) {
    ComPtr<IDispatch> dispatch;
    EXPECT_EQ(engine->get_Preferences(&dispatch), S_OK);
    ComPtr<ITranslationPreferences2> prefs;
    if (dispatch) {
        EXPECT_EQ(dispatch.As(&prefs), S_OK);
    }
    return prefs;
}

HRESULT PutEnginePreference(ITranslationEngine3* engine, std::u16string_view tag, std::u16string_view value) {
    const ComPtr<ITranslationPreferences2> prefs = PreferencesOf(engine);
    return prefs ? prefs->put_Preference(Bstr(tag).Get(), Bstr(value).Get()) : E_FAIL;
}

std::u16string GetPreference(ITranslationPreferences2* prefs, std::u16string_view tag) {
    Bstr value;
    EXPECT_EQ(prefs->get_Preference(Bstr(tag).Get(), &value), S_OK) << std::string(tag.begin(), tag.end());
    return std::u16string(BstrView(value.Get()));
}

UINT ChangeCountOf(ITranslationPreferences2* prefs) {
    UINT count = 0;
    EXPECT_EQ(prefs->get_ChangeCount(&count), S_OK);
    return count;
}

bool IsDirtyObject(ITranslationPreferences2* prefs) {
    ComPtr<IPersistStream> stream;
    EXPECT_EQ(prefs->QueryInterface(IidOf<IPersistStream>(), stream.AsOutVoid()), S_OK);
    return stream->IsDirty() == S_OK;
}

std::vector<std::u16string> TextsOf(const VARIANT& list) {
    std::vector<std::u16string> texts;
    EXPECT_EQ(list.vt, VT_ARRAY | VT_BSTR);
    if (list.vt != (VT_ARRAY | VT_BSTR)) return texts;
    for (LONG i = 0; i < static_cast<LONG>(SafeArrayElementCount(list.parray)); ++i) {
        BSTR text = nullptr;
        EXPECT_EQ(SafeArrayGetElement(list.parray, &i, &text), S_OK);
        texts.emplace_back(BstrView(text));
        SysFreeString(text);
    }
    return texts;
}

std::vector<std::u16string> NamesOf(const VARIANT& list) {
    std::vector<std::u16string> names;
    EXPECT_EQ(list.vt, VT_ARRAY | VT_VARIANT);
    if (list.vt != (VT_ARRAY | VT_VARIANT)) return names;
    for (LONG i = 0; i < static_cast<LONG>(SafeArrayElementCount(list.parray)); ++i) {
        VARIANT item{};
        EXPECT_EQ(SafeArrayGetElement(list.parray, &i, &item), S_OK);
        EXPECT_EQ(item.vt, VT_BSTR);
        if (item.vt == VT_BSTR) names.emplace_back(BstrView(item.bstrVal));
        VariantClear(&item);
    }
    return names;
}

long CallNumber(const std::string& log, const std::string& prefix, int occurrence) {
    std::istringstream lines(log);
    long number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (line.rfind(prefix, 0) == 0 && --occurrence == 0) return number;
    }
    return 0;
}

}  // namespace pennaro::je::testing
