// The engine's start-up: the folder values the library starts from and the
// user's default files.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/common/ProgramFolder.h"
#include "engine/common/UserDataFolder.h"
#include "engine/je/vendor/JeProgramFolder.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "engine/je/wrapper/tests/WrapperFixture.h"
#include "platform/files/PathHelpers.h"
#include "platform/registry/Registry.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::je::testing {
namespace {

namespace fs = std::filesystem;
using pennaro::testing::MakeTestFolder;
using pennaro::testing::ReadTestFile;
using pennaro::testing::WriteTestFile;

// Every path below `folder`, with each file's content.
std::set<std::pair<std::string, std::string>> Tree(const std::string& folder) {
    std::set<std::pair<std::string, std::string>> tree;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        tree.insert({e.path().string(), e.is_regular_file() ? ReadTestFile(e.path().string()) : ""});
    return tree;
}

void WriteInstallFolder(HKEY root, const std::string& folder) {
    HKEY key{};
    ASSERT_EQ(RegCreateKeyExA(root, kJeTechnicalDictionaryKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, "InstallFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.data()),
                             static_cast<DWORD>(folder.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

class JeStartupTest : public ::testing::Test {
  protected:
    void SetUp() override { SetEngineProgramFolderOverride(PENNARO_TEST_DATA_DIR); }
    void TearDown() override { SetEngineProgramFolderOverride(""); }
};

TEST_F(JeStartupTest, PublishesTheFoldersAndGivesANewUserTheDefaultFiles) {
    ASSERT_TRUE(EngineStartup().ok);
    const std::string user = GetUserDataFolder(kJeUserFolder);
    EXPECT_EQ(ReadLibraryFolderValue(), JeLibraryFolder());
    EXPECT_EQ(ReadJeValue("JEPATH"), JeSystemDataFolder());
    EXPECT_EQ(ReadJeValue("JEPATH_CTL"), GetUserDataFolder(kJeControlFolder));
    EXPECT_EQ(ReadJeValue("JEPATH_USER"), user);
    EXPECT_EQ(ReadJeValue("JETMPDIR"), GetUserDataFolder(kJeTemporaryFolder));
    EXPECT_EQ(ReadJeValue("JEPATH_TECH"), JeTechnicalFolder());
    const std::string master = ReadTestFile(JoinPath(JeSystemDataFolder(), "jeuser.master"));
    ASSERT_FALSE(master.empty());
    for (const char* name : {"transac.jud", "_PENNAROUSER.jud", "_PENNAROUSER_.jud"})
        EXPECT_EQ(ReadTestFile(JoinPath(user, name)), master) << name;
    for (const char* suffix : {"", "2", "3", "4"}) {
        EXPECT_EQ(ReadTestFile(JoinPath(user, std::string("tm2_usr/_PENNAROUSER.tmd") + suffix)),
                  ReadTestFile(JoinPath(JeSystemDataFolder(), std::string("transac.tmd") + suffix)));
    }

    // A second run changes no user file and writes the same values.
    WriteTestFile(JoinPath(user, "_PENNAROUSER.jud"), "the user's own entries");
    const auto before = Tree(pennaro::testing::TestHome() + "/data");
    ASSERT_TRUE(EngineStartup().ok);
    EXPECT_EQ(Tree(pennaro::testing::TestHome() + "/data"), before);
    EXPECT_EQ(ReadLibraryFolderValue(), JeLibraryFolder());
    EXPECT_EQ(ReadJeValue("JEPATH_USER"), user);
}

TEST_F(JeStartupTest, FoldersThatCannotBeMadeAreNoFailure) {
    // A file where the user data root and the user's technical folder must go.
    const std::string root = pennaro::testing::TestHome() + "/data";
    fs::remove_all(root);
    WriteTestFile(root, "not a folder");
    const std::string blocked = MakeTestFolder("blocked");
    WriteTestFile(blocked + "/file", "");
    WriteInstallFolder(HKEY_CURRENT_USER, blocked + "/file/tech");
    ASSERT_TRUE(EngineStartup().ok);
    EXPECT_EQ(ReadJeValue("JEPATH_CTL"), root + "/JETranslation/CTL");
    EXPECT_EQ(ReadJeValue("JEPATH_USER"), root + "/JETranslation/USER");
    EXPECT_EQ(ReadJeValue("JETMPDIR"), "");
    EXPECT_EQ(ReadJeValue("JEPATH_TECH"), "");
    EXPECT_EQ(ReadLibraryFolderValue(), JeLibraryFolder());
    EXPECT_EQ(ReadJeValue("JEPATH"), JeSystemDataFolder());
}

TEST_F(JeStartupTest, AValueLeftByAnotherBuildIsCorrected) {
    WriteLibraryFolderValue("/another/build/data/je/DLLs");
    ASSERT_TRUE(EngineStartup().ok);
    EXPECT_EQ(ReadLibraryFolderValue(), JeLibraryFolder());
}

TEST_F(JeStartupTest, NothingIsCreatedInsideTheProgramFolder) {
    const std::string copy = MakeTestFolder("program");
    fs::create_directories(copy + "/je/DLLs");
    fs::copy(JoinPath(PENNARO_TEST_DATA_DIR, "je/SYS"), copy + "/je/SYS");
    SetEngineProgramFolderOverride(copy);
    const auto before = Tree(copy);
    ASSERT_TRUE(EngineStartup().ok);
    EXPECT_EQ(Tree(copy), before);
    EXPECT_EQ(ReadJeValue("JEPATH_TECH"), "");  // the copy has no TECH

    // Without DLLs or SYS there the start-up fails and writes nothing.
    WriteLibraryFolderValue("");
    fs::remove_all(copy + "/je/DLLs");
    const JeStartupResult result = EngineStartup();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.programFolderIncomplete);
    EXPECT_EQ(ReadLibraryFolderValue(), "");
    EXPECT_FALSE(fs::exists(copy + "/je/DLLs"));
}

TEST_F(JeStartupTest, TheUsersTechnicalFolderBeforeTheMachines) {
    const std::string mine = MakeTestFolder("mine");
    const std::string machine = MakeTestFolder("machine");
    EXPECT_EQ(GetTechDictFolder(), JeTechnicalFolder());
    WriteInstallFolder(HKEY_LOCAL_MACHINE, machine + "\\");
    EXPECT_EQ(GetTechDictFolder(), machine);
    WriteInstallFolder(HKEY_CURRENT_USER, mine + "\\");
    EXPECT_EQ(GetTechDictFolder(), mine);
    ASSERT_TRUE(EngineStartup().ok);
    EXPECT_EQ(ReadJeValue("JEPATH_TECH"), mine);
    // A folder that does not exist is not made.
    WriteInstallFolder(HKEY_CURRENT_USER, mine + "/gone");
    EXPECT_EQ(GetTechDictFolder(), "");
    EXPECT_FALSE(fs::exists(mine + "/gone"));
}

}  // namespace
}  // namespace pennaro::je::testing
