// The J-to-E engine's user files and its two user-file interfaces, over the
// built translation library started as the engine starts it: kinds, names
// and mangled names, listings, making and removing files of each kind (no
// name reaching outside its folder), memory editing, and the name check's
// state kept per client object.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/common/PreferencesAccessor.h"
#include "engine/common/ProgramFolder.h"
#include "engine/common/UserDataFolder.h"
#include "engine/je/service/JeUserFileInterfaces.h"
#include "engine/je/service/JeUserFiles.h"
#include "engine/je/service/TranslationPreferences.h"
#include "engine/je/service/tests/JeServiceFixture.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
#include "platform/files/PathHelpers.h"
#include "platform/registry/Registry.h"
#include "platform/testsupport/TestHome.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"

namespace pennaro::je::testing {
namespace {

std::vector<std::int32_t> NumbersOf(const VARIANT& list) {
    std::vector<std::int32_t> numbers;
    EXPECT_EQ(list.vt, VT_ARRAY | VT_I4);
    if (list.vt != (VT_ARRAY | VT_I4)) return numbers;
    const auto count = static_cast<LONG>(SafeArrayElementCount(list.parray));
    for (LONG i = 0; i < count; ++i) {
        LONG value = 0;
        EXPECT_EQ(SafeArrayGetElement(list.parray, &i, &value), S_OK);
        numbers.push_back(value);
    }
    return numbers;
}

class JeUserFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        SetEngineProgramFolderOverride(PENNARO_TEST_DATA_DIR);
        ASSERT_TRUE(EngineStartup().ok);
        ComPtr<ITranslationPreferences2> defaults;
        ASSERT_EQ(CreateDefaultPreferences(&defaults), S_OK);
        ASSERT_EQ(defaults->QueryInterface(IidOf<IDispatch>(), preferences_.AsOutVoid()), S_OK);
    }
    void TearDown() override {
        DivedezEngineWrapper::Shutdown();
        SetEngineProgramFolderOverride("");
    }
    JePreferencesSource Source() {
        return [this] { return preferences_; };
    }
    std::vector<std::u16string> Listed(JeDictionaryInformation& info, LONG kind) {
        Variant list;
        INT code = -1;
        EXPECT_EQ(info.GetAvailableDictionaries(kind, &list, &code), S_OK);
        EXPECT_EQ(code, 0);
        return NamesOf(list);
    }
    std::string UserFolder() const { return GetUserDataFolder(kJeUserFolder); }

    ComPtr<IDispatch> preferences_;
};

TEST_F(JeUserFiles, KindsNamesAndLimits) {
    const struct {
        LONG kind;
        const char16_t* name;
        const char16_t* mangled;
        int limit;
    } rows[] = {
        {2, u"MYDICT", u"file:///MYDICT.MQUJE", 15},
        {2, u"ユーザ辞書（標準）", u"file:///_PENNAROUSER.MQUJE", 15},
        {4, u"事例文ファイル（標準）", u"file:///_PENNAROUSER.MQMJE", 15},
        {2, u"C:\\dicts\\ABC.MQUJE", u"file:///ABC.MQUJE", 15},
        {128, u"ABC", u"file:///ABC_.MQUJE", 14},
        {128, u"ABC_", u"file:///ABC_.MQUJE", 14},
        {128, u"", u"file:///_.MQUJE", 14},
        {1, u"Quillon", u"builtin://Quillon.SDJE", -1},
        {8, u"ends", u"file:///ends.SEFJE", 32},
        {16, u"pre", u"file:///pre.PREJE", 32},
        {32, u"post", u"file:///post.PSTJE", 32},
        {64, u"TECH", u"file:///TECH.MQTJE", -1},
        {3, u"odd", u"file:///odd", -1},
    };
    JeDictionaryInformation info(Source());
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        Bstr name{std::u16string_view(r.name)};
        BSTR mangled = nullptr;
        ASSERT_EQ(info.GetDictionaryMangledName(r.kind, name.Get(), &mangled), S_OK);
        EXPECT_EQ(BstrView(mangled), std::u16string_view(r.mangled));
        SysFreeString(mangled);
        INT limit = 0;
        EXPECT_EQ(info.LimitNewFileName(r.kind, &limit), S_OK);
        EXPECT_EQ(limit, r.limit);
    }
}

