#include "platform/sync/TickCount.h"

#include <gtest/gtest.h>

#include "SyncTestSupport.h"
#include "platform/sync/Event.h"
#include "platform/sync/Wait.h"

namespace pennaro {
namespace {

TEST(TickCount, ReplacedClockDrivesTheCountAndWrapsAt32Bits) {
    ManualTickClock clock(0xFFFFFFF0ull);
    {
        ScopedTickClock use(clock);
        EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
        clock.Advance(0x20);
        EXPECT_EQ(GetTickCount64(), 0x100000010ull);
        EXPECT_EQ(GetTickCount(), 0x10u);
        // Periods measured by unsigned subtraction survive the wrap.
        EXPECT_EQ(GetTickCount() - 0xFFFFFFF0u, 0x20u);
        ManualTickClock inner(5);
        {
            ScopedTickClock nested(inner);
            EXPECT_EQ(GetTickCount64(), 5u);
        }
        EXPECT_EQ(GetTickCount64(), 0x100000010ull);
    }
    // Back on the real clock, which never goes backwards.
    ULONGLONG first = GetTickCount64();
    EXPECT_GE(GetTickCount64(), first);
    EXPECT_NE(first, 0x100000010ull);
}

TEST(TickCount, MovingAClockByHandWakesTheWaitersForIt) {
    ManualTickClock clock(100);
    ScopedTickClock use(clock);
    TickClockWakeup first;
    TickClockWakeup second;
    EXPECT_EQ(WaitForSingleObject(first.Event(), 0), WAIT_TIMEOUT);
    clock.Advance(5);
    EXPECT_EQ(WaitForSingleObject(first.Event(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(second.Event(), 0), WAIT_OBJECT_0);
    // Auto-reset: one wake per move.
    EXPECT_EQ(WaitForSingleObject(first.Event(), 0), WAIT_TIMEOUT);
    clock.Set(300);
    EXPECT_EQ(WaitForSingleObject(first.Event(), 0), WAIT_OBJECT_0);

    // A waiter on another thread wakes once the clock reaches its moment.
    const ULONGLONG due = GetTickCount64() + 50;
    HANDLE started = CreateEvent(TRUE, FALSE);
    HANDLE waiter = testing::StartThread([&] {
        TickClockWakeup wakeup;
        SetEvent(started);
        while (GetTickCount64() < due) {
            if (WaitForSingleObject(wakeup.Event(), testing::kGenerousMs) != WAIT_OBJECT_0) return DWORD{1};
        }
        return DWORD{0};
    });
    ASSERT_EQ(WaitForSingleObject(started, testing::kGenerousMs), WAIT_OBJECT_0);
    clock.Advance(49);
    clock.Advance(1);
    EXPECT_EQ(testing::Join(waiter), 0u);
    CloseHandle(started);
}

}  // namespace
}  // namespace pennaro
