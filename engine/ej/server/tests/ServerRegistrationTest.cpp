// The engine and locator server programs' command lines without a bus:
// registration in the test's configuration, removal, the version blocks of
// their modules, and the in-process activation of the registered engine
// through its module.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/server/TranslationEngineSpecification.h"
#include "engine/ej/server/tests/EngineCalls.h"
#include "engine/ej/service/ProgramFolder.h"
#include "platform/com/Activation.h"
#include "platform/interfaces/EngineLocator.h"
#include "platform/registry/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/sync/TickCount.h"
#include "platform/testsupport/ChildProcess.h"
#include "platform/testsupport/ProgramRun.h"
#include "platform/testsupport/RegistryText.h"
#include "platform/testsupport/ServerRegistration.h"
#include "platform/testsupport/TestHome.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::testing {
namespace {

constexpr char16_t kEngines[] = u"Software\\Quillon Corp.\\PennaroV6\\TranslationEngines";
constexpr char16_t kEngineKey[] =
    u"Software\\Quillon Corp.\\PennaroV6\\TranslationEngines\\Pennaro V6 E to J Translation Engine 6.5";
constexpr char16_t kEngineClassKey[] = u"CLSID\\{37959F43-910B-449F-B07B-A19BE1D3124C}";
constexpr char16_t kLocatorClassKey[] = u"CLSID\\{AE6DF448-F093-4FCA-AC1A-99B7A412DF89}";

std::vector<std::u16string> ValueNames(HKEY root, const std::u16string& path) {
    std::vector<std::u16string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
        char16_t name[260];
        DWORD size = 260;
        if (RegEnumValueW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, size);
    }
    RegCloseKey(key);
    return names;
}

int StatusOf(const char* program, const std::vector<std::string>& arguments) {
    const ProgramOutput run = RunProgram(program, arguments);
    return run.status;
}

TEST(EngineServerRegistration, RegServerWritesTheEngineKeyAndTheClassWithItsLibrary) {
    ASSERT_EQ(StatusOf(EJ_ENGINE_SERVER, {"-RegServer"}), 0);

    const std::vector<std::u16string> names = ValueNames(HKEY_LOCAL_MACHINE, kEngineKey);
    ASSERT_EQ(names.size(), 11u);
    int empty = 0;
    for (const std::u16string& name : names) empty += RegistryText(HKEY_LOCAL_MACHINE, kEngineKey, name.c_str()).empty();
    EXPECT_EQ(empty, 5);
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kEngineKey, u"TranslationEngine"), u"EjEngineServer.TranslationEngine.1");
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kEngineKey, u"SourceLanguage"), u"English");
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kEngineKey, u"TranslationLanguage"), u"Japanese");

    const std::u16string classKey = kEngineClassKey;
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, classKey + u"\\LocalServer32", nullptr), RealPathText(EJ_ENGINE_SERVER));
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, classKey + u"\\LocalServerLibrary", nullptr),
              RealPathText(EJ_ENGINE_SERVER_LIBRARY));
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, classKey + u"\\ProgID", nullptr), u"EjEngineServer.TranslationEngine.1");
    for (const char16_t* progId : {u"EjEngineServer.TranslationEngine", u"EjEngineServer.TranslationEngine.1"}) {
        EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, std::u16string(progId) + u"\\CLSID", nullptr),
                  u"{37959F43-910B-449F-B07B-A19BE1D3124C}");
    }
    // The type library with it, so late-bound callers find the engine's names.
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"TypeLib\\{BFF0EE47-DAD7-4B0C-95AB-45E8DD90B01A}\\6.5"));
}

TEST(EngineServerRegistration, UnregServerRemovesOnlyTheEnginesOwnKeys) {
    ASSERT_EQ(StatusOf(EJ_ENGINE_SERVER, {"-RegServer"}), 0);
    const std::u16string other = std::u16string(kEngines) + u"\\Pennaro V6 J to E Translation Engine 6.5";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, other.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);

    ASSERT_EQ(StatusOf(EJ_ENGINE_SERVER, {"/UNREGSERVER"}), 0);
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kEngineKey));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, kEngineClassKey));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"EjEngineServer.TranslationEngine"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"EjEngineServer.TranslationEngine.1"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"TypeLib\\{BFF0EE47-DAD7-4B0C-95AB-45E8DD90B01A}\\6.5"));
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kEngines));
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, other));
    // Nothing left to remove is no failure.
    EXPECT_EQ(StatusOf(EJ_ENGINE_SERVER, {"-unregserver"}), 0);
}

