#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

#include "engine/common/RegistryStrings.h"
#include "engine/common/UserDataFolder.h"
#include "engine/ej/service/DictionaryListFiles.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/UserDataLocations.h"
#include "engine/ej/service/tests/RegistryFixture.h"
#include "platform/testsupport/Sjis.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::testing {
namespace {

namespace fs = std::filesystem;

std::u16string Ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A program folder of the test's own, holding the given list files.
class DictionaryListFilesTest : public ::testing::Test {
  protected:
    std::string MakeProgramFolder(const std::string& name, const std::string& defaults,
                                  const std::string& technical, const std::string& builtIn = "") {
        const std::string folder = MakeTestFolder(name);
        WriteTestFile(folder + "/Default.zrinf", defaults);
        WriteTestFile(folder + "/TechDicts.zrinf", technical);
        WriteTestFile(folder + "/BuiltIn.zrinf", builtIn);
        return folder;
    }
    void TearDown() override { SetProgramFolderOverride(""); }
};

TEST_F(DictionaryListFilesTest, ListsOfTheProgramFolder) {
    const std::string technical = TestHome() + "/technical";
    SetRegistryString(HKEY_CURRENT_USER, kTechnicalDictionaryKey, "InstallFolder", technical);
    SetProgramFolderOverride(
        MakeProgramFolder("program", test::Sjis("file:///ユーザ.MQUEJ\r\nMed.td\r\nLaw.TD\r\n"),
                          test::Sjis("Med.td\t医学\r\nnotab\r\nEmpty.td\t\r\n\tNoName\r\n"),
                          "builtin://Extra.sdej\r\n"));
    EXPECT_EQ(GetDefaultDictionaryList(),
              (std::vector<std::u16string>{u"file:///ユーザ.MQUEJ", Ascii(technical + "/Med.td"),
                                           Ascii(technical + "/Law.TD")}));
    std::vector<std::u16string> files, names;
    GetTechnicalDictionaryNames(files, names);
    EXPECT_EQ(files, std::vector<std::u16string>{u"Med.td"});
    EXPECT_EQ(names, std::vector<std::u16string>{u"医学"});
    EXPECT_EQ(GetBuiltInDictionaryList(), std::vector<std::u16string>{u"builtin://Extra.sdej"});
}

TEST_F(DictionaryListFilesTest, EachFolderItsOwnListsReadOnce) {
    const std::string first = MakeProgramFolder("first", "a.mquej\r\n", "");
    const std::string second = MakeProgramFolder("second", "b.mquej\r\nc.mquej\r\n", "");
    SetProgramFolderOverride(first);
    EXPECT_EQ(GetDefaultDictionaryList(), std::vector<std::u16string>{u"a.mquej"});
    // Read once: a later change of the file is not seen.
    WriteTestFile(first + "/Default.zrinf", "changed.mquej\r\n");
    EXPECT_EQ(GetDefaultDictionaryList(), std::vector<std::u16string>{u"a.mquej"});
    SetProgramFolderOverride(second);
    EXPECT_EQ(GetDefaultDictionaryList(), (std::vector<std::u16string>{u"b.mquej", u"c.mquej"}));
    SetProgramFolderOverride(MakeTestFolder("nothing"));
    EXPECT_TRUE(GetDefaultDictionaryList().empty());
    std::vector<std::u16string> files = {u"x"}, names = {u"y"};
    GetTechnicalDictionaryNames(files, names);
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(names.empty());
}

TEST_F(DictionaryListFilesTest, TemplateCopiedOnceNeverOverAFile) {
    const std::string program = MakeProgramFolder("program", "", "");
    WriteTestFile(program + "/_PENNAROUSER.MQUEJ", "template bytes");
    SetProgramFolderOverride(program);
    const std::string target = GetUserDataFolder(kUserDictionaryFolder) + "/_PENNAROUSER.MQUEJ";
    GetBuiltInDictionaryList();
    EXPECT_EQ(ReadTestFile(target), "template bytes");
    // Once per user data folder: a removed copy is not made again.
    fs::remove(target);
    GetBuiltInDictionaryList();
    EXPECT_FALSE(fs::exists(target));

    WriteTestFile(target, "the user's own entries");
    EXPECT_FALSE(CopyFileIfAbsent(program + "/_PENNAROUSER.MQUEJ", target));
    EXPECT_EQ(ReadTestFile(target), "the user's own entries");
    EXPECT_FALSE(CopyFileIfAbsent(program + "/missing", target + ".x"));
    EXPECT_FALSE(fs::exists(target + ".x"));
}

TEST_F(DictionaryListFilesTest, ExistingUserDictionaryIsKept) {
    const std::string program = MakeProgramFolder("program", "", "");
    WriteTestFile(program + "/_PENNAROUSER.MQUEJ", "template bytes");
    const std::string target = GetUserDataFolder(kUserDictionaryFolder) + "/_PENNAROUSER.MQUEJ";
    WriteTestFile(target, "known content");
    SetProgramFolderOverride(program);
    GetBuiltInDictionaryList();
    EXPECT_EQ(ReadTestFile(target), "known content");
}

TEST_F(DictionaryListFilesTest, TheBuildsDataFolderHasItsListFiles) {
    for (const char* file : {kBuiltInListFile, kDefaultListFile, kTechnicalListFile}) {
        EXPECT_TRUE(fs::exists(std::string(SERVICE_TEST_DATA_FOLDER) + "/" + file)) << file;
    }
    SetProgramFolderOverride(SERVICE_TEST_DATA_FOLDER);
    EXPECT_TRUE(GetDefaultDictionaryList().empty());
}

TEST(ProgramFolderTest, FoundFromTheBinaryThatHoldsTheCode) {
    // Without the override: the data folder beside the module's bin folder,
    // not this test program's.
    void* module = dlopen(SERVICE_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    using Folder = const char* (*)();
    auto folderOfModule = reinterpret_cast<Folder>(dlsym(module, "ProgramFolderOfModule"));
    ASSERT_NE(folderOfModule, nullptr);
    EXPECT_EQ(fs::path(folderOfModule()),
              fs::canonical(SERVICE_TEST_BIN_FOLDER).parent_path() / "data");
    EXPECT_NE(std::string(folderOfModule()), ProgramFolder());
    // The module's copy has its own override.
    SetProgramFolderOverride("/somewhere/else/");
    EXPECT_EQ(ProgramFolder(), "/somewhere/else");
    EXPECT_EQ(GetProgramFolder("sub"), "/somewhere/else/sub");
    EXPECT_NE(std::string(folderOfModule()), "/somewhere/else");
    SetProgramFolderOverride("");
}

}  // namespace
}  // namespace pennaro::testing
