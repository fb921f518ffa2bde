/*
 * Checks that a file replaced through a temporary neighbour is seen either whole and old or whole
 * and new. The tests write through AtomicFileWriter or the one-call WriteFileAtomically, then
 * compare the folder's complete listing, where a leftover temporary shows up as an extra name.
 * Those exact listings need a folder that starts without files of other tests. The later cases
 * deal with temporaries left by killed writers and with two writers on one path.
 */
#include "platform/files/AtomicFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <set>

#include "platform/files/FileException.h"
#include "platform/files/PathHelpers.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

// The folder must exist. The dot entries are dropped and the set sorts the names, so expectations
// do not depend on directory order.
std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.insert(name);
    }
    closedir(dir);
    return names;
}

TEST(AtomicFileWriter, CreatesANewFile) {
    const std::string folder = testing::MakeTestFolder("w");
    WriteFileAtomically(folder + "/new.xml", "<a/>");
    EXPECT_EQ(testing::ReadTestFile(folder + "/new.xml"), "<a/>");
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"new.xml"});
}

TEST(AtomicFileWriter, ReplacesTheFileKeepingItsPermissions) {
    const std::string folder = testing::MakeTestFolder("w");
    const std::string path = folder + "/prefs.txt";
    testing::WriteTestFile(path, "old contents");
    chmod(path.c_str(), 0640);
    // A reader that opened the old file keeps reading the old whole file.
    const int reader = open(path.c_str(), O_RDONLY);
    WriteFileAtomically(path, "new");
    EXPECT_EQ(testing::ReadTestFile(path), "new");
    char buffer[32] = {};
    // All 12 bytes of the old text arrive because the open descriptor still refers to the old
    // file, while the name already leads to the new one.
    EXPECT_EQ(read(reader, buffer, sizeof buffer), 12);
    EXPECT_STREQ(buffer, "old contents");
    close(reader);
    struct stat info {};
    stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"prefs.txt"});
}

TEST(AtomicFileWriter, AGivenModeHoldsForTheTemporaryAndTheFileWhateverTheUmask) {
    const std::string folder = testing::MakeTestFolder("w");
    const std::string path = folder + "/hive.reg";
    testing::WriteTestFile(path, "old");
    chmod(path.c_str(), 0644);
    // With a umask of 0 nothing is masked off, so 0600 can come only from the mode given to the
    // writer. The old file's 0644 shows that a given mode also wins over the existing permissions.
    const mode_t saved = umask(0);
    struct stat temporary {};
    {
        AtomicFileWriter writer(path, 0600);
        // Looked at while the writer is still open, since after the commit this name is gone.
        stat(writer.TemporaryPath().c_str(), &temporary);
        writer.Write("new");
        writer.Commit();
    }
    WriteFileAtomically(folder + "/fresh.reg", "x", 0600);
    // The umask belongs to the whole process, so it is put back before the checks.
    umask(saved);
    EXPECT_EQ(temporary.st_mode & 0777, 0600u);
    for (const std::string& written : {path, folder + "/fresh.reg"}) {
        struct stat info {};
        stat(written.c_str(), &info);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << written;
    }
}

TEST(AtomicFileWriter, UncommittedWriteLeavesTheOldFileAndNoTemporary) {
    const std::string folder = testing::MakeTestFolder("w");
    const std::string path = folder + "/keep.txt";
    testing::WriteTestFile(path, "old");
    {
        // The scope ends without a commit, so it is the destructor that has to remove the
        // temporary.
        AtomicFileWriter writer(path);
        writer.Write("half of the new");
        // rfind from position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(writer.TemporaryPath().rfind(folder + "/keep.txt", 0), 0u);
    }
    EXPECT_EQ(testing::ReadTestFile(path), "old");
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"keep.txt"});
}

TEST(AtomicFileWriter, MissingFolderIsAFileException) {
    try {
        WriteFileAtomically(testing::TestHome() + "/none/x.txt", "x");
        FAIL();
    } catch (const FileException& e) {
        EXPECT_EQ(e.ErrorNumber(), ENOENT);
        // The exception names the requested file, not the temporary that could not be created.
        EXPECT_EQ(e.FileName(), testing::TestHome() + "/none/x.txt");
    }
}