TEST(EngineServerRegistration, TheLocatorRegistersAndUnregistersLikewise) {
    ASSERT_EQ(StatusOf(ENGINE_LOCATOR_SERVER, {"/regserver"}), 0);
    const std::u16string classKey = kLocatorClassKey;
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, classKey + u"\\LocalServer32", nullptr), RealPathText(ENGINE_LOCATOR_SERVER));
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, classKey + u"\\LocalServerLibrary", nullptr),
              RealPathText(ENGINE_LOCATOR_SERVER_LIBRARY));
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, u"EngineLocatorServer.Locator\\CLSID", nullptr),
              u"{AE6DF448-F093-4FCA-AC1A-99B7A412DF89}");
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"TypeLib\\{30ADC5D2-59B0-4E28-8545-2C73D467E23F}\\1.0"));

    ASSERT_EQ(StatusOf(ENGINE_LOCATOR_SERVER, {"-UnregServer"}), 0);
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, classKey));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"EngineLocatorServer.Locator"));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"CLSID"));
}

// The module at `path`, loaded into this process (its entry's address
// names it).
HMODULE LoadedServerModule(const char* path) {
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(library, nullptr) << path;
    if (library == nullptr) return HMODULE{};
    return ModuleHandleOfAddress(dlsym(library, "PennaroLocalServerMain"));
}

TEST(ServerVersionBlocks, EachServerModuleCarriesItsVersionsAndDescription) {
    const struct {
        const char* module;
        std::vector<WORD> fileVersion;
        std::vector<std::pair<std::u16string, std::u16string>> values;
    } cases[] = {
        {EJ_ENGINE_SERVER_LIBRARY, {6, 5, 4, 252}, {{u"FileDescription", u"E to J 翻訳エンジン エンジンモジュール"}}},
        {ENGINE_LOCATOR_SERVER_LIBRARY,
         {1, 0, 4, 252},
         {{u"FileDescription", u"翻訳エンジン ロケータモジュール"},
          {u"InternalName", u"EngineLocatorServer"},
          {u"OriginalFilename", u"EngineLocatorServer"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        const HMODULE module = LoadedServerModule(c.module);
        ASSERT_TRUE(module);
        const VersionTemplate* version = FindVersionTemplate(module);
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(std::vector<WORD>(version->fileVersion, version->fileVersion + 4), c.fileVersion);
        EXPECT_EQ(std::vector<WORD>(version->productVersion, version->productVersion + 4),
                  (std::vector<WORD>{6, 0, 4, 252}));
        std::vector<std::pair<std::u16string, std::u16string>> values;
        for (std::size_t i = 0; i < version->count; ++i) values.emplace_back(version->values[i].key, version->values[i].text);
        EXPECT_EQ(values, c.values);
    }
    // The engine's detailed version: its string 130 is the one its
    // specification reports.
    char16_t text[260] = {};
    EXPECT_EQ(LoadString(LoadedServerModule(EJ_ENGINE_SERVER_LIBRARY), kEngineDetailedVersionStringId, text, 260),
              static_cast<int>(std::char_traits<char16_t>::length(kEngineDetailedVersion)));
    EXPECT_EQ(std::u16string(text), kEngineDetailedVersion);
    EXPECT_EQ(LoadString(LoadedServerModule(ENGINE_LOCATOR_SERVER_LIBRARY), kEngineDetailedVersionStringId, text, 260),
              0);
}

class HostedEngine : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK); }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(HostedEngine, WithoutABusTheRegisteredEngineIsLoadedFromItsLibraryAndTranslates) {
    RegisterBuiltServer(EJ_ENGINE_SERVER);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"EjEngineServer.TranslationEngine", &clsid), S_OK);
    ComPtr<ITranslationEngine3> hosted;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_ITranslationEngine3, hosted.AsOutVoid()),
              S_OK);
    // The module is loaded into this process.
    std::string module;
    ASSERT_TRUE(EncodeUtf8(RealPathText(EJ_ENGINE_SERVER_LIBRARY), module));
    EXPECT_NE(ReadTestFile("/proc/self/maps").find(module), std::string::npos);
    Bstr fromModule;
    ASSERT_EQ(hosted->Translate(Bstr(u"I read a book.").Get(), &fromModule), S_OK);

    // This program's own engine over the same data.
    SetProgramFolderOverride(PENNARO_EJ_DATA_DIR);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(GetTranslationEngineClassObject(IID_IClassFactory, factory.AsOutVoid()), S_OK);
    ComPtr<ITranslationEngine3> own;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ITranslationEngine3, own.AsOutVoid()), S_OK);
    EXPECT_NE(static_cast<void*>(own.Get()), static_cast<void*>(hosted.Get()));
    Bstr fromProgram;
    ASSERT_EQ(own->Translate(Bstr(u"I read a book.").Get(), &fromProgram), S_OK);
    EXPECT_FALSE(fromModule.View().empty());
    EXPECT_EQ(fromModule.View(), fromProgram.View());
    own.Reset();
    SetProgramFolderOverride("");
    // The module registered its type library as it started: calls by name
    // reach every object of the hosted engine.
    ExpectLateBoundCallsMatch(hosted.Get());
}

