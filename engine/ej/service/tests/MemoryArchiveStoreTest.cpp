#include "engine/ej/service/MemoryArchiveStore.h"

#include <gtest/gtest.h>

#include "engine/ej/service/DictionaryLoading.h"
#include "platform/files/FileException.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

using namespace pennaro::testing;

TEST(MemoryArchiveStoreTest, AnArchiveOpensWritableWithItsNumberAsItsOrder) {
    const std::string path = TestHome() + "/memory.MQMEJ";
    WriteTestFile(path, "");
    const MemoryArchiveHandle handle = OpenMemoryArchive(path, 1002);
    auto* body = dynamic_cast<TBEArchiveBody*>(handle.get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetArchiveNumber(), 1002u);
    EXPECT_EQ(body->Dictionary().Order(), 1002);
    ASSERT_TRUE(body->Dictionary().IsOpen());
    EXPECT_TRUE(body->Dictionary().File()->IsWritable());
    // An empty file was laid out as a new archive.
    EXPECT_EQ(ReadTestFile(path).size(), 40048u);
}

TEST(MemoryArchiveStoreTest, AMissingArchiveFailsNamingItsFile) {
    const std::string path = TestHome() + "/missing.MQMEJ";
    try {
        OpenMemoryArchive(path, 1001);
        ADD_FAILURE() << "a missing archive opened";
    } catch (const FileException& failure) {
        EXPECT_EQ(failure.FileName(), path);
    }
}

}  // namespace
}  // namespace pennaro
