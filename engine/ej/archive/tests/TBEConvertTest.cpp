/*
 * Converts archives on disk and checks what is left behind, for old and current formats, for
 * damaged files and for a process killed midway. The old archive is the current fixture with only
 * its version number changed, so one list of sentences serves to build and to verify. Contents are
 * read from the file itself through CheckArchiveInvariants, not through the TBE_File that wrote
 * it. The kill test uses the busy indicator's steps to hit a chosen moment and expects the next
 * writable open to undo the unfinished copy.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "ArchiveInvariants.h"
#include "ArchiveTestSupport.h"
#include "engine/ej/archive/TBE_File.h"

namespace pennaro {
namespace {

using namespace pennaro::testing;
namespace fs = std::filesystem;

constexpr uint32_t kVersionField = 4;

// Called anew for building and for checking, so it must give the same list each time. The kill
// test also needs a file large enough for at least three copy steps.
std::vector<FixtureSentence> ConvertSentences() { return NumberedSentences(2000); }

// An archive of the older format: the same layout under version 3.
std::string OldArchiveBytes() {
    std::string bytes = BuildArchiveFixture(ConvertSentences()).bytes;
    PutU16At(bytes, kVersionField, 3);
    return bytes;
}

// A set, because directory_iterator gives the names in no fixed order.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Every sentence of the fixture, with its translation, is in the archive.
void ExpectEverySentence(const ArchiveContents& contents) {
    const auto sentences = ConvertSentences();
    // Equal counts, with each sentence found below, rule out extra records.
    ASSERT_EQ(contents.size(), sentences.size());
    for (const auto& sentence : sentences) {
        const auto found = contents.find(UpperCaseKey(sentence.source));
        ASSERT_NE(found, contents.end()) << sentence.source;
        EXPECT_EQ(found->second.translations[0], sentence.translations[0]);
    }
}

// Runs the test body with the current directory in an empty folder and
// checks that nothing appeared there.
class CurrentDirectoryGuard {
public:
    // The old directory is read before the body changes it. A file the conversion made under a
    // relative path would land in the empty folder.
    CurrentDirectoryGuard() : before_(fs::current_path()), folder_(MakeTestFolder("cwd")) { fs::current_path(folder_); }
    ~CurrentDirectoryGuard() {
        // Checked before going back, and with EXPECT, so that a failure still restores the
        // directory for later tests.
        EXPECT_TRUE(FilesIn(folder_).empty());
        fs::current_path(before_);
    }

private:
    fs::path before_;
    std::string folder_;
};

TEST(TBEConvertTest, AnOldArchiveIsBackedUpAndRebuiltWithEveryRecord) {
    CurrentDirectoryGuard cwd;
    const std::string folder = MakeTestFolder("archives");
    const std::string old = OldArchiveBytes();
    const std::string path = folder + "/memory.MQMEJ";
    WriteTestFile(path, old);
    {
        TBE_File archive;
        archive.Open(path, true, 0);
        EXPECT_FALSE(archive.IsWritable());  // older formats open read-only
        // Mode 0 keeps the old bytes as a backup, and the same object goes on as a writable
        // version 4 archive without being reopened.
        ASSERT_TRUE(archive.Convert(0));
        EXPECT_EQ(archive.FormatVersion(), 4);
        EXPECT_TRUE(archive.IsWritable());
        EXPECT_TRUE(archive.ConversionFile().empty());
        archive.Close();
    }
    EXPECT_EQ(TBE_File::BackupPathOf(path), folder + "/memory.M35.tma");
    EXPECT_EQ(ReadTestFile(folder + "/memory.M35.tma"), old);
    ArchiveContents contents;
    EXPECT_EQ(CheckArchiveInvariants(ReadTestFile(path), &contents), "");
    ExpectEverySentence(contents);
    // The whole folder is compared, so any leftover working file fails the test; the lock file is
    // expected to stay.
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"memory.MQMEJ", "memory.M35.tma", "memory.MQMEJ.lock"}));
    // It opens writable as a current archive now.
    TBE_File reopened;
    reopened.Open(path, true, 0);
    EXPECT_TRUE(reopened.IsWritable());
    EXPECT_FALSE(reopened.NeedsRepair());
}

// Mode 1 throws on an old archive and leaves its version at 3, so the same object can still be
// converted by mode 2, which leaves no backup.
TEST(TBEConvertTest, ModesOnAnOldArchive) {
    const std::string folder = MakeTestFolder("modes");
    const std::string path = folder + "/m.MQMEJ";
    WriteTestFile(path, OldArchiveBytes());
    TBE_File archive;
    archive.Open(path, true, 0);
    EXPECT_THROW(archive.Convert(1), TBEOldArchiveFormatErrorException);
    EXPECT_EQ(archive.FormatVersion(), 3);
    ASSERT_TRUE(archive.Convert(2));
    EXPECT_FALSE(fs::exists(folder + "/m.M35.tma"));
    ArchiveContents contents;
    EXPECT_EQ(CheckArchiveInvariants(ReadTestFile(path), &contents), "");
    ExpectEverySentence(contents);
    // An archive opened read-only is not converted.
    WriteTestFile(path, OldArchiveBytes());
    TBE_File reader;
    reader.Open(path, false, 0);
    EXPECT_THROW(reader.Convert(0), FileException);
    EXPECT_EQ(ReadTestFile(path), OldArchiveBytes());
}

TEST(TBEConvertTest, ADamagedRecordAreaFailsAndChangesNothing) {
    std::string bytes = OldArchiveBytes();
    // The last block's size field made 0.
    const auto fixture = BuildArchiveFixture(ConvertSentences());
    // The block with the highest offset, found without relying on the order of the records.
    const uint32_t last = *std::max_element(fixture.records.begin(), fixture.records.end());
    PutU16At(bytes, last, 0);
    const std::string folder = MakeTestFolder("damaged");
    const std::string path = folder + "/d.MQMEJ";
    WriteTestFile(path, bytes);
    TBE_File archive;
    archive.Open(path, true, 0);
    EXPECT_FALSE(archive.Convert(2));
    EXPECT_EQ(ReadTestFile(path), bytes);
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"d.MQMEJ", "d.MQMEJ.lock"}));
}

class RefusingHelper : public TorvaneTBEFile_Helper {
public:
    // The answer 0 refuses the salvage, so rebuilding a damaged archive ends in an exception.
    int ConfirmSalvage(int, const std::string&, const std::string&, int, int) override { return 0; }
};

TEST(TBEConvertTest, ConvertArchiveRebuildsOrThrowsWithThePath) {
    const std::string path = WriteArchiveFile("current.MQMEJ", BuildArchiveFixture(ConvertSentences()).bytes);
    {
        TBE_File archive(nullptr, &TorvaneTBEFile_Helper::Default());
        archive.Open(path, true, 0);
        TorvaneTBEFile_Helper::Default().ConvertArchive(&archive, path);
        archive.Close();
        ArchiveContents contents;
        EXPECT_EQ(CheckArchiveInvariants(ReadTestFile(path), &contents), "");
        ExpectEverySentence(contents);
    }
    // Declared before the archive that gets its address, so that it is destroyed after it.
    RefusingHelper refusing;
    TBE_File archive(nullptr, &refusing);
    archive.Open(path, true, 0);
    // Damage written behind the open archive's back: a block reaching past
    // the end, which the rebuild meets and the helper refuses to salvage.
    const auto fixture = BuildArchiveFixture(ConvertSentences());
    std::string bytes = ReadTestFile(path);
    PutU16At(bytes, *std::max_element(fixture.records.begin(), fixture.records.end()), 0xFFFF);
    WriteTestFile(path, bytes);
    // A try block instead of EXPECT_THROW, because the message must be searched for the path.
    try {
        refusing.ConvertArchive(&archive, path);
        ADD_FAILURE() << "no exception";
    } catch (const TBE_Archive::TBEFileRebuildErrorException& failure) {
        EXPECT_NE(std::string(failure.what()).find(path), std::string::npos) << failure.what();
    }
    WriteTestFile(path, OldArchiveBytes());
    TBE_File old;
    old.Open(path, true, 0);
    EXPECT_THROW(refusing.ConvertArchive(&old, path), TBEOldArchiveFormatErrorException);
}

// Kills itself with SIGKILL at one chosen step of the conversion.
class KillingIndicator : public TBE_BusyIndicator {
public:
    // With -1 it only counts, since steps is 1 at the first step and grows from there.
    explicit KillingIndicator(long killAt) : killAt_(killAt) {}
    void Step() override {
        // SIGKILL can't be caught, so no destructor or other cleanup runs in the process.
        if (++steps == killAt_) ::raise(SIGKILL);
    }
    long steps = 0;

private:
    long killAt_;
};

TEST(TBEConvertTest, AKillDuringTheCopyLeavesTheOldArchive) {
    const std::string folder = MakeTestFolder("crash");
    const std::string path = folder + "/c.MQMEJ";
    const std::string old = OldArchiveBytes();
    // A whole conversion, to count its steps: one per block of the record
    // area, then one per 0x8000 bytes put in place.
    WriteTestFile(path, old);
    KillingIndicator counting(-1);
    {
        TBE_File archive(&counting);
        archive.Open(path, true, 0);
        ASSERT_TRUE(archive.Convert(2));
    }
    // Each sentence makes one block and so one scan step; the remaining steps are the copy.
    const long scanSteps = static_cast<long>(ConvertSentences().size());
    const long copySteps = counting.steps - scanSteps;
    ASSERT_GE(copySteps, 3);

    for (int run = 0; run < 5; ++run) {
        // Spreads the five runs from the first copy step to the last but one: with 10 copy steps
        // they fall on 1, 3, 5, 7 and 9.
        const long killAt = scanSteps + 1 + run * (copySteps - 2) / 4;
        SCOPED_TRACE("killed at copy step " + std::to_string(killAt - scanSteps));
        WriteTestFile(path, old);
        // The kill has to hit a child, or it would end the test run itself.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KillingIndicator killing(killAt);
            TBE_File archive(&killing);
            archive.Open(path, true, 0);
            archive.Convert(2);
            // Reached only if the kill never came, and then the status check below fails. _exit
            // keeps the child from going on with the parent's tests and exit handlers.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_NE(ReadTestFile(path), old);  // the copy had begun
        // The next writable open puts the old archive back.
        TBE_File reopened;
        reopened.Open(path, true, 0);
        reopened.Close();
        EXPECT_EQ(ReadTestFile(path), old);
        for (const auto& name : FilesIn(folder)) EXPECT_EQ(name.find(".journal"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace pennaro
