/*
 * Exercises HiveFile on real files: writes go through Modify, mostly by way of SetNumber, and are
 * checked through Current, often on a second HiveFile, or by reading the folder. The cases cover
 * two processes writing at once, recovery of damaged hives from the backup, file modes and failed
 * writes. The fault tests send the hive writer's renames through FailingRename, whose counter sets
 * how many fail. Reports are shared by the whole process, so SetUp empties them before each test.
 */
#include "platform/registry/HiveFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/registry/HiveText.h"
#include "platform/registry/RegistryReports.h"
#include "platform/registry/RegistryValueTypes.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::registry {
namespace {

// The bytes of a REG_DWORD, lowest first: 258 becomes 2, 1, 0, 0.
std::vector<std::uint8_t> Number(std::uint32_t n) {
    return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
            static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
}

// The callback returns true to have its change written; the result of Modify tells whether that
// worked.
bool SetNumber(HiveFile& hive, const std::u16string& key, const std::u16string& name,
               std::uint32_t n) {
    return hive.Modify([&](RegistryKey& root) {
        root.CreateSubkey(key).SetValue(name, REG_DWORD, Number(n));
        return true;
    });
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, and the tests compare with fixed lists and
    // positions.
    std::sort(names.begin(), names.end());
    return names;
}

class HiveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testing::TestHome() + "/config";
        TakeReports();
    }
    std::string folder_;
};

TEST_F(HiveFileTest, MissingFileIsAnEmptyHiveAndNothingIsWrittenForReads) {
    HiveFile hive(folder_, u"HKEY_CURRENT_USER");
    EXPECT_EQ(hive.Current().SubkeyCount(), 0u);
    // A callback that returns false asks for no write. That counts as success, and no hive file
    // appears.
    EXPECT_TRUE(hive.Modify([](RegistryKey&) { return false; }));
    EXPECT_FALSE(std::filesystem::exists(hive.Path()));
}

TEST_F(HiveFileTest, AnotherReaderSeesEachWrite) {
    HiveFile writer(folder_, u"HKEY_CURRENT_USER");
    // Opened before the first write, so each round below needs the reader to notice that the file
    // has changed.
    HiveFile reader(folder_, u"HKEY_CURRENT_USER");
    EXPECT_EQ(reader.Current().FindSubkey(u"k"), nullptr);
    for (std::uint32_t n = 1; n <= 5; ++n) {
        ASSERT_TRUE(SetNumber(writer, u"k", u"n", n));
        // Looked up in the other letter case on purpose, as is the value below.
        const RegistryKey* key = reader.Current().FindSubkey(u"K");
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->FindValue(u"N")->data, Number(n));
    }
    // Five writes leave one backup, not five, and no temporary files.
    EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{"HKEY_CURRENT_USER.reg",
                                                           "HKEY_CURRENT_USER.reg.bak",
                                                           "HKEY_CURRENT_USER.reg.lock"}));
}

// Writers killed before their renames left a hive temporary file and a
// backup link; the next write removes both.
TEST_F(HiveFileTest, TemporariesOfKilledWritersGoWithTheNextWrite) {
    HiveFile hive(folder_, u"HKEY_CURRENT_USER");
    ASSERT_TRUE(SetNumber(hive, u"k", u"n", 1));
    for (const char* left : {".tmp-4242-0-17", ".bak.tmp-4242"})
        testing::WriteTestFile(hive.Path() + left, "left by a killed writer");
    ASSERT_TRUE(SetNumber(hive, u"k", u"n", 2));
    EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{"HKEY_CURRENT_USER.reg",
                                                           "HKEY_CURRENT_USER.reg.bak",
                                                           "HKEY_CURRENT_USER.reg.lock"}));
}

