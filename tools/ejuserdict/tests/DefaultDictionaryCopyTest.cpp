// A fresh user data root gets the built default user dictionary, and the
// copy is an empty user dictionary file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/common/UserDataFolder.h"
#include "engine/ej/service/DictionaryListFiles.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/UserDataLocations.h"
#include "engine/ej/userdict/UDFile_EX_50.h"

namespace pennaro {
namespace {

TEST(DefaultUserDictionary, AFreshHomeGetsTheBuiltTemplateWithNoEntry) {
    SetProgramFolderOverride(PENNARO_TEST_DATA_DIR);
    const std::string copy =
        GetUserDataFolder(kUserDictionaryFolder) + "/" + kDefaultUserDictionaryFile;
    ASSERT_FALSE(std::filesystem::exists(copy));
    GetBuiltInDictionaryList();
    SetProgramFolderOverride("");
    ASSERT_TRUE(std::filesystem::exists(copy));
    UDFile_EX_50 store(copy, false);
    EXPECT_EQ(store.EntryCount(), 0u);
    EXPECT_TRUE(store.IsWritable());
    EXPECT_TRUE(store.SkippedEntries().empty());
}

}  // namespace
}  // namespace pennaro