// The check of new names, and its result kept per client object: one
// client's GetErrorMessage never answers with another's check.
TEST_F(JeUserFiles, NameChecksAndTheirTextsPerClient) {
    const struct {
        LONG kind;
        const char16_t* name;
        INT code;
    } rows[] = {
        {2, u"MY_DICT2", 0},      {2, u"My_DICT2", kJeNameHasBadCharacter},
        {2, u"_MYDICT", kJeNameHasEdgeUnderscore}, {4, u"MYDICT_", kJeNameHasEdgeUnderscore},
        {128, u"ＡＢＣ", kJeNameHasBadCharacter},   {2, u"", 0},
        {8, u"any name at all", 0},
    };
    JeDictionaryInformation first(Source()), second(Source());
    for (const auto& r : rows) {
        INT code = -1;
        Bstr name{std::u16string_view(r.name)};
        EXPECT_EQ(first.IsValidNewFileName(r.kind, name.Get(), &code), S_OK);
        EXPECT_EQ(code, r.code) << r.kind;
    }
    auto message = [](JeDictionaryInformation& info, INT code, const char16_t* language) {
        BSTR text = nullptr;
        Bstr ui{std::u16string_view(language)};
        EXPECT_EQ(info.GetErrorMessage(code, ui.Get(), &text), S_OK);
        std::u16string out(BstrView(text));
        SysFreeString(text);
        return out;
    };
    INT code = 0;
    Bstr edge(u"_X");
    Bstr bad(u"x");
    ASSERT_EQ(first.IsValidNewFileName(4, edge.Get(), &code), S_OK);
    ASSERT_EQ(second.IsValidNewFileName(2, bad.Get(), &code), S_OK);
    EXPECT_EQ(message(second, kJeNameHasBadCharacter, u"Japanese"),
              u"名前に使用できるのは、半角の英大文字（A-Z）と半角の数字（0-9）と半角のアンダーバー（_）だけです。");
    EXPECT_EQ(message(first, kJeNameHasEdgeUnderscore, u"English"), u"Invalid Dictionary Name");
    // Asked again, the code is no longer the last check's: the library's text.
    const std::u16string library = message(first, kJeNameHasEdgeUnderscore, u"English");
    EXPECT_NE(library, u"Invalid Dictionary Name");
    EXPECT_FALSE(library.empty());
    EXPECT_EQ(message(first, 1055, u"English"), u"指定された事例は事例文ファイルにありません。");
}

TEST_F(JeUserFiles, FilesOfEachKindAreMadeListedAndRemoved) {
    JeDictionaryInformation info(Source());
    auto run = [&](bool create, LONG kind, const char16_t* name) {
        INT code = -1;
        Bstr text{std::u16string_view(name)};
        const HRESULT hr = create ? info.CreateDictionary(kind, text.Get(), &code) : info.DeleteDictionary(kind, text.Get(), &code);
        EXPECT_EQ(hr, S_OK) << kind;
        return code;
    };
    // The startup's default files are there; the built-in dummy is not offered.
    EXPECT_EQ(Listed(info, 2), (std::vector<std::u16string>{u"file:///_PENNAROUSER.MQUJE"}));
    EXPECT_EQ(Listed(info, 4), (std::vector<std::u16string>{u"file:///_PENNAROUSER.MQMJE"}));
    EXPECT_EQ(Listed(info, 128), (std::vector<std::u16string>{u"file:///_PENNAROUSER_.MQUJE"}));
    EXPECT_TRUE(Listed(info, 8).empty());
    EXPECT_TRUE(Listed(info, 1).empty());

    EXPECT_EQ(run(true, 2, u"MINE"), 0);
    EXPECT_EQ(run(true, 2, u"MINE"), 701);  // the library's: it exists
    EXPECT_EQ(run(true, 4, u"EXAMPLES"), 0);
    EXPECT_EQ(run(true, 128, u"LEARN"), 0);
    EXPECT_TRUE(std::filesystem::exists(JoinPath(UserFolder(), "LEARN_.jud")));
    EXPECT_EQ(Listed(info, 2), (std::vector<std::u16string>{u"file:///MINE.MQUJE", u"file:///_PENNAROUSER.MQUJE"}));
    EXPECT_EQ(Listed(info, 4), (std::vector<std::u16string>{u"file:///EXAMPLES.MQMJE", u"file:///_PENNAROUSER.MQMJE"}));

    // Rule files: 0, then "exists" (80); delete 0, then "not there" (2).
    for (const LONG kind : {8, 16, 32}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(run(true, kind, u"rules"), 0);
        EXPECT_EQ(run(true, kind, u"rules"), 80);
        EXPECT_EQ(Listed(info, kind), (std::vector<std::u16string>{u"file:///rules" + JeKindExtension(kind)}));
        BSTR path = nullptr;
        Bstr name(u"rules");
        ASSERT_EQ(info.GetDictionaryFilePath(kind, name.Get(), &path), S_OK);
        EXPECT_TRUE(std::filesystem::exists(ConvertWideToNarrow(std::u16string(BstrView(path)), kCodePageUtf8)));
        SysFreeString(path);
        EXPECT_EQ(run(false, kind, u"rules"), 0);
        EXPECT_EQ(run(false, kind, u"rules"), 2);
    }
    EXPECT_EQ(run(false, 2, u"MINE"), 0);
    EXPECT_EQ(run(false, 4, u"EXAMPLES"), 0);
    EXPECT_EQ(run(false, 128, u"LEARN"), 0);
    EXPECT_FALSE(std::filesystem::exists(JoinPath(UserFolder(), "LEARN_.jud")));
    EXPECT_EQ(run(false, 2, u"MINE"), 0);  // gone already: quiet

    // Kinds without a create or delete, and null names.
    INT code = -7;
    Bstr name(u"X");
    EXPECT_EQ(info.CreateDictionary(1, name.Get(), &code), E_FAIL);
    EXPECT_EQ(info.DeleteDictionary(64, name.Get(), &code), E_FAIL);
    EXPECT_EQ(info.CreateDictionary(2, nullptr, &code), E_FAIL);
    EXPECT_EQ(info.DeleteDictionary(16, nullptr, &code), E_FAIL);
    EXPECT_EQ(code, -7);
    EXPECT_EQ(info.RenameDictionary(2, name.Get(), name.Get(), &code), E_FAIL);
    BSTR path = nullptr;
    EXPECT_EQ(info.GetDictionaryFilePath(2, name.Get(), &path), S_OK);
    EXPECT_TRUE(BstrView(path).empty());
    SysFreeString(path);
}

