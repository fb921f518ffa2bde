#include "platform/files/SharedFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/FileException.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

constexpr char kContents[] = "keep these bytes";

enum Outcome { kOpened = 0, kDenied = 1, kOtherFailure = 2 };

const char* ShareName(ShareFlag share) {
    switch (share) {
        case ShareFlag::DenyReadWrite: return "DenyReadWrite";
        case ShareFlag::DenyWrite: return "DenyWrite";
        case ShareFlag::DenyRead: return "DenyRead";
        case ShareFlag::DenyNone: return "DenyNone";
    }
    return "?";
}

// Tries the open in a separate process and reports how it went.
Outcome OpenInOtherProcess(const std::string& path, const char* mode, ShareFlag share) {
    pid_t pid = fork();
    if (pid == 0) {
        int outcome = kOpened;
        try {
            std::fclose(OpenSharedFile(path, mode, share));
        } catch (const FileAccessDenied&) {
            outcome = kDenied;
        } catch (...) {
            outcome = kOtherFailure;
        }
        _exit(outcome);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? static_cast<Outcome>(WEXITSTATUS(status)) : kOtherFailure;
}

std::string FileWithContents() {
    const std::string path = testing::TestHome() + "/shared.tma";
    testing::WriteTestFile(path, kContents);
    return path;
}

TEST(OpenSharedFile, SharingAgainstAnotherProcess) {
    struct Case {
        ShareFlag held;
        const char* otherMode;
        ShareFlag otherShare;
        Outcome expected;
    } const cases[] = {
        {ShareFlag::DenyReadWrite, "rb", ShareFlag::DenyNone, kDenied},
        {ShareFlag::DenyReadWrite, "wb", ShareFlag::DenyNone, kDenied},
        {ShareFlag::DenyReadWrite, "ab", ShareFlag::DenyNone, kDenied},
        {ShareFlag::DenyReadWrite, "r+b", ShareFlag::DenyReadWrite, kDenied},
        {ShareFlag::DenyRead, "rb", ShareFlag::DenyWrite, kDenied},
        {ShareFlag::DenyRead, "w", ShareFlag::DenyNone, kDenied},
        {ShareFlag::DenyWrite, "rb", ShareFlag::DenyWrite, kOpened},
        {ShareFlag::DenyWrite, "r+b", ShareFlag::DenyRead, kDenied},
        {ShareFlag::DenyNone, "r+b", ShareFlag::DenyNone, kOpened},
        {ShareFlag::DenyNone, "rb", ShareFlag::DenyWrite, kOpened},
        {ShareFlag::DenyNone, "r+b", ShareFlag::DenyReadWrite, kDenied},
        {ShareFlag::DenyNone, "w+b", ShareFlag::DenyRead, kDenied},
    };
    for (const Case& c : cases) {
        const std::string path = FileWithContents();
        FILE* held = OpenSharedFile(path, "r+b", c.held);
        EXPECT_EQ(OpenInOtherProcess(path, c.otherMode, c.otherShare), c.expected)
            << ShareName(c.held) << " held, other opens " << c.otherMode << " "
            << ShareName(c.otherShare);
        std::fclose(held);
        // A refused open never empties the file, whatever its mode.
        EXPECT_EQ(testing::ReadTestFile(path),
                  c.expected == kDenied || c.otherMode[0] != 'w' ? kContents : "");
    }
}

TEST(OpenSharedFile, ClosingTheStreamReleasesTheSharing) {
    const std::string path = FileWithContents();
    FILE* held = OpenSharedFile(path, "r+b", ShareFlag::DenyReadWrite);
    EXPECT_EQ(OpenInOtherProcess(path, "r+b", ShareFlag::DenyRead), kDenied);
    std::fclose(held);
    EXPECT_EQ(OpenInOtherProcess(path, "r+b", ShareFlag::DenyRead), kOpened);
}

TEST(OpenSharedFile, SecondOpenInTheSameProcessIsKeptOutToo) {
    const std::string path = FileWithContents();
    FILE* held = OpenSharedFile(path, "rb+", ShareFlag::DenyReadWrite);
    EXPECT_THROW(OpenSharedFile(path, "wb", ShareFlag::DenyNone), FileAccessDenied);
    std::fclose(held);
    EXPECT_EQ(testing::ReadTestFile(path), kContents);
}

TEST(OpenSharedFile, MissingFileIsCreatedEmptyInTheRequestedMode) {
    const std::string path = testing::TestHome() + "/new.tma";
    FILE* stream = OpenSharedFile(path, "r+bc", ShareFlag::DenyRead);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::fgetc(stream), EOF);  // empty
    std::clearerr(stream);
    EXPECT_GE(std::fputs("abc", stream), 0);
    std::rewind(stream);
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, stream), 3u);
    EXPECT_STREQ(buffer, "abc");
    std::fclose(stream);

    const std::string readOnly = testing::TestHome() + "/new-read.tma";
    stream = OpenSharedFile(readOnly, "rb", ShareFlag::DenyWrite);
    EXPECT_EQ(std::fputc('x', stream), EOF);  // a read stream does not write
    std::fclose(stream);
    EXPECT_EQ(testing::ReadTestFile(readOnly), "");
}

