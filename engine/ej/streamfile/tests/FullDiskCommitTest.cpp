// A commit on a full disk fails with FileNoSpaceError and leaves the file
// as it was.
#include <gtest/gtest.h>

#include <string>

#include "engine/ej/streamfile/MultiStreamFile.h"
#include "engine/ej/streamfile/tests/StreamFileBytes.h"
#include "platform/testsupport/FullDisk.h"

namespace pennaro {
namespace {

enum Outcome { kPassed = 0, kFirstCommitFailed, kNoSpaceNotThrown, kOldFileChanged, kReopenFailed };

// Opening an existing file makes stream 1 current for reading, so no OpenStream is needed. The
// buffer is ten times the 10,000 bytes expected, so a stream that had grown would come back longer
// and compare unequal.
std::string ReadStreamOne(const std::string& path) {
    MultiStreamFile file(test::kTestKind, path, MultiStreamFile::kOpenExisting);
    std::string bytes(100000, '\0');
    int read = 0;
    file.Read(bytes.data(), static_cast<unsigned>(bytes.size()), &read);
    bytes.resize(static_cast<std::size_t>(read));
    return bytes;
}

TEST(StreamFileOnAFullDisk, ACommitThrowsNoSpaceAndKeepsThePreviousFile) {
    // The steps report through distinct return values instead of assertions, so the one EXPECT_EQ
    // at the end shows which step failed.
    const int outcome = testing::RunOnFullDisk(64, [](const std::string& folder) {
        const std::string path = folder + "/user.dic";
        const std::string small(10000, 's');
        try {
            MultiStreamFile file(test::kTestKind, path, MultiStreamFile::kCreateNew);
            int written = 0;
            file.Write(small.data(), static_cast<unsigned>(small.size()), &written);
            file.CloseStream();
        } catch (const FileException&) {
            return int{kFirstCommitFailed};
        }
        {
            MultiStreamFile file(test::kTestKind, path, MultiStreamFile::kOpenExisting);
            file.CreateStream();
            // 60,000 bytes take 984 blocks of 61. With the header and the 164 blocks of stream 1
            // the image to be written is 1,149 blocks, or 73,536 bytes.
            const std::string large(60000, 'L');
            int written = 0;
            file.Write(large.data(), static_cast<unsigned>(large.size()), &written);
            try {
                file.CloseStream();
                return int{kNoSpaceNotThrown};
            } catch (const FileNoSpaceError&) {
            }
            // The failed close leaves the changes uncommitted, so an explicit Commit has to try
            // again and throw again instead of returning as if nothing were pending.
            try {
                file.Commit();
                return int{kNoSpaceNotThrown};
            } catch (const FileNoSpaceError&) {
            }
        }
        try {
            if (ReadStreamOne(path) != small) return int{kOldFileChanged};
        } catch (const FileException&) {
            return int{kReopenFailed};
        }
        return int{kPassed};
    });
    EXPECT_EQ(outcome, kPassed);
}

}  // namespace
}  // namespace pennaro
