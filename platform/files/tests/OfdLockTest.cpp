#include "platform/files/OfdLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/FileDescriptor.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

std::string LockFile() {
    std::string path = testing::TestHome() + "/lockme";
    testing::WriteTestFile(path, "0123456789");
    return path;
}

// Runs `probe` in a child process and returns its exit status (0 = true).
template <typename Probe>
int InChild(Probe probe) {
    pid_t pid = fork();
    if (pid == 0) _exit(probe() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST(OfdLock, ExclusiveRangeBlocksOtherProcessesOnlyInRange) {
    const std::string path = LockFile();
    FileDescriptor fd(open(path.c_str(), O_RDWR));
    ASSERT_TRUE(TryLockRange(fd.Get(), RangeLockKind::Exclusive, 2, 1));
    auto tryIn = [&](off_t start, RangeLockKind kind) {
        return InChild([&] {
            FileDescriptor other(open(path.c_str(), O_RDWR));
            return TryLockRange(other.Get(), kind, start, 1);
        });
    };
    EXPECT_EQ(tryIn(2, RangeLockKind::Exclusive), 1);
    EXPECT_EQ(tryIn(2, RangeLockKind::Shared), 1);
    EXPECT_EQ(tryIn(3, RangeLockKind::Exclusive), 0);
    UnlockRange(fd.Get(), 2, 1);
    EXPECT_EQ(tryIn(2, RangeLockKind::Exclusive), 0);
}

TEST(OfdLock, SharedLocksCoexist) {
    const std::string path = LockFile();
    FileDescriptor a(open(path.c_str(), O_RDONLY));
    FileDescriptor b(open(path.c_str(), O_RDONLY));
    EXPECT_TRUE(TryLockRange(a.Get(), RangeLockKind::Shared, 0, 0));
    EXPECT_TRUE(TryLockRange(b.Get(), RangeLockKind::Shared, 0, 0));
    FileDescriptor c(open(path.c_str(), O_RDWR));
    EXPECT_FALSE(TryLockRange(c.Get(), RangeLockKind::Exclusive, 0, 0));
    EXPECT_FALSE(CanLockRange(c.Get(), RangeLockKind::Exclusive, 0, 0));
}

TEST(OfdLock, ClosingAnotherDescriptorKeepsTheLock) {
    const std::string path = LockFile();
    FileDescriptor holder(open(path.c_str(), O_RDWR));
    ASSERT_TRUE(TryLockRange(holder.Get(), RangeLockKind::Exclusive, 0, 1));
    { FileDescriptor second(open(path.c_str(), O_RDWR)); }  // closed at once
    EXPECT_EQ(InChild([&] {
                  FileDescriptor other(open(path.c_str(), O_RDWR));
                  return TryLockRange(other.Get(), RangeLockKind::Exclusive, 0, 1);
              }),
              1);
}

TEST(OfdLock, ExclusiveLockNeedsWritableDescriptor) {
    const std::string path = LockFile();
    FileDescriptor readOnly(open(path.c_str(), O_RDONLY));
    EXPECT_THROW(TryLockRange(readOnly.Get(), RangeLockKind::Exclusive, 0, 1), std::system_error);
}

}  // namespace
}  // namespace pennaro