TEST(OpenSharedFile, ModesKeepOrAppendOrEmptyAsAsked) {
    struct Case {
        const char* mode;
        const char* written;
        const char* expected;
    } const cases[] = {
        {"r+b", "KEEP", "KEEP these bytes"},
        {"ab", "!", "keep these bytes!"},
        {"a+", "!", "keep these bytes!"},
        {"wb", "new", "new"},
        {"w+b", "new", "new"},
    };
    for (const Case& c : cases) {
        const std::string path = FileWithContents();
        FILE* stream = OpenSharedFile(path, c.mode, ShareFlag::DenyWrite);
        std::fputs(c.written, stream);
        std::fclose(stream);
        EXPECT_EQ(testing::ReadTestFile(path), c.expected) << c.mode;
    }
}

TEST(OpenSharedFile, FailureOtherThanMissingCreatesNothingAndReports) {
    const std::string folder = testing::MakeTestFolder("a-folder");
    try {
        OpenSharedFile(folder, "r+b", ShareFlag::DenyNone);
        FAIL() << "a folder opened as a file";
    } catch (const FileException& e) {
        EXPECT_EQ(e.ErrorNumber(), EISDIR);
        EXPECT_EQ(e.FileName(), folder);
    }
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));

    const std::string inMissingFolder = testing::TestHome() + "/no/such/folder/f.tma";
    try {
        OpenSharedFile(inMissingFolder, "rb", ShareFlag::DenyNone);
        FAIL() << "opened in a missing folder";
    } catch (const FileException& e) {
        EXPECT_EQ(e.ErrorNumber(), ENOENT);
    }
}

TEST(OpenSharedFile, BadModeIsAnErrorNotACrash) {
    const std::string path = FileWithContents();
    for (const char* mode : {"", "x", "+r"}) {
        try {
            OpenSharedFile(path, mode, ShareFlag::DenyNone);
            FAIL() << mode;
        } catch (const FileException& e) {
            EXPECT_EQ(e.ErrorNumber(), EINVAL) << mode;
        }
    }
    EXPECT_THROW(OpenSharedFile(path, nullptr, ShareFlag::DenyNone), FileException);
    EXPECT_THROW(OpenSharedFile(static_cast<const char*>(nullptr), "rb", ShareFlag::DenyNone),
                 FileException);
    EXPECT_EQ(testing::ReadTestFile(path), kContents);
}

TEST(OpenSharedFile, OutOfDescriptorsIsTooManyFilesOpened) {
    const std::string path = FileWithContents();
    pid_t pid = fork();
    if (pid == 0) {
        // Leave no descriptor free for the open.
        struct rlimit limit {};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = 0;
        setrlimit(RLIMIT_NOFILE, &limit);
        int outcome = 0;
        try {
            std::fclose(OpenSharedFile(path, "rb", ShareFlag::DenyNone));
        } catch (const TooManyFilesOpened& e) {
            outcome = e.ErrorNumber() == 24 ? 1 : 3;
        } catch (...) {
            outcome = 2;
        }
        _exit(outcome);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace pennaro
