#include "engine/common/ProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pennaro {
namespace {

TEST(ProgramFolder, DataFolderBesideTheBinaryUnlessOverridden) {
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    const std::string beside = (self.parent_path().parent_path() / "data").string();
    EXPECT_EQ(EngineProgramFolder(), beside);

    SetEngineProgramFolderOverride("/some/fixture/folder");
    EXPECT_EQ(EngineProgramFolder(), "/some/fixture/folder");
    SetEngineProgramFolderOverride("/another/one");
    EXPECT_EQ(EngineProgramFolder(), "/another/one");

    SetEngineProgramFolderOverride("");
    EXPECT_EQ(EngineProgramFolder(), beside);
}

}  // namespace
}  // namespace pennaro
