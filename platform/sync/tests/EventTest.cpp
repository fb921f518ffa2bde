/*
 * Checks events through real waiting threads: auto-reset hands each signal to one waiter,
 * manual-reset stays set until reset, and closed or foreign handles are refused. Workers report
 * through their exit codes, which Join returns, with 0 for success. Waits with a zero timeout
 * serve as probes of the state, but on an auto-reset event such a probe takes the signal it finds.
 */
#include "platform/sync/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "SyncTestSupport.h"
#include "platform/sync/LastError.h"

namespace pennaro {
namespace {

using testing::Join;
using testing::kGenerousMs;
using testing::StartThread;

TEST(Event, AutoResetReleasesOneWaiterPerSignal) {
    HANDLE event = CreateEvent(FALSE, FALSE);
    HANDLE woke = CreateEvent(FALSE, FALSE);
    std::atomic<int> released{0};
    constexpr int kWaiters = 4;
    std::vector<HANDLE> threads;
    for (int i = 0; i < kWaiters; ++i) {
        threads.push_back(StartThread([&] {
            if (WaitForSingleObject(event, kGenerousMs) != WAIT_OBJECT_0) return DWORD{1};
            // Counted before woke is set, so the main thread, once woken, reads a total that
            // includes this worker.
            ++released;
            SetEvent(woke);
            return DWORD{0};
        }));
    }
    // The next signal goes out only after the last one was acknowledged; two sets in a row on an
    // auto-reset event could merge into one.
    for (int signal = 1; signal <= kWaiters; ++signal) {
        ASSERT_TRUE(SetEvent(event));
        ASSERT_EQ(WaitForSingleObject(woke, kGenerousMs), WAIT_OBJECT_0);
        EXPECT_EQ(released.load(), signal);
        // The released waiter took the signal with it.
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    }
    for (HANDLE thread : threads) EXPECT_EQ(Join(thread), 0u);
    CloseHandle(event);
    CloseHandle(woke);
}

TEST(Event, ManualResetReleasesEveryWaiterAndStaysSignalled) {
    HANDLE event = CreateEvent(TRUE, FALSE);
    std::vector<HANDLE> threads;
    for (int i = 0; i < 5; ++i) {
        threads.push_back(StartThread([&] {
            return WaitForSingleObject(event, kGenerousMs) == WAIT_OBJECT_0 ? DWORD{0} : DWORD{1};
        }));
    }
    // A worker that starts waiting only after this still gets through, because the event stays
    // set.
    ASSERT_TRUE(SetEvent(event));
    for (HANDLE thread : threads) EXPECT_EQ(Join(thread), 0u);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Event, InitialStateIsHonoured) {
    HANDLE autoSet = CreateEvent(FALSE, TRUE);
    EXPECT_EQ(WaitForSingleObject(autoSet, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoSet, 0), WAIT_TIMEOUT);
    HANDLE manualClear = CreateEvent(TRUE, FALSE);
    EXPECT_EQ(WaitForSingleObject(manualClear, 0), WAIT_TIMEOUT);
    CloseHandle(autoSet);
    CloseHandle(manualClear);
}

TEST(Event, ClosedOrForeignHandlesAreRefused) {
    HANDLE event = CreateEvent(TRUE, FALSE);
    ASSERT_TRUE(CloseHandle(event));
    EXPECT_FALSE(SetEvent(event));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(event));
    // A new object never answers to the closed handle, even in a reused slot.
    HANDLE other = CreateEvent(TRUE, FALSE);
    EXPECT_NE(other, event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(nullptr));
    EXPECT_FALSE(SetEvent(INVALID_HANDLE_VALUE));
    // An open handle of another kind must fail as well, so being in the table is not enough.
    HANDLE thread = StartThread([] { return DWORD{0}; });
    EXPECT_FALSE(SetEvent(thread));  // not an event
    testing::Join(thread);
    CloseHandle(other);
}

}  // namespace
}  // namespace pennaro
