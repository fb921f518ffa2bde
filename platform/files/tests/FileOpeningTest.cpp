/*
 * Exercises the functions that create and open files, together with the stream length and commit
 * helpers. A test prepares a file in the test home, makes the call and reads the result back by
 * name, or catches a FileException and checks its number. The files the tests create all have
 * different names, so one test does not disturb another.
 */
#include "platform/files/FileOpening.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/FileException.h"
#include "platform/files/FileStreams.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

std::string PathIn(const char* name) { return testing::TestHome() + "/" + name; }

// The mask drops the file type bits. A failed stat leaves the zeroed struct, so a missing file
// gives 0 and fails the comparison.
mode_t PermissionsOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(CreateNewFile, ExistingFileGivesNullAndIsLeftAlone) {
    const std::string path = PathIn("exists.tma");
    testing::WriteTestFile(path, "old");
    // An existing name is an ordinary null result, not an exception. A plain fopen with "w+b"
    // would have emptied the file.
    EXPECT_EQ(CreateNewFile(path.c_str(), "w+b"), nullptr);
    EXPECT_EQ(testing::ReadTestFile(path), "old");
}

TEST(CreateNewFile, NewFileIsOwnerReadWriteAndWritable) {
    const std::string path = PathIn("fresh.tma");
    FILE* stream = CreateNewFile(path.c_str(), "w+b");
    ASSERT_NE(stream, nullptr);
    std::fputs("data", stream);
    std::fclose(stream);
    EXPECT_EQ(testing::ReadTestFile(path), "data");
    EXPECT_EQ(PermissionsOf(path), static_cast<mode_t>(0600));
}

TEST(CreateNewFile, MissingFolderThrows) {
    try {
        CreateNewFile(PathIn("none/fresh.tma").c_str(), "w+b");
        FAIL();
    } catch (const FileException& e) {
        EXPECT_EQ(e.ErrorNumber(), ENOENT);
    }
}

TEST(OpenFileForReading, MissingFileThrowsWithErrorNumberZero) {
    try {
        OpenFileForReading(PathIn("missing").c_str());
        FAIL();
    } catch (const FileException& e) {
        // Zero here, although OpenFileForUpdate reports ENOENT for a missing file, so this number
        // does not tell the cause.
        EXPECT_EQ(e.ErrorNumber(), 0);
        EXPECT_EQ(e.FileName(), PathIn("missing"));
    }
}

TEST(OpenFileForReading, GivesAReadOnlyDescriptor) {
    const std::string path = PathIn("r.tma");
    testing::WriteTestFile(path, "abc");
    const int fd = OpenFileForReading(path.c_str());
    char buffer[4] = {};
    // Three bytes into a zeroed buffer of four leave the terminator in place for the string
    // comparison.
    EXPECT_EQ(read(fd, buffer, 3), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(write(fd, "x", 1), -1);
    close(fd);
}

TEST(OpenFileForUpdate, MissingFileThrowsItsErrnoAndCreatesNothing) {
    const std::string path = PathIn("missing");
    try {
        OpenFileForUpdate(path.c_str());
        FAIL();
    } catch (const FileException& e) {
        EXPECT_EQ(e.ErrorNumber(), ENOENT);
    }
    // The file must still be missing, which rules out an open that creates.
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST(OpenFileForUpdate, KeepsContentsAndWritesInPlace) {
    const std::string path = PathIn("u.tma");
    testing::WriteTestFile(path, "abcdef");
    const int fd = OpenFileForUpdate(path.c_str());
    // Two bytes at offset 2 replace "cd" and leave the rest, so "abcdef" becomes "abXYef".
    EXPECT_EQ(pwrite(fd, "XY", 2, 2), 2);
    close(fd);
    EXPECT_EQ(testing::ReadTestFile(path), "abXYef");
}

TEST(CreateOrTruncateFile, EmptiesAnExistingFileAndCreatesAMissingOne) {
    const std::string existing = PathIn("t.tma");
    testing::WriteTestFile(existing, "abcdef");
    // Closed without a write, so the emptying must come from the open itself.
    close(CreateOrTruncateFile(existing.c_str()));
    EXPECT_EQ(testing::ReadTestFile(existing), "");

    const std::string missing = PathIn("t2.tma");
    const int fd = CreateOrTruncateFile(missing.c_str());
    EXPECT_EQ(write(fd, "z", 1), 1);
    close(fd);
    EXPECT_EQ(testing::ReadTestFile(missing), "z");
    EXPECT_EQ(PermissionsOf(missing), static_cast<mode_t>(0600));

    try {
        CreateOrTruncateFile(PathIn("none/t.tma").c_str());
        FAIL();
    } catch (const FileException& e) {
        EXPECT_EQ(e.ErrorNumber(), ENOENT);
    }
}

TEST(GetStreamLength, KeepsThePosition) {
    const std::string path = PathIn("len.tma");
    testing::WriteTestFile(path, "0123456789");
    FILE* stream = std::fopen(path.c_str(), "rb");
    std::fseek(stream, 3, SEEK_SET);
    EXPECT_EQ(GetStreamLength(stream), 10);
    EXPECT_EQ(std::ftell(stream), 3);
    // Reading a character proves that the stream really stands at 3, beyond what ftell reports.
    EXPECT_EQ(std::fgetc(stream), '3');
    std::fclose(stream);
}

TEST(GetStreamLength, CountsUnflushedWrites) {
    const std::string path = PathIn("len2.tma");
    FILE* stream = std::fopen(path.c_str(), "w+b");
    std::fputs("abcd", stream);
    // The four characters may still be in the stream's buffer, so the size of the file on disk
    // alone would not be enough.
    EXPECT_EQ(GetStreamLength(stream), 4);
    EXPECT_EQ(std::ftell(stream), 4);
    std::fclose(stream);
}

TEST(FlushAndCommit, WritesBufferedDataToTheFile) {
    const std::string path = PathIn("commit.tma");
    FILE* stream = std::fopen(path.c_str(), "wb");
    std::fputs("committed", stream);
    EXPECT_EQ(FlushAndCommit(stream), 0);
    // Read back before fclose, which would flush by itself and hide a missing flush.
    EXPECT_EQ(testing::ReadTestFile(path), "committed");
    std::fclose(stream);
}

TEST(FlushAndCommit, FlushFailureGivesItsErrorCode) {
    FILE* stream = std::fopen("/dev/full", "wb");
    ASSERT_NE(stream, nullptr);
    // /dev/full refuses writes with ENOSPC, but this short text only reaches the buffer, so the
    // error appears at the flush.
    std::fputs("no room", stream);
    EXPECT_EQ(FlushAndCommit(stream), ENOSPC);
    std::fclose(stream);
}

TEST(FlushAndCommit, CommitFailureGivesMinusOne) {
    // A pipe flushes but cannot be committed to disk.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    FILE* stream = fdopen(ends[1], "wb");
    // One byte fits in the pipe without anybody reading, so the flush succeeds and only the commit
    // can fail.
    std::fputs("x", stream);
    EXPECT_EQ(FlushAndCommit(stream), -1);
    std::fclose(stream);
    // The read end stays open until now, because writing to a pipe without a reader raises
    // SIGPIPE.
    close(ends[0]);
}

}  // namespace
}  // namespace pennaro