TEST_F(HiveFileTest, ConcurrentWritersInTwoProcessesLoseNothing) {
    constexpr std::uint32_t kWrites = 40;
    pid_t child = fork();
    if (child == 0) {
        HiveFile hive(folder_, u"HKEY_LOCAL_MACHINE");
        bool ok = true;
        // Two letters make each name unique: n = 0 gives "aa", n = 27 gives "bb" and n = 39 gives
        // "nb". The write stands left of `&& ok`, so it still runs after an earlier one has
        // failed.
        for (std::uint32_t n = 0; n < kWrites; ++n)
            ok = SetNumber(hive, u"Shared", u"child" + std::u16string(1, u'a' + n % 26) +
                                               std::u16string(1, u'a' + n / 26), n) && ok;
        // Leaves at once, without running the exit handlers and buffered output the child
        // inherited from the test program.
        _exit(ok ? 0 : 1);
    }
    HiveFile hive(folder_, u"HKEY_LOCAL_MACHINE");
    for (std::uint32_t n = 0; n < kWrites; ++n)
        EXPECT_TRUE(SetNumber(hive, u"Shared", u"parent" + std::u16string(1, u'a' + n % 26) +
                                                    std::u16string(1, u'a' + n / 26), n));
    int status = 0;
    // Both writers must be done before the values are counted.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    HiveFile fresh(folder_, u"HKEY_LOCAL_MACHINE");
    // The prefixes keep the two sets apart, so 80 values must be there. A writer that saved over
    // the other's change would leave fewer.
    EXPECT_EQ(fresh.Current().FindSubkey(u"Shared")->Values().size(), 2 * kWrites);
}

