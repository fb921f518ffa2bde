#include "engine/je/vendor/tests/UserDataEntryPoints.h"

#include "engine/common/ProgramFolder.h"
#include "engine/je/vendor/JeProgramFolder.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::je::testing {

using pennaro::testing::MakeTestFolder;

void UserDataEntryPoints::SetUp() {
    SetEngineProgramFolderOverride(PENNARO_TEST_DATA_DIR);
    folders_.system = JeSystemDataFolder();
    folders_.control = MakeTestFolder("CTL");
    folders_.user = MakeTestFolder("USER");
    folders_.temporary = MakeTestFolder("TEMP");
    folders_.technical = MakeTestFolder("TECH");
    WriteVendorFolderValues(folders_);
    library_ = std::make_unique<LoadedVendorLibrary>(JeLibraryFolder());
    ASSERT_TRUE(library_->IsLoaded());
    library_->terminateLibrary();
    const VendorLibrarySettings settings = DefaultVendorSettings();
    ASSERT_EQ(library_->initializeLibrary(&settings), 0);
    ASSERT_EQ(library_->createContext(VMT_CONTEXT, "PennaroV6"), 0);
    ASSERT_EQ(library_->initialize(VMT_CONTEXT, "PennaroV6"), 0);
}

void UserDataEntryPoints::TearDown() {
    if (library_ && library_->IsLoaded()) library_->terminateLibrary();
    SetEngineProgramFolderOverride("");
}

UserDataEntryPoints::Translated UserDataEntryPoints::Translate(const std::string& text) {
    EXPECT_EQ(library_->setSource(VMT_CONTEXT, text.c_str()), 0);
    VendorSentenceResult result{};
    EXPECT_EQ(library_->translate(VMT_CONTEXT, 0, &result), 0);
    Translated t;
    if (!result.translation) return t;
    t.translation = result.translation;
    for (auto* w = result.targetWords; w && w->text; ++w)
        t.information.push_back(w->dictionaryInformation ? w->dictionaryInformation : "");
    for (auto* tag = result.dictionaryTags; tag && tag->tag && *tag->tag; ++tag)
        t.tags.emplace_back(tag->tag, tag->dictionaryName ? tag->dictionaryName : "");
    return t;
}

}  // namespace pennaro::je::testing
