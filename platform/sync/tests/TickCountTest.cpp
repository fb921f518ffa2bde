#include "platform/sync/TickCount.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pennaro