// A caller's progress object that asks for a report every ten seconds and
// records the reports and the job's end.
class PENNARO_MODULE_LOCAL TenSecondProgress
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<TenSecondProgress, ISimpleTranslationProgress>,
      public CallRecord {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<TenSecondProgress, IDispatch, ISimpleTranslationProgress>(),
            InterfaceEntryOf<TenSecondProgress, ISimpleTranslationProgress>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT get_NotificationFrequency(FLOAT* seconds) override {
        *seconds = 10;
        return S_OK;
    }
    HRESULT NoteBytesProcessed(INT characters) override {
        std::lock_guard hold(lock_);
        reports_.push_back(characters);
        Note();
        return S_OK;
    }
    HRESULT Done(LONG) override {
        std::lock_guard hold(lock_);
        done_ = true;
        Note();
        return S_OK;
    }
    bool WaitForDone() {
        return WaitUntil([&] { return done_; });
    }
    std::vector<INT> Reports() {
        return Locked([&] { return reports_; });
    }

  private:
    std::vector<INT> reports_;
    bool done_ = false;
};

// The progress reports of one job of `engine` over `text`.
std::vector<INT> ReportsOfAJob(ITranslationEngine3* engine, const std::u16string& text) {
    const ComPtr<ChunkSource> source = MakeHeld<ChunkSource>();
    source->Give(text);
    source->End();
    const ComPtr<TextSink> sink = MakeHeld<TextSink>();
    const ComPtr<TenSecondProgress> progress = MakeHeld<TenSecondProgress>();
    ComPtr<IDispatch> job;
    EXPECT_EQ(engine->StartTranslation(static_cast<ITranslationSource*>(source.Get()),
                                       static_cast<ITranslationSink*>(sink.Get()),
                                       static_cast<ISimpleTranslationProgress*>(progress.Get()), nullptr, &job),
              S_OK);
    EXPECT_TRUE(job && progress->WaitForDone());
    EXPECT_FALSE(sink->Writes().empty());
    return progress->Reports();
}

TEST_F(HostedEngine, MeasuresItsReportIntervalsOnTheHostsTickClock) {
    RegisterBuiltServer(EJ_ENGINE_SERVER);
    // Reports go once ten seconds have passed since the last one (none
    // before: the tick count 0). A clock of the module's own would be the
    // real one, long past ten seconds, and report the first sentence.
    ManualTickClock clock(1000);
    ScopedTickClock useClock(clock);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"EjEngineServer.TranslationEngine", &clsid), S_OK);
    ComPtr<ITranslationEngine3> hosted;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_ITranslationEngine3, hosted.AsOutVoid()),
              S_OK);
    const std::u16string text = u"I read a book. She writes a letter. We like the garden.";
    EXPECT_TRUE(ReportsOfAJob(hosted.Get(), text).empty());

    // A minute on: the first sentence reports, the rest fall in its interval.
    clock.Advance(60000);
    const std::vector<INT> reports = ReportsOfAJob(hosted.Get(), text);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_GT(reports[0], 0);
    EXPECT_LT(reports[0], static_cast<INT>(text.size()));
}

}  // namespace
}  // namespace pennaro::testing