TEST(AtomicFileWriter, CommitOverAFolderFailsAndCleansUp) {
    const std::string folder = testing::MakeTestFolder("w");
    testing::MakeTestFolder("w/target");
    // A rename cannot put a regular file over a folder, so writing the temporary works and the
    // failure comes at the commit.
    EXPECT_THROW(WriteFileAtomically(folder + "/target", "x"), FileException);
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"target"});
}

TEST(AtomicFileWriter, WritingAfterCommitIsRefused) {
    const std::string path = testing::MakeTestFolder("w") + "/once.txt";
    AtomicFileWriter writer(path);
    writer.Write("a");
    writer.Commit();
    EXPECT_THROW(writer.Write("b"), FileException);
    // A second commit is refused as well, and the committed contents stay as they were.
    EXPECT_THROW(writer.Commit(), FileException);
    EXPECT_EQ(testing::ReadTestFile(path), "a");
}

TEST(AtomicFileWriter, StaleTemporaryFilesOfThePathAreRemovedAndNothingElse) {
    const std::string folder = testing::MakeTestFolder("stale");
    const std::string path = folder + "/data.xml";
    AtomicFileWriter live(folder + "/other.xml");  // another file's writer
    // Only names beginning with "data.xml.tmp-" may go. "data.xml.tmpx" lacks the dash and
    // "xdata.xml.tmp-1" starts differently, so both must survive.
    for (const char* name : {"data.xml", "data.xml.tmp-1-2-3", "data.xml.tmp-9", "data.xml.tmpx",
                             "data.xml.lock", "xdata.xml.tmp-1"}) {
        testing::WriteTestFile(folder + "/" + name, "x");
    }
    RemoveStaleTemporaryFiles(path);
    std::set<std::string> expected = {"data.xml", "data.xml.tmpx", "data.xml.lock",
                                      "xdata.xml.tmp-1"};
    // The other writer's temporary has a generated name, so it is taken from the writer itself.
    expected.insert(std::string(FileNameOf(live.TemporaryPath())));
    EXPECT_EQ(NamesIn(folder), expected);
}

// A writer killed between writing its temporary file and the rename leaves
// it behind; the next successful write of the same file removes it.
TEST(AtomicFileWriter, ATemporaryFileOfAKilledWriterGoesWithTheNextWrite) {
    const std::string folder = testing::MakeTestFolder("killed");
    const std::string path = folder + "/data.xml";
    WriteFileAtomically(path, "old");
    for (int crash = 0; crash < 3; ++crash) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AtomicFileWriter writer(path);
            writer.Write("half of the new");
            // SIGKILL cannot be caught, so no destructor runs and the temporary stays. The _exit
            // keeps the child out of the rest of the test should the signal fail.
            raise(SIGKILL);
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Confirms that the child died by a signal and did not leave through _exit, where the test
        // would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    // The file itself and three leftovers make 4. It also shows that opening a writer removes
    // nothing, as the second and third child each found earlier leftovers.
    EXPECT_EQ(NamesIn(folder).size(), 4u);
    WriteFileAtomically(path, "new");
    EXPECT_EQ(testing::ReadTestFile(path), "new");
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"data.xml"});
}

// A second writer busy on the same file keeps its temporary file through
// another writer's commit and completes its own.
TEST(AtomicFileWriter, ABusyWritersTemporaryFileIsKept) {
    const std::string folder = testing::MakeTestFolder("busy");
    const std::string path = folder + "/data.xml";
    AtomicFileWriter busy(path);
    busy.Write("from the busy writer");
    WriteFileAtomically(path, "from the quick writer");
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"data.xml", std::string(FileNameOf(busy.TemporaryPath()))}));
    // Even when asked directly.
    RemoveStaleTemporaryFiles(path);
    EXPECT_EQ(NamesIn(folder).size(), 2u);
    // The later commit wins: the busy writer started first but replaces what the quick one wrote.
    busy.Commit();
    EXPECT_EQ(testing::ReadTestFile(path), "from the busy writer");
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"data.xml"});
}

}  // namespace
}  // namespace pennaro