// Technical dictionaries are listed from the technical folder the start-up
// gives the library (the user's InstallFolder here).
TEST_F(JeUserFiles, TechnicalDictionariesAreListedFromTheirFolder) {
    JeDictionaryInformation info(Source());
    EXPECT_TRUE(Listed(info, 64).empty());
    DivedezEngineWrapper::Shutdown();
    const std::string technical = pennaro::testing::MakeTestFolder("technical");
    std::filesystem::copy_file(std::string(PENNARO_TEST_DATA_DIR) + "/je/SYS/jesystem.jtd", technical + "/MEDICAL.jtd");
    HKEY key{};
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kJeTechnicalDictionaryKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "InstallFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(technical.data()),
                             static_cast<DWORD>(technical.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_TRUE(EngineStartup().ok);
    EXPECT_EQ(Listed(info, 64), (std::vector<std::u16string>{u"file:///MEDICAL.MQTJE"}));
}

// Names come from clients: one that could reach outside its folder is
// refused, and nothing outside is made or removed.
TEST_F(JeUserFiles, NoNameReachesOutsideItsFolder) {
    JeDictionaryInformation info(Source());
    const std::string outside = JoinPath(pennaro::testing::TestHome(), "victim.PREJE");
    pennaro::testing::WriteTestFile(outside, "keep");
    const std::string outsideDictionary = JoinPath(GetUserDataFolder("JETranslation"), "victim.jud");
    pennaro::testing::WriteTestFile(outsideDictionary, "keep");
    const struct {
        LONG kind;
        const char16_t* name;
        INT code;
    } rows[] = {
        {16, u"../../victim", 123}, {16, u"/tmp/victim", 123}, {16, u"a/b", 123},  {16, u"..", 123},
        {16, u"C:victim", 123},     {2, u"../victim", 1025},   {2, u"sub/victim", 1025},
        {128, u"../victim", 1025},  {4, u"/victim", 1025},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.name, r.name + std::char_traits<char16_t>::length(r.name)));
        Bstr name{std::u16string_view(r.name)};
        for (const bool create : {true, false}) {
            INT code = -1;
            EXPECT_EQ(create ? info.CreateDictionary(r.kind, name.Get(), &code)
                             : info.DeleteDictionary(r.kind, name.Get(), &code),
                      S_OK);
            EXPECT_EQ(code, r.code);
        }
    }
    EXPECT_EQ(pennaro::testing::ReadTestFile(outside), "keep");
    EXPECT_EQ(pennaro::testing::ReadTestFile(outsideDictionary), "keep");
}

