#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/Bstr.h"

namespace pennaro {
namespace {

TEST(BstrTest, LengthComesFromThePrefixNotTheTerminator) {
    const char16_t text[] = {u'a', 0, u'b'};
    BSTR b = SysAllocStringLen(text, 3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 3u);
    EXPECT_EQ(SysStringByteLen(b), 6u);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[3], 0);  // terminated all the same
    EXPECT_EQ(BstrView(b), std::u16string_view(text, 3));
    SysFreeString(b);
}

TEST(BstrTest, NullAndEmptyAreDistinct) {
    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    Bstr nullHolder;
    Bstr emptyHolder(u"");
    EXPECT_TRUE(nullHolder.IsNull());
    EXPECT_FALSE(emptyHolder.IsNull());
    EXPECT_TRUE(Bstr(nullHolder).IsNull());
    EXPECT_FALSE(Bstr(emptyHolder).IsNull());
    SysFreeString(empty);
}

TEST(BstrTest, OddByteLengthIsKept) {
    BSTR b = SysAllocStringByteLen("abc", 3);
    EXPECT_EQ(SysStringByteLen(b), 3u);
    EXPECT_EQ(SysStringLen(b), 1u);
    EXPECT_EQ(std::memcmp(b, "abc", 4), 0);  // and zero-terminated
    SysFreeString(b);
}

TEST(BstrTest, ReallocationMayReadFromTheOldString) {
    BSTR b = SysAllocString(u"hello world");
    ASSERT_TRUE(SysReAllocStringLen(&b, b + 6, 5));
    EXPECT_EQ(BstrView(b), u"world");
    ASSERT_TRUE(SysReAllocString(&b, nullptr));
    EXPECT_EQ(b, nullptr);
}

TEST(BstrTest, CopyKeepsEmbeddedZeros) {
    Bstr original(std::u16string_view(u"x\0y", 3));
    Bstr copy = original;
    EXPECT_EQ(copy.Length(), 3u);
    EXPECT_EQ(copy.View(), original.View());
    EXPECT_NE(copy.Get(), original.Get());
}

}  // namespace
}  // namespace pennaro