TEST_F(HiveFileTest, CutShortFileIsKeptAsideAndThePreviousGoodOneRestored) {
    HiveFile hive(folder_, u"HKEY_CURRENT_USER");
    ASSERT_TRUE(SetNumber(hive, u"k", u"first", 1));
    // The second write turns the file holding only "first" into the backup, which is what the
    // recovery below can bring back.
    ASSERT_TRUE(SetNumber(hive, u"k", u"second", 2));
    const std::string whole = testing::ReadTestFile(hive.Path());
    const std::string cut = whole.substr(0, whole.size() / 2);
    testing::WriteTestFile(hive.Path(), cut);

    HiveFile reader(folder_, u"HKEY_CURRENT_USER");
    const RegistryKey* key = reader.Current().FindSubkey(u"k");
    ASSERT_NE(key, nullptr);
    EXPECT_NE(key->FindValue(u"first"), nullptr);
    EXPECT_EQ(key->FindValue(u"second"), nullptr);  // only in the damaged file

    const std::vector<std::string> reports = TakeReports();
    // Taking the reports also empties the list, so the check at the end of the test sees only
    // newer ones.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("damaged"), std::string::npos);
    std::string aside;
    for (const std::string& name : FilesIn(folder_))
        if (name.starts_with("HKEY_CURRENT_USER.reg.damaged-")) aside = folder_ + "/" + name;
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(testing::ReadTestFile(aside), cut);
    EXPECT_NE(reports[0].find(aside), std::string::npos);

    // The restored hive is a good file again: no further reports, and writes go on.
    ASSERT_TRUE(SetNumber(reader, u"k", u"third", 3));
    HiveFile again(folder_, u"HKEY_CURRENT_USER");
    EXPECT_NE(again.Current().FindSubkey(u"k")->FindValue(u"third"), nullptr);
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(HiveFileTest, DamagedFileWithoutBackupStartsEmptyAndIsKept) {
    testing::WriteTestFile(folder_ + "/HKEY_LOCAL_MACHINE.reg", "garbage");
    HiveFile hive(folder_, u"HKEY_LOCAL_MACHINE");
    EXPECT_EQ(hive.Current().SubkeyCount(), 0u);
    EXPECT_EQ(TakeReports().size(), 1u);
    // With no backup to restore, the damaged file is moved away and nothing takes its place until
    // a write.
    EXPECT_FALSE(std::filesystem::exists(hive.Path()));
    std::vector<std::string> names = FilesIn(folder_);
    ASSERT_EQ(names.size(), 2u);  // the damaged copy and the lock
    // The names are sorted and ".damaged-" comes before ".lock", so the first entry is the damaged
    // copy.
    EXPECT_TRUE(names[0].starts_with("HKEY_LOCAL_MACHINE.reg.damaged-"));
    EXPECT_EQ(testing::ReadTestFile(folder_ + "/" + names[0]), "garbage");
}

TEST_F(HiveFileTest, DamageFoundByAWriterIsRecoveredBeforeTheWrite) {
    HiveFile hive(folder_, u"HKEY_CURRENT_USER");
    ASSERT_TRUE(SetNumber(hive, u"k", u"first", 1));
    ASSERT_TRUE(SetNumber(hive, u"k", u"second", 2));
    testing::WriteTestFile(hive.Path(), "PennaroV6 Registry Version 1.00\n[HKEY_CURRENT_USER]\n");
    // No reader has met the damage yet, so this call must recover first. The new value then joins
    // "first" from the backup instead of an empty tree.
    ASSERT_TRUE(SetNumber(hive, u"k", u"third", 3));
    HiveFile reader(folder_, u"HKEY_CURRENT_USER");
    const RegistryKey* key = reader.Current().FindSubkey(u"k");
    ASSERT_NE(key, nullptr);
    EXPECT_NE(key->FindValue(u"first"), nullptr);
    EXPECT_NE(key->FindValue(u"third"), nullptr);
    EXPECT_EQ(TakeReports().size(), 1u);
}

// Makes the hive writer's renames fail a number of times.
int failingRenames = 0;
// Each failure uses up one of the count, and at zero the calls reach the real rename. Tests set
// the counter just before the step that should fail, so their preparation runs undisturbed.
int FailingRename(const char* from, const char* to) {
    if (failingRenames > 0) {
        --failingRenames;
        errno = EPERM;
        return -1;
    }
    return ::rename(from, to);
}

class HiveFileFaultTest : public HiveFileTest {
protected:
    void SetUp() override {
        HiveFileTest::SetUp();
        SetHiveRenameForTesting(FailingRename);
    }
    // The hook and the counter outlive the test object. TearDown also runs after a failed ASSERT,
    // so neither carries over into the next test.
    void TearDown() override {
        SetHiveRenameForTesting(nullptr);
        failingRenames = 0;
    }

    // A hive with a good backup, then damaged; returns the backup's text.
    std::string DamagedHiveWithGoodBackup() {
        HiveFile hive(folder_, u"HKEY_CURRENT_USER");
        // EXPECT is used because an ASSERT needs a function returning void. Two writes are needed,
        // since the first has no earlier file to back up.
        EXPECT_TRUE(SetNumber(hive, u"k", u"first", 1));
        EXPECT_TRUE(SetNumber(hive, u"k", u"second", 2));
        testing::WriteTestFile(hive.Path(), "garbage");
        return testing::ReadTestFile(hive.Path() + ".bak");
    }
};

TEST_F(HiveFileFaultTest, ADamagedHiveThatCannotBeMovedAsideNeverBecomesTheBackup) {
    const std::string backup = DamagedHiveWithGoodBackup();
    HiveFile hive(folder_, u"HKEY_CURRENT_USER");
    failingRenames = 1;  // the reader's recovery cannot move it aside
    // The single failure is spent here: the garbage stays in place while the reader is given the
    // backup's contents.
    EXPECT_NE(hive.Current().FindSubkey(u"k")->FindValue(u"first"), nullptr);  // seen as the backup
    EXPECT_EQ(testing::ReadTestFile(hive.Path()), "garbage");
    ASSERT_TRUE(SetNumber(hive, u"k", u"third", 3));  // moves it aside now
    // A write normally makes the current file the backup. Here that file was the garbage, so the
    // old backup must remain untouched.
    EXPECT_EQ(testing::ReadTestFile(hive.Path() + ".bak"), backup);
    HiveFile reader(folder_, u"HKEY_CURRENT_USER");
    const RegistryKey* key = reader.Current().FindSubkey(u"k");
    ASSERT_NE(key, nullptr);
    EXPECT_NE(key->FindValue(u"first"), nullptr);
    EXPECT_NE(key->FindValue(u"third"), nullptr);
    bool kept = false;
    for (const std::string& name : FilesIn(folder_))
        if (name.starts_with("HKEY_CURRENT_USER.reg.damaged-"))
            kept = testing::ReadTestFile(folder_ + "/" + name) == "garbage";
    EXPECT_TRUE(kept);
}

TEST_F(HiveFileFaultTest, AWriteThatCannotMoveTheDamagedFileAsideFailsAndKeepsBothFiles) {
    const std::string backup = DamagedHiveWithGoodBackup();
    HiveFile hive(folder_, u"HKEY_CURRENT_USER");
    failingRenames = 2;  // the recovery, then the write
    // With both attempts failing, the write has to give up, since going on would replace the only
    // copy of the damaged file.
    EXPECT_FALSE(SetNumber(hive, u"k", u"third", 3));
    EXPECT_EQ(testing::ReadTestFile(hive.Path()), "garbage");
    EXPECT_EQ(testing::ReadTestFile(hive.Path() + ".bak"), backup);
    const std::vector<std::string> reports = TakeReports();
    ASSERT_FALSE(reports.empty());
    // The recovery may report as well, so only the last entry is checked, not the number.
    EXPECT_NE(reports.back().find("could not be moved aside"), std::string::npos);
}

TEST_F(HiveFileFaultTest, ABackupThatCannotBeReplacedKeepsThePreviousOne) {
    HiveFile hive(folder_, u"HKEY_CURRENT_USER");
    ASSERT_TRUE(SetNumber(hive, u"k", u"first", 1));
    ASSERT_TRUE(SetNumber(hive, u"k", u"second", 2));
    const std::string backup = testing::ReadTestFile(hive.Path() + ".bak");
    // The one failure hits the step that puts the new backup in place. The hive's own rename comes
    // later and succeeds, so the write still returns true and the problem is only reported.
    failingRenames = 1;
    ASSERT_TRUE(SetNumber(hive, u"k", u"third", 3));
    EXPECT_EQ(testing::ReadTestFile(hive.Path() + ".bak"), backup);
    EXPECT_EQ(TakeReports().size(), 1u);
    // A leftover temporary link would end in this process's id, like the ".bak.tmp-4242" form used
    // above.
    for (const std::string& name : FilesIn(folder_)) EXPECT_FALSE(name.ends_with(std::to_string(getpid()))) << name;
}

TEST_F(HiveFileTest, HivesAndBackupsAreTheUsersOnlyWhateverTheUmask) {
    // A umask of 0 removes no permission bits, so the modes seen below come from the hive code
    // alone.
    const mode_t saved = ::umask(0);
    HiveFile hive(folder_, u"HKEY_CURRENT_USER");
    // The results are kept and asserted after the umask is restored: a failed ASSERT returns at
    // once and would leave 0 in force for later tests. The second write is what creates the
    // backup.
    const bool first = SetNumber(hive, u"k", u"first", 1);
    const bool second = SetNumber(hive, u"k", u"second", 2);
    ::umask(saved);
    ASSERT_TRUE(first && second);
    for (const std::string& path : {hive.Path(), hive.Path() + ".bak", hive.Path() + ".lock"}) {
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
    }
}

TEST_F(HiveFileTest, UnwritableFolderFailsTheWriteAndKeepsTheDiskContents) {
    // A plain file in the folder's place blocks the write even for root, which removing
    // permissions would not.
    testing::WriteTestFile(testing::TestHome() + "/blocked", "a file where the folder should be");
    HiveFile hive(testing::TestHome() + "/blocked", u"HKEY_CURRENT_USER");
    EXPECT_FALSE(SetNumber(hive, u"k", u"n", 1));
    // The failed change must not linger in memory either: the hive still reads as empty.
    EXPECT_EQ(hive.Current().FindSubkey(u"k"), nullptr);
}

}  // namespace
}  // namespace pennaro::registry
