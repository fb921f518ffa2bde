// The recording fake, reached as the engine will reach it: through the
// program-folder override pointing at the fake's own program folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/common/ProgramFolder.h"
#include "engine/je/vendor/JeProgramFolder.h"
#include "engine/je/vendor/VendorEntryPointNames.h"
#include "engine/je/vendor/fake/FakeVendorControl.h"
#include "engine/je/vendor/testing/SentenceResultContract.h"
#include "engine/je/vendor/tests/LoadedVendorLibrary.h"
#include "platform/files/PathHelpers.h"
#include "platform/testsupport/Sjis.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::je::testing {
namespace {

class FakeVendorLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetEngineProgramFolderOverride(PENNARO_TEST_FAKE_PROGRAM_FOLDER);
        Load(JeLibraryFolder());
    }
    void TearDown() override { SetEngineProgramFolderOverride(""); }

    void Load(const std::string& folder) {
        library_ = std::make_unique<LoadedVendorLibrary>(folder);
        ASSERT_TRUE(library_->IsLoaded());
        reset_ = library_->Resolve<FakeVendorResetFunction>("fake_vendor_reset");
        loadScript_ = library_->Resolve<FakeVendorLoadScriptFunction>("fake_vendor_load_script");
        callLog_ = library_->Resolve<FakeVendorCallLogFunction>("fake_vendor_call_log");
        ASSERT_TRUE(reset_ && loadScript_ && callLog_);
        reset_();
    }

    std::unique_ptr<LoadedVendorLibrary> library_;
    FakeVendorResetFunction reset_ = nullptr;
    FakeVendorLoadScriptFunction loadScript_ = nullptr;
    FakeVendorCallLogFunction callLog_ = nullptr;
};

TEST_F(FakeVendorLibraryTest, HasAProgramFolderOfItsOwn) {
    EXPECT_EQ(JeProgramFolder(), JoinPath(PENNARO_TEST_FAKE_PROGRAM_FOLDER, "je"));
    EXPECT_TRUE(std::filesystem::is_directory(JeSystemDataFolder()));
    for (std::string_view name : kVendorEntryPointNames)
        EXPECT_NE(library_->Find(std::string(name).c_str()), nullptr) << name;
}

TEST_F(FakeVendorLibraryTest, FailsTheScriptedCallAndLogsEveryCallInOrder) {
    ASSERT_EQ(loadScript_("fail\t3\t4242\n"), 0);
    const VendorLibrarySettings settings = DefaultVendorSettings();
    EXPECT_EQ(library_->initializeLibrary(&settings), 0);
    EXPECT_EQ(library_->createContext(VMT_CONTEXT, "PennaroV6"), 0);
    EXPECT_EQ(library_->initialize(VMT_CONTEXT, "PennaroV6"), 4242);
    EXPECT_EQ(library_->lastError(VMT_CONTEXT), 4242);
    EXPECT_EQ(SetEnvironmentValue(*library_, "DICT_USER", "transac"), 0);
    EXPECT_STREQ(callLog_(),
                 "mtdll_initialize(\"Software\\Quillon Corp.\\PennaroV6\\CommonPreferences\", \"PennaroV6\", 1, 0, 0)\n"
                 "mt_create_new_custom(1, \"PennaroV6\")\n"
                 "mt_initialize(1, \"PennaroV6\")\n"
                 "mt_get_last_error(1)\n"
                 "mt_set_new_env(1, \"DICT_USER\", \"transac\")\n");
}

TEST_F(FakeVendorLibraryTest, HandsOutCannedSentencesThatKeepTheContract) {
    using test::Sjis;
    const std::string script = Sjis(
        "sentence\t猫です。\tIt is a cat.\n"
        "source-word\t1\t猫\t7\t名\n"
        "source-word\t2\tです。\t8\t機能\n"
        "target-word\t1\tIt is a cat\tc(c1)\t1\t2\n"
        "target-word\t2\t.\t\t0\t0\n"
        "tag\tc1\tgeneral\n");
    ASSERT_EQ(loadScript_(script.c_str()), 0);
    EXPECT_EQ(library_->setSource(VMT_CONTEXT, "x"), 0);
    VendorSentenceResult result{};
    ASSERT_EQ(library_->translate(VMT_CONTEXT, 0, &result), 0);
    ASSERT_NE(result.source, nullptr);
    EXPECT_EQ(std::string(result.translation), "It is a cat.");
    EXPECT_EQ(result.sourceWords[0].learningValue, 7);
    EXPECT_EQ(CheckSentenceResult(result), std::vector<std::string>());
    ASSERT_EQ(library_->translate(VMT_CONTEXT, 0, &result), 0);
    EXPECT_EQ(result.source, nullptr);
}

TEST_F(FakeVendorLibraryTest, ReportsTheLineItCannotRead) {
    EXPECT_EQ(loadScript_("# comment\n\nfail\t1\t5\nfail\tx\t5\n"), 4);
    EXPECT_EQ(loadScript_("target-word\t1\tx\t\t0\t0\n"), 1);  // no sentence to belong to
    EXPECT_EQ(loadScript_("unknown\n"), 1);
}

TEST_F(FakeVendorLibraryTest, ReadsTheScriptFileBesideACopy) {
    // A copy of the fake in a program folder of the test's own, for an engine
    // running in another process.
    const std::string folder = pennaro::testing::MakeTestFolder("copy/je/DLLs");
    std::filesystem::copy_file(JoinPath(JeLibraryFolder(), VMT_LIBRARY_FILE_NAME),
                               JoinPath(folder, VMT_LIBRARY_FILE_NAME));
    const std::string log = JoinPath(pennaro::testing::TestHome(), "calls.log");
    pennaro::testing::WriteTestFile(JoinPath(folder, "fake-script.txt"), "fail\t2\t77\nlog-file\t" + log + "\n");
    Load(folder);
    const VendorLibrarySettings settings = DefaultVendorSettings();
    EXPECT_EQ(library_->initializeLibrary(&settings), 0);
    EXPECT_EQ(library_->createContext(VMT_CONTEXT, "PennaroV6"), 77);
    EXPECT_EQ(pennaro::testing::ReadTestFile(log),
              "mtdll_initialize(\"Software\\Quillon Corp.\\PennaroV6\\CommonPreferences\", \"PennaroV6\", 1, 0, 0)\n"
              "mt_create_new_custom(1, \"PennaroV6\")\n");
}

}  // namespace
}  // namespace pennaro::je::testing
