// The archive's wiring of its lock slots, across real processes. The slot
// rules themselves are tested with the lock.
#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "ArchiveTestSupport.h"
#include "engine/ej/archive/TBE_File.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/OfdLock.h"

namespace pennaro {
namespace {

using namespace pennaro::testing;

// A one-way line between processes, one byte at a time.
class Pipe {
public:
    Pipe() {
        int ends[2];
        if (pipe(ends) != 0) throw std::runtime_error("pipe");
        read_.Reset(ends[0]);
        write_.Reset(ends[1]);
    }
    void Send(char c) { (void)!write(write_.Get(), &c, 1); }
    char Receive() {
        char c = 0;
        return read(read_.Get(), &c, 1) == 1 ? c : 0;
    }

private:
    FileDescriptor read_;
    FileDescriptor write_;
};

// Runs `body` in a child process, which exits with its result.
pid_t RunChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 1;
        try {
            code = body();
        } catch (...) {
            code = 2;
        }
        _exit(code);
    }
    return pid;
}

int WaitForChild(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::set<int> SlotsHeldIn(const std::string& path) {
    FileDescriptor probe(open(path.c_str(), O_RDWR));
    std::set<int> held;
    for (int slot = 0; slot < SimpleFileLock_::kSlotCount; ++slot)
        if (!CanLockRange(probe.Get(), RangeLockKind::Exclusive, SimpleFileLock_::kFirstSlotOffset + slot, 1))
            held.insert(slot);
    return held;
}

// An archive whose lookups stop, once their slot is held, until told to go on.
class PausingArchive : public TBE_File {
public:
    PausingArchive(Pipe& entered, Pipe& resume) : entered_(entered), resume_(resume) {}

protected:
    void OnSharedAcquired() override {
        entered_.Send('i');
        resume_.Receive();
    }

private:
    Pipe& entered_;
    Pipe& resume_;
};

class TBELockTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = WriteArchiveFile("shared.MQMEJ", BuildArchiveFixture({Sentence("Hello."), Sentence("Bye.")}).bytes);
    }
    std::string path_;
};

TEST_F(TBELockTest, OpenersInTwoProcessesHoldTheirSlotsOnTheSideFile) {
    const std::string lockPath = TBE_File::LockFilePath(path_);
    ASSERT_NE(access(lockPath.c_str(), F_OK), 0);
    TBE_File mine;
    mine.Open(path_, false, 0);
    EXPECT_TRUE(mine.HasLockSlots());
    EXPECT_EQ(access(lockPath.c_str(), F_OK), 0) << "the side file was not made";
    mine.AddSharedUser();

    Pipe holding, release;
    const pid_t child = RunChild([&] {
        TBE_File theirs;
        theirs.Open(path_, true, 0);
        theirs.AddSharedUser();
        holding.Send(static_cast<char>('0' + theirs.HeldSlot()));
        release.Receive();
        theirs.RemoveSharedUser();
        return 0;
    });
    const char theirSlot = holding.Receive();
    EXPECT_EQ(theirSlot, '1');
    EXPECT_EQ(SlotsHeldIn(lockPath), (std::set<int>{0, 1}));
    EXPECT_TRUE(SlotsHeldIn(path_).empty()) << "slots were taken on the archive itself";
    release.Send('x');
    EXPECT_EQ(WaitForChild(child), 0);
    mine.RemoveSharedUser();
    EXPECT_TRUE(SlotsHeldIn(lockPath).empty());
}

TEST_F(TBELockTest, WriterIsRefusedWhileAReaderInAnotherProcessIsInsideALookup) {
    Pipe entered, resume, answer;
    const pid_t reader = RunChild([&] {
        PausingArchive archive(entered, resume);
        archive.Open(path_, false, 0);
        std::string key = "hello.";
        TBEMatch match;
        const bool found = archive.FindExact(key, match, true);
        answer.Send(found ? 'f' : 'n');
        return 0;
    });
    // Opening reads the header under a slot too: let that pass first.
    ASSERT_EQ(entered.Receive(), 'i');
    resume.Send('g');
    ASSERT_EQ(entered.Receive(), 'i');  // now inside FindExact

    TBE_File writer;
    writer.Open(path_, true, 0);
    writer.AddSharedUser();
    EXPECT_THROW(writer.AddExclusiveUser(), LockAttemptFailed);
    EXPECT_EQ(writer.ExclusiveUsers(), 0);

    resume.Send('g');
    EXPECT_EQ(answer.Receive(), 'f');
    EXPECT_EQ(WaitForChild(reader), 0);
    EXPECT_NO_THROW(writer.AddExclusiveUser());
    writer.RemoveExclusiveUser();
    writer.RemoveSharedUser();
}

TEST_F(TBELockTest, ReadOnlyOpenGoesOnWithoutSlotsWhereTheSideFileCannotBeMade) {
    // A folder in the side file's place: it can be neither opened nor made,
    // as in a folder without write access.
    ASSERT_EQ(mkdir(TBE_File::LockFilePath(path_).c_str(), 0700), 0);
    TBE_File reader;
    reader.Open(path_, false, 0);
    EXPECT_FALSE(reader.HasLockSlots());
    std::string key = "Hello.";
    TBEMatch match;
    EXPECT_TRUE(reader.FindExact(key, match, true));
    TBEMatch next = match;
    EXPECT_FALSE(reader.NextInOrder(next));
    TBE_File writer;
    EXPECT_THROW(writer.Open(path_, true, 0), FileException);
    EXPECT_FALSE(writer.IsOpen());
}

}  // namespace
}  // namespace pennaro
