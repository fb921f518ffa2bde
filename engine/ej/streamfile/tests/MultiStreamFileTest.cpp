/*
 * Exercises the container through its public calls and compares what reaches the disk with blocks
 * assembled by hand or with a copy of the file taken earlier. Changes stay in the container's
 * memory image until CloseStream, Commit, the end of a batch or the destructor writes them, so
 * many tests put a container in an inner scope and look at the file after it closes. Damaged and
 * unusual files are written directly as bytes, and failing opens are injected through an opener.
 * The fixture gives the tests their folder and file path.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "engine/ej/streamfile/MultiStreamFile.h"
#include "engine/ej/streamfile/tests/StreamFileBytes.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

using streamfile::BlockKind;
using test::Block;
using test::HeaderBlock;
using test::kTestKind;

// Byte i is (seed * 31 + i * 7) mod 256, so seed 1 starts 31, 38, 45. As 7 is odd, values repeat
// only after 256 bytes, and neighbouring 61-byte blocks differ, which exposes swapped or repeated
// blocks. A shorter pattern is a prefix of a longer one with the same seed; the expected blocks
// below rely on that.
std::string Pattern(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((seed * 31 + i * 7) & 0xFF);
    return bytes;
}

void WriteAll(MultiStreamFile& file, const std::string& bytes) {
    // Starting at -1 makes the check fail if Write leaves the count unset, even for an empty
    // string. A failed ASSERT returns from this helper only; the calling test goes on.
    int written = -1;
    file.Write(bytes.data(), static_cast<unsigned>(bytes.size()), &written);
    ASSERT_EQ(written, static_cast<int>(bytes.size()));
}

std::string ReadAll(MultiStreamFile& file) { return test::ReadWholeStream(file); }

class StreamFile : public ::testing::Test {
protected:
    // Must stay declared before path, whose initializer uses it.
    std::string folder = testing::MakeTestFolder("streams");
    std::string path = folder + "/user.dic";
};

// Nothing is written or committed explicitly: the destructor has to commit the new container. The
// empty stream 1 still takes a whole block, with the last flag set and 0 bytes used.
TEST_F(StreamFile, ANewFileClosedAtOnceIsTheHeaderAndAnEmptyStreamOne) {
    { MultiStreamFile file(kTestKind, path, MultiStreamFile::kCreateNew); }
    EXPECT_EQ(testing::ReadTestFile(path), HeaderBlock(kTestKind, 0) + Block(BlockKind::First, true, 0));
}

TEST_F(StreamFile, StreamsOfZeroSixtyOneAndSixtyTwoBytes) {
    // The sizes sit on the edges of the 61 data bytes in a block: 61 fills one block without
    // starting another, 62 puts 1 byte into block 3, and 123 = 61 + 61 + 1 runs through blocks 2,
    // 3 and 4.
    const struct {
        std::size_t size;
        std::string blocks;  // from block 2 on
    } rows[] = {
        {0, Block(BlockKind::First, true, 0)},
        {61, Block(BlockKind::First, true, 61, Pattern(61, 1))},
        {62, Block(BlockKind::First, false, 3, Pattern(61, 1)) +
                 Block(BlockKind::Further, true, 1, Pattern(62, 1).substr(61))},
        {123, Block(BlockKind::First, false, 3, Pattern(123, 1)) +
                  Block(BlockKind::Further, false, 4, Pattern(123, 1).substr(61, 61)) +
                  Block(BlockKind::Further, true, 1, Pattern(123, 1).substr(122))},
    };
    // The old file is removed for each row because kCreateNew refuses a path that already holds a
    // container.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        ::unlink(path.c_str());
        unsigned id = 0;
        {
            MultiStreamFile file(kTestKind, path, MultiStreamFile::kCreateNew);
            WriteAll(file, "abc");  // stream 1
            // Stream 1 is still being written here. Starting another stream must end it first,
            // which shows in the expected bytes as block 1 with the last flag and 3 bytes used.
            id = file.CreateStream();
            WriteAll(file, Pattern(row.size, 1));
            file.CloseStream();
        }
        EXPECT_EQ(id, 2u);
        EXPECT_EQ(testing::ReadTestFile(path),
                  HeaderBlock(kTestKind, 0) + Block(BlockKind::First, true, 3, "abc") + row.blocks);
        MultiStreamFile file(kTestKind, path, MultiStreamFile::kOpenExisting);
        EXPECT_EQ(ReadAll(file), "abc");
        file.OpenStream(id);
        EXPECT_EQ(ReadAll(file), Pattern(row.size, 1));
    }
}

TEST_F(StreamFile, AHandBuiltFileOfTenStreamsReadsBack) {
    // Streams 1..10 in blocks 1..10, then a second block for every odd
    // stream in blocks 11..15; block 16 is free.
    std::string bytes = HeaderBlock(kTestKind, 16);
    std::vector<std::string> contents;
    unsigned further = 11;
    for (unsigned id = 1; id <= 10; ++id) {
        // Odd streams are 61 + id bytes long, so the id is also the number of bytes in their
        // second block: stream 3 has 64 bytes, 61 in block 3 and 3 in block 12.
        const std::size_t size = id % 2 == 1 ? 61 + id : id;
        contents.push_back(Pattern(size, static_cast<int>(id)));
        if (size > 61) {
            // The whole content is passed, but Block cuts the result to 64 bytes, which keeps just
            // the first 61 data bytes.
            bytes += Block(BlockKind::First, false, further++, contents.back());
        } else {
            bytes += Block(BlockKind::First, true, static_cast<std::uint32_t>(size), contents.back());
        }
    }
    // Must visit the odd streams in the same order as the loop above, which has already handed out
    // 11 to 15 as their next blocks.
    for (unsigned id = 1; id <= 10; id += 2) {
        bytes += Block(BlockKind::Further, true, id, contents[id - 1].substr(61));
    }
    bytes += Block(BlockKind::Free, true, 0);
    testing::WriteTestFile(path, bytes);

    MultiStreamFile file(kTestKind, path, MultiStreamFile::kOpenExisting);
    EXPECT_EQ(file.GetCurrentStreamID(), 1u);
    // Streams are found in block order. From stream 10, NextStream has to pass the further blocks
    // 11 to 15 and the free block 16 before it comes back to stream 1.
    for (unsigned id = 1; id <= 10; ++id) {
        EXPECT_EQ(file.GetCurrentStreamID(), id);
        EXPECT_EQ(ReadAll(file), contents[id - 1]) << id;
        file.NextStream();
    }
    EXPECT_EQ(file.GetCurrentStreamID(), 1u);  // after the highest, stream 1
    file.OpenStream(7);
    EXPECT_EQ(ReadAll(file), contents[6]);
    // The free block is taken first.
    EXPECT_EQ(file.CreateStream(), 16u);
}

TEST_F(StreamFile, OnlyTheFirstBlockOfAStreamIsAStreamId) {
    std::string bytes = HeaderBlock(kTestKind, 4) + Block(BlockKind::First, true, 0) +
                        Block(BlockKind::First, false, 3, Pattern(61, 2)) +
                        Block(BlockKind::Further, true, 5) + Block(BlockKind::Free, true, 0);
    testing::WriteTestFile(path, bytes);
    MultiStreamFile file(kTestKind, path, MultiStreamFile::kOpenExisting);
    // Stream 2 is made current so that a refused call which fell back to stream 1 would be noticed
    // below.
    file.OpenStream(2);
    // Blocks 0 to 4 exist: 0 is the header, 3 a further block, 4 a free one, and 5 lies just past
    // the end. 1u << 21 is one more than the largest block number and would become 0 if cut to 21
    // bits.
    for (unsigned id : {0u, 3u, 4u, 5u, 64u, 1u << 21, 0xFFFFFFFFu}) {
        EXPECT_THROW(file.OpenStream(id), MultiStreamFile::BadStreamIDException) << id;
        EXPECT_THROW(file.DeleteStream(id), MultiStreamFile::BadStreamIDException) << id;
        EXPECT_EQ(file.GetCurrentStreamID(), 2u);  // unchanged
    }
}

TEST_F(StreamFile, DeletingTheStreamAtTheEndShortensTheFileAndFreedBlocksAreReusedLastFirst) {
    unsigned a = 0, b = 0;
    {
        MultiStreamFile file(kTestKind, path, MultiStreamFile::kCreateNew);
        a = file.CreateStream();  // block 2
        WriteAll(file, Pattern(10, 1));
        b = file.CreateStream();  // blocks 3, 4, 5
        // 150 = 61 + 61 + 28 bytes, hence three blocks, and six in the file with the header,
        // stream 1 and stream a.
        WriteAll(file, Pattern(150, 2));
        file.CloseStream();
    }
    EXPECT_EQ(testing::ReadTestFile(path).size(), 6 * 64u);
    {
        MultiStreamFile file(kTestKind, path, MultiStreamFile::kOpenExisting);
        file.DeleteStream(b);
        file.Commit();
        EXPECT_EQ(file.FileSize(), 5 * 64u);
    }
    const std::string bytes = testing::ReadTestFile(path);
    ASSERT_EQ(bytes.size(), 5 * 64u);
    EXPECT_EQ(bytes.substr(0, 64), HeaderBlock(kTestKind, 4));
    // Block 5 was the last in the file and is cut off; 3 and 4 stay and are chained from the head
    // as 4, then 3. The chain ends with next block 0 and the last flag clear, whereas the
    // hand-built files here end it with the flag set. Comparing whole blocks also requires the old
    // data bytes to be zeroed.
    EXPECT_EQ(bytes.substr(3 * 64, 64), Block(BlockKind::Free, false, 0));
    EXPECT_EQ(bytes.substr(4 * 64, 64), Block(BlockKind::Free, false, 3));

    MultiStreamFile file(kTestKind, path, MultiStreamFile::kOpenExisting);
    EXPECT_EQ(file.CreateStream(), 4u);
    EXPECT_EQ(file.CreateStream(), 3u);
    EXPECT_EQ(file.CreateStream(), 5u);  // the free list is empty: after the end
    // Stream a lies in block 2, below the reused blocks, and must have kept its content.
    file.OpenStream(a);
    EXPECT_EQ(ReadAll(file), Pattern(10, 1));
}

TEST_F(StreamFile, DeletingStreamOneKeepsItsFirstBlock) {
    {
        MultiStreamFile file(kTestKind, path, MultiStreamFile::kCreateNew);
        WriteAll(file, Pattern(130, 3));  // blocks 1, 2, 3
        file.CloseStream();
        file.CreateStream();  // block 4
        WriteAll(file, "x");
        // Stream 4 is being written when stream 1 is deleted, so it has to be ended properly
        // first; the last expected block shows its 1 byte. Blocks 2 and 3 go to the free list,
        // head 3, and the file keeps its length because block 4 is still in use.
        file.DeleteStream(1);
        EXPECT_TRUE(file.IsWriting());
        EXPECT_EQ(file.GetCurrentStreamID(), 1u);
        WriteAll(file, "new");
    }
    const std::string bytes = testing::ReadTestFile(path);
    EXPECT_EQ(bytes, HeaderBlock(kTestKind, 3) + Block(BlockKind::First, true, 3, "new") +
                         Block(BlockKind::Free, false, 0) + Block(BlockKind::Free, false, 2) +
                         Block(BlockKind::First, true, 1, "x"));
}

TEST_F(StreamFile, EmptyFilesAndMissingFilesByMode) {
    // An empty file exists but holds no header, so opening it as existing is damage, while
    // kOpenOrCreate fills it with the 128 bytes of a new container.
    testing::WriteTestFile(path, "");
    EXPECT_THROW(MultiStreamFile(kTestKind, path, MultiStreamFile::kOpenExisting), CorruptFile);
    { MultiStreamFile file(kTestKind, path, MultiStreamFile::kOpenOrCreate); }
    EXPECT_EQ(testing::ReadTestFile(path).size(), 128u);
    EXPECT_THROW(MultiStreamFile(kTestKind, path, MultiStreamFile::kCreateNew),
                 MultiStreamFile::FileAlreadyExistsException);
    const std::string missing = folder + "/missing.dic";
    EXPECT_THROW(MultiStreamFile(kTestKind, missing, MultiStreamFile::kOpenExisting),
                 MultiStreamFile::FileNotFoundException);
    {
        MultiStreamFile file(kTestKind, missing, MultiStreamFile::kOpenOrCreate);
        EXPECT_TRUE(file.IsWriting());
        EXPECT_EQ(file.GetCurrentStreamID(), 1u);
    }
    EXPECT_EQ(testing::ReadTestFile(missing).size(), 128u);
    // The same file that was being written after its creation is now opened as existing, so stream
    // 1 is current for reading.
    MultiStreamFile file(kTestKind, missing, MultiStreamFile::kOpenExisting);
    EXPECT_FALSE(file.IsWriting());
    EXPECT_TRUE(file.IsWritable());
}

TEST_F(StreamFile, DamageThrowsCorruptFile) {
    const std::string header = HeaderBlock(kTestKind, 0);
    // Rows with stream 1 have a sound header and free list, so the open succeeds and the fault
    // shows only when the chain is followed. In the loop row the blocks run 1, 2, 3, 2 and so on,
    // in a file of four blocks. A used count of 62 fails at once, because opening already loads
    // the first block of stream 1.
    const struct {
        const char* name;
        std::string bytes;
        unsigned stream;  // the stream to read, 0 when the open itself fails
    } rows[] = {
        {"chain loop",
         header + Block(BlockKind::First, false, 2, "a") + Block(BlockKind::Further, false, 3) +
             Block(BlockKind::Further, false, 2),
         1},
        {"next block past the end", header + Block(BlockKind::First, false, 9), 1},
        {"next block is a first block",
         header + Block(BlockKind::First, false, 2) + Block(BlockKind::First, true, 0), 1},
        {"next block is free",
         HeaderBlock(kTestKind, 2) + Block(BlockKind::First, false, 2) +
             Block(BlockKind::Free, true, 0),
         1},
        {"used bytes beyond 61", header + Block(BlockKind::First, true, 62), 0},
        {"free list loop",
         HeaderBlock(kTestKind, 2) + Block(BlockKind::First, true, 0) +
             Block(BlockKind::Free, false, 3) + Block(BlockKind::Free, false, 2),
         0},
        {"free list entering a stream",
         HeaderBlock(kTestKind, 2) + Block(BlockKind::First, true, 0) +
             Block(BlockKind::Free, false, 1),
         0},
        {"wrong kind number", HeaderBlock(kTestKind + 1, 0) + Block(BlockKind::First, true, 0), 0},
        {"free head past the end", HeaderBlock(kTestKind, 2) + Block(BlockKind::First, true, 0), 0},
        {"header only", header, 0},
        {"short header", header.substr(0, 10), 0},
        {"block 1 free", header + Block(BlockKind::Free, true, 0), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testing::WriteTestFile(path, row.bytes);
        if (row.stream == 0) {
            EXPECT_THROW(MultiStreamFile(kTestKind, path, MultiStreamFile::kOpenExisting),
                         CorruptFile);
            continue;
        }
        MultiStreamFile file(kTestKind, path, MultiStreamFile::kOpenExisting);
        EXPECT_THROW(ReadAll(file), CorruptFile);
        // Deleting follows the same chain as reading and must meet the same damage, without
        // altering the file on disk.
        EXPECT_THROW(file.DeleteStream(row.stream), CorruptFile);
        EXPECT_EQ(testing::ReadTestFile(path), row.bytes);
    }
}

TEST_F(StreamFile, AFileOverTheFormatsCeilingIsRefused) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // Extending by ftruncate sets the size without writing 128 MiB of data. The file is exactly
    // one block over the limit.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(streamfile::kMaxFileSize + 64)), 0);
    ::close(fd);
    EXPECT_THROW(MultiStreamFile(kTestKind, path, MultiStreamFile::kOpenExisting),
                 MultiStreamFile::FileLimitExceededException);
}

TEST_F(StreamFile, ABatchCommitsOnceAtItsEndOrNotAtAll) {
    { MultiStreamFile file(kTestKind, path, MultiStreamFile::kCreateNew); }
    const std::string before = testing::ReadTestFile(path);
    MultiStreamFile file(kTestKind, path, MultiStreamFile::kOpenExisting);
    {
        MultiStreamFile::ChangeBatch batch(file);
        // Outside a batch each CloseStream would commit. Here those calls, the explicit Commit and
        // the end of the nested batch must all leave the file alone, since only the outermost end
        // writes.
        for (int i = 0; i < 5; ++i) {
            file.CreateStream();
            WriteAll(file, Pattern(70, i));
            file.CloseStream();
            file.BeginChangeBatch();  // nested
            file.Commit();
            file.EndChangeBatch();
        }
        EXPECT_EQ(testing::ReadTestFile(path), before);
        // Not completed: the batch is dropped.
    }
    EXPECT_EQ(testing::ReadTestFile(path), before);
    EXPECT_FALSE(file.HasUncommittedChanges());
    EXPECT_EQ(file.FileSize(), before.size());
    {
        MultiStreamFile::ChangeBatch batch(file);
        for (int i = 0; i < 5; ++i) {
            file.CreateStream();
            WriteAll(file, Pattern(70, i));
        }
        file.CloseStream();
        EXPECT_EQ(testing::ReadTestFile(path), before);
        batch.Complete();
    }
    // Each 70-byte stream takes two blocks (61 + 9), so five add 640 bytes to the 128 of the new
    // container. Blocks left over from the dropped batch would make the file larger.
    EXPECT_EQ(testing::ReadTestFile(path).size(), 128u + 5 * 2 * 64u);
}

// Fails the opens a test names, in order, with chosen errors; the rest open.
class FailingOpener : public StreamFileOpener {
public:
    std::vector<std::pair<int, int>> failures;  // (flags mask to match, errno)

    // Only the front entry is compared, by access mode, and it is used up when it matches. An open
    // in another mode passes through and leaves the entry waiting.
    int Open(const char* path, int flags, mode_t mode) override {
        ++opens;
        if (!failures.empty() && (flags & O_ACCMODE) == failures.front().first) {
            errno = failures.front().second;
            failures.erase(failures.begin());
            return -1;
        }
        return StreamFileOpener::Open(path, flags, mode);
    }
    int opens = 0;
};

TEST_F(StreamFile, OpenOrMakeNeverEmptiesAFileItCouldNotOpen) {
    {
        MultiStreamFile file(kTestKind, path, MultiStreamFile::kCreateNew);
        WriteAll(file, Pattern(200, 9));
    }
    const std::string before = testing::ReadTestFile(path);
    {
        FailingOpener opener;
        // Only one open fails, so a second attempt that created or truncated the file would
        // succeed and be caught by the byte comparison.
        opener.failures = {{O_RDWR, EMFILE}};
        EXPECT_THROW(MultiStreamFile(kTestKind, path, MultiStreamFile::kOpenOrCreate, &opener),
                     TooManyFilesOpened);
        EXPECT_EQ(testing::ReadTestFile(path), before);
    }
    {
        FailingOpener opener;
        // In this mode a refused open for writing is an error; with kOpenExisting the same refusal
        // gives a read-only container, as the next test shows.
        opener.failures = {{O_RDWR, EACCES}};
        EXPECT_THROW(MultiStreamFile(kTestKind, path, MultiStreamFile::kOpenOrCreate, &opener),
                     FileAccessDenied);
        EXPECT_EQ(testing::ReadTestFile(path), before);
    }
    {
        // Opening an existing file: no descriptor left is not "not found".
        FailingOpener opener;
        // The second entry covers the read-only open that kOpenExisting can fall back on, which
        // would otherwise succeed and hide the error.
        opener.failures = {{O_RDWR, EMFILE}, {O_RDONLY, EMFILE}};
        EXPECT_THROW(MultiStreamFile(kTestKind, path, MultiStreamFile::kOpenExisting, &opener),
                     TooManyFilesOpened);
    }
    // Declared before the container, which keeps a pointer to it, so that it is destroyed
    // afterwards.
    FailingOpener opener;
    MultiStreamFile file(kTestKind, path, MultiStreamFile::kOpenOrCreate, &opener);
    EXPECT_EQ(ReadAll(file), Pattern(200, 9));
    EXPECT_EQ(testing::ReadTestFile(path), before);
}

TEST_F(StreamFile, AReadOnlyContainerRefusesEveryChange) {
    {
        MultiStreamFile file(kTestKind, path, MultiStreamFile::kCreateNew);
        WriteAll(file, "one");
        file.CreateStream();
        WriteAll(file, "two");
    }
    const std::string before = testing::ReadTestFile(path);
    FailingOpener opener;
    // The write open is refused by the opener, not by file permissions, which would not stop a
    // test run as root. The read-only open that follows goes through.
    opener.failures = {{O_RDWR, EACCES}};
    {
        MultiStreamFile file(kTestKind, path, MultiStreamFile::kOpenExisting, &opener);
        EXPECT_FALSE(file.IsWritable());
        EXPECT_EQ(ReadAll(file), "one");
        EXPECT_THROW(file.CreateStream(), FileAccessDenied);
        EXPECT_THROW(file.DeleteStream(2), FileAccessDenied);
        int written = 0;
        EXPECT_THROW(file.Write("x", 1, &written), FileAccessDenied);
        // Moving and reading still work after the refusals. Reaching "two" also shows that the
        // refused CreateStream left stream 1 current.
        file.NextStream();
        EXPECT_EQ(ReadAll(file), "two");
    }
    EXPECT_EQ(testing::ReadTestFile(path), before);
}

TEST_F(StreamFile, TheSecondOfTwoProcessesToCommitIsToldTheFileChanged) {
    { MultiStreamFile file(kTestKind, path, MultiStreamFile::kCreateNew); }
    MultiStreamFile mine(kTestKind, path, MultiStreamFile::kOpenExisting);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The exit code is the child's only report and stays 1 unless every step succeeds. Leaving by
    // _exit skips the destructors and exit handlers, so the child's copy of mine is not destroyed
    // there.
    if (child == 0) {
        int code = 1;
        try {
            MultiStreamFile theirs(kTestKind, path, MultiStreamFile::kOpenExisting);
            theirs.CreateStream();
            int written = 0;
            // Write is called directly because a failed assertion would be recorded in the child
            // process only.
            theirs.Write("theirs", 6, &written);
            theirs.CloseStream();
            code = 0;
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string theirs = testing::ReadTestFile(path);

    mine.CreateStream();
    WriteAll(mine, "mine");
    EXPECT_THROW(mine.CloseStream(), FileChangedOnDisk);
    // The refused close leaves the change in the image, so a second attempt must be refused as
    // well and not overwrite the other process's file.
    EXPECT_THROW(mine.Commit(), FileChangedOnDisk);
    EXPECT_EQ(testing::ReadTestFile(path), theirs);

    MultiStreamFile reopened(kTestKind, path, MultiStreamFile::kOpenExisting);
    // Both processes took block 2 for their new stream, so reading "theirs" from it shows whose
    // commit stands.
    reopened.OpenStream(2);
    EXPECT_EQ(ReadAll(reopened), "theirs");
}

TEST_F(StreamFile, ABatchWhoseCommitFailsLeavesTheImageAsBefore) {
    {
        MultiStreamFile file(kTestKind, path, MultiStreamFile::kCreateNew);
        WriteAll(file, "one");
    }
    MultiStreamFile mine(kTestKind, path, MultiStreamFile::kOpenExisting);
    const std::size_t sizeBefore = mine.FileSize();
    {
        // Another writer commits first.
        MultiStreamFile theirs(kTestKind, path, MultiStreamFile::kOpenExisting);
        // This stream is not closed explicitly; the destructor at the end of the scope commits it,
        // which makes the image held by mine out of date.
        theirs.CreateStream();
        WriteAll(theirs, "theirs");
    }
    mine.BeginChangeBatch();
    const unsigned id = mine.CreateStream();
    WriteAll(mine, "mine");
    mine.CloseStream();
    EXPECT_THROW(mine.EndChangeBatch(), FileChangedOnDisk);
    // Unlike a failed commit outside a batch, a failed batch end takes its changes back. The image
    // returns to its two blocks, so id, which was block 2, is past its end and is no longer a
    // stream, although the file on disk now has a stream there.
    EXPECT_FALSE(mine.HasUncommittedChanges());
    EXPECT_EQ(mine.FileSize(), sizeBefore);
    EXPECT_THROW(mine.OpenStream(id), MultiStreamFile::BadStreamIDException);
}

}  // namespace
}  // namespace pennaro