TEST_F(JeUserFiles, MemoriesAreEditedThroughTheirInterface) {
    JeTmaEditing tma(Source());
    INT code = -1;
    Bstr memory(u"EXAMPLES");
    ASSERT_EQ(tma.CreateDictionary(memory.Get(), &code), S_OK);
    ASSERT_EQ(code, 0);
    Variant list;
    ASSERT_EQ(tma.GetDictionariesList(&list, &code), S_OK);
    EXPECT_EQ(NamesOf(list), (std::vector<std::u16string>{u"file:///EXAMPLES.MQMJE", u"file:///_PENNAROUSER.MQMJE"}));

    Bstr source(u"猫が好きです。"), target(u"I like cats."), empty(u"");
    EXPECT_EQ(tma.AddEntry(empty.Get(), source.Get(), target.Get(), &code), S_OK);
    EXPECT_EQ(code, 311);
    ASSERT_EQ(tma.AddEntry(memory.Get(), source.Get(), target.Get(), &code), S_OK);  // ".MQMJE" appended
    EXPECT_EQ(code, 0);
    Bstr lower(u"file:///EXAMPLES.mqmje");
    Bstr dogs(u"犬が好きです。"), dogTarget(u"I like dogs.");
    ASSERT_EQ(tma.AddEntry(lower.Get(), dogs.Get(), dogTarget.Get(), &code), S_OK);
    EXPECT_EQ(code, 0);

    // The engine's preferences list the memory: the hits name its position.
    PreferencesAccessor(preferences_.Get()).PutDictionaryList({u"file:///EXAMPLES.MQMJE"});
    Variant positions, similarities, sources, targets;
    Bstr cat(u"猫が好きです。");
    ASSERT_EQ(tma.FindSimilarSentences(cat.Get(), 50, 5, &positions, &similarities, &sources, &targets, &code), S_OK);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(NumbersOf(positions), (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(NumbersOf(similarities), (std::vector<std::int32_t>{100, 83}));
    EXPECT_EQ(NamesOf(targets), (std::vector<std::u16string>{u"I like cats.", u"I like dogs."}));
    BSTR made = nullptr;
    ASSERT_EQ(tma.MakeTargetBySim(dogs.Get(), cat.Get(), target.Get(), &made, &code), S_OK);
    EXPECT_EQ(BstrView(made), u"I like dogs.");
    SysFreeString(made);

    const std::string file = JoinPath(JeTemporaryFolder(), "examples.txt");
    const std::u16string wideFile = ConvertNarrowToWide(file, kCodePageUtf8);
    Bstr exportFile{std::u16string_view(wideFile)};
    INT items = -1;
    ASSERT_EQ(tma.Export(memory.Get(), exportFile.Get(), 1, &items, &code), S_OK);
    EXPECT_EQ(items, 2);
    // A failure leaves the count unwritten and gives the library's number.
    items = -1;
    Bstr absent(u"ABSENT");
    ASSERT_EQ(tma.Export(absent.Get(), exportFile.Get(), 0, &items, &code), S_OK);
    EXPECT_EQ(code, 1024);
    EXPECT_EQ(items, -1);

    ASSERT_EQ(tma.DelEntry(memory.Get(), dogs.Get(), dogTarget.Get(), &code), S_OK);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(tma.DelEntry(memory.Get(), dogs.Get(), dogTarget.Get(), &code), S_OK);
    EXPECT_EQ(code, 1055);
    BSTR text = nullptr;
    ASSERT_EQ(tma.GetErrorMessage(code, &text), S_OK);
    EXPECT_EQ(BstrView(text), u"指定された事例は事例文ファイルにありません。");
    SysFreeString(text);
    BSTR full = nullptr;
    EXPECT_EQ(tma.GetFullPath(memory.Get(), &full, &code), E_NOTIMPL);
    EXPECT_EQ(full, nullptr);

    ASSERT_EQ(tma.RemoveDictionary(memory.Get(), &code), S_OK);
    EXPECT_FALSE(std::filesystem::exists(
        JoinPath(JoinPath(UserFolder(), kJeMemorySubfolder), "EXAMPLES.tmd")));
}

}  // namespace
}  // namespace pennaro::je::testing
