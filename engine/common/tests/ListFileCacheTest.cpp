#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include "engine/common/ListFileCache.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::testing {
namespace {

using Lines = std::vector<std::string>;

TEST(ListFileCacheTest, EachFolderAndFileReadOnce) {
    const std::string first = MakeTestFolder("first");
    const std::string second = MakeTestFolder("second");
    WriteTestFile(first + "/List.zrinf", "a\r\n\r\nb\r\n");
    WriteTestFile(second + "/List.zrinf", "c\r\n");
    WriteTestFile(first + "/Other.zrinf", "d\r\n");
    const std::size_t before = ListFileReadCount();
    EXPECT_EQ(CachedListFileLines(first, "List.zrinf"), (Lines{"a", "b"}));
    EXPECT_EQ(CachedListFileLines(second, "List.zrinf"), Lines{"c"});
    EXPECT_EQ(CachedListFileLines(first, "Other.zrinf"), Lines{"d"});
    EXPECT_EQ(ListFileReadCount(), before + 3);
    // Later changes and removals are not seen; nothing is read again.
    WriteTestFile(first + "/List.zrinf", "changed\r\n");
    EXPECT_EQ(CachedListFileLines(first, "List.zrinf"), (Lines{"a", "b"}));
    EXPECT_TRUE(CachedListFileLines(first, "Missing.zrinf").empty());
    WriteTestFile(first + "/Missing.zrinf", "late\r\n");
    EXPECT_TRUE(CachedListFileLines(first, "Missing.zrinf").empty());
    EXPECT_EQ(ListFileReadCount(), before + 4);
}

TEST(ListFileCacheTest, ThreadsAskingAtOnceShareOneRead) {
    const std::string folder = MakeTestFolder("threads");
    const char* const files[] = {"BuiltIn.zrinf", "Default.zrinf", "TechDicts.zrinf"};
    for (const char* file : files) WriteTestFile(folder + "/" + file, std::string(file) + "\r\n");
    const std::size_t before = ListFileReadCount();
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<std::vector<Lines>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (const char* file : files) seen[t].push_back(CachedListFileLines(folder, file));
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(ListFileReadCount(), before + 3);
    for (const auto& lists : seen) {
        ASSERT_EQ(lists.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(lists[i], Lines{files[i]});
    }
}

}  // namespace
}  // namespace pennaro::testing
