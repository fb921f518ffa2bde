#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/ComPtr.h"
#include "platform/com/Stream.h"
#include "platform/sync/LastError.h"

namespace pennaro {
namespace {

TEST(GlobalMemoryTest, LockCountsAndResizing) {
    HGLOBAL block = GlobalAlloc(GHND, 4);
    ASSERT_TRUE(block);
    EXPECT_EQ(GlobalSize(block), 4u);
    char* bytes = static_cast<char*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, "\0\0\0\0", 4), 0);
    std::memcpy(bytes, "abcd", 4);
    EXPECT_EQ(GlobalFlags(block), 1u);
    // A locked block is not moved unless the caller allows it.
    EXPECT_FALSE(GlobalReAlloc(block, 100, 0));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
    ASSERT_EQ(GlobalReAlloc(block, 100, GMEM_ZEROINIT), block);
    bytes = static_cast<char*>(GlobalLock(block));
    EXPECT_EQ(std::memcmp(bytes, "abcd\0", 5), 0);
    GlobalUnlock(block);
    EXPECT_FALSE(GlobalFree(block));
    // A freed handle is refused, not used.
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(MemoryStreamTest, WriteSeekReadAndTheBlockBehind) {
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(HGLOBAL(), FALSE, &stream), S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write("hello world", 11, &written), S_OK);
    EXPECT_EQ(written, 11u);
    ULARGE_INTEGER position;
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{-5}, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 6u);
    char buffer[16] = {};
    ULONG read = 0;
    ASSERT_EQ(stream->Read(buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(read, 5u);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{-1}, STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);

    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 11u);
    EXPECT_EQ(stat.type, STGTY_STREAM);

    HGLOBAL block;
    ASSERT_EQ(GetHGlobalFromStream(stream.Get(), &block), S_OK);
    EXPECT_EQ(GlobalSize(block), 11u);
    const char* bytes = static_cast<const char*>(GlobalLock(block));
    EXPECT_EQ(std::memcmp(bytes, "hello world", 11), 0);
    GlobalUnlock(block);
    stream.Reset();
    // Not deleted on release: the block is the caller's.
    EXPECT_EQ(GlobalSize(block), 11u);
    GlobalFree(block);
}

TEST(MemoryStreamTest, ExistingBlockAndClonesShareContent) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(block), "xyz", 3);
    GlobalUnlock(block);
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    ComPtr<IStream> clone;
    ASSERT_EQ(stream->Clone(&clone), S_OK);
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{3}, STREAM_SEEK_SET, nullptr), S_OK);
    stream->Write("!", 1, nullptr);
    char buffer[8] = {};
    ULONG read = 0;
    clone->Read(buffer, sizeof buffer, &read);  // the clone's own position is still 0
    EXPECT_EQ(read, 4u);
    EXPECT_STREQ(buffer, "xyz!");
    stream.Reset();
    EXPECT_EQ(GlobalSize(block), 4u);  // still held by the clone
    clone.Reset();
    EXPECT_EQ(GlobalLock(block), nullptr);  // freed with the last stream
}

TEST(MemoryStreamTest, CopyToAndSetSize) {
    ComPtr<IStream> from, to;
    CreateStreamOnHGlobal(HGLOBAL(), TRUE, &from);
    CreateStreamOnHGlobal(HGLOBAL(), TRUE, &to);
    std::string data(10000, 'q');
    from->Write(data.data(), static_cast<ULONG>(data.size()), nullptr);
    from->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    ULARGE_INTEGER read, written;
    ASSERT_EQ(from->CopyTo(to.Get(), ULARGE_INTEGER{20000}, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 10000u);
    EXPECT_EQ(written.QuadPart, 10000u);
    ASSERT_EQ(to->SetSize(ULARGE_INTEGER{5}), S_OK);
    STATSTG stat;
    to->Stat(&stat, STATFLAG_NONAME);
    EXPECT_EQ(stat.cbSize.QuadPart, 5u);
    EXPECT_EQ(to->SetSize(ULARGE_INTEGER{0x100000000ull}), STG_E_MEDIUMFULL);
}

}  // namespace
}  // namespace pennaro
