/*
 * Checks the return values of the interlocked calls on one thread, then their atomicity across
 * four. Increment and decrement answer the new value, while the exchange calls answer the previous
 * one.
 */
#include "platform/sync/Interlocked.h"

#include <gtest/gtest.h>

#include "SyncTestSupport.h"

namespace pennaro {
namespace {

using testing::Join;
using testing::StartThread;

TEST(Interlocked, AnswersNewOrPreviousValuesAsDocumented) {
    volatile LONG value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&value, 10), 5);
    EXPECT_EQ(value, 15);
    EXPECT_EQ(InterlockedExchange(&value, 3), 15);
    EXPECT_EQ(InterlockedCompareExchange(&value, 8, 4), 3);  // no match: unchanged
    EXPECT_EQ(value, 3);
    EXPECT_EQ(InterlockedCompareExchange(&value, 8, 3), 3);
    EXPECT_EQ(value, 8);
}

TEST(Interlocked, CountsFromManyThreadsLoseNothing) {
    volatile LONG count = 0;
    volatile LONG lastToZero = 0;
    std::vector<HANDLE> threads;
    for (int t = 0; t < 4; ++t) {
        threads.push_back(StartThread([&] {
            for (int i = 0; i < 20000; ++i) InterlockedIncrement(&count);
            for (int i = 0; i < 20000; ++i)
                if (InterlockedDecrement(&count) == 0) InterlockedIncrement(&lastToZero);
            return DWORD{0};
        }));
    }
    for (HANDLE thread : threads) Join(thread);
    EXPECT_EQ(count, 0);
    // The final operation of all is a decrement to 0, so at least one is seen; threads that happen
    // to run one after another would give 4.
    EXPECT_GE(lastToZero, 1);
}

}  // namespace
}  // namespace pennaro
