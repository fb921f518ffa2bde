#include "platform/sync/Wait.h"

#include <gtest/gtest.h>

#include "SyncTestSupport.h"
#include "platform/sync/Event.h"
#include "platform/sync/LastError.h"
#include "platform/sync/Mutex.h"

namespace pennaro {
namespace {

using testing::Join;
using testing::kGenerousMs;
using testing::StartThread;

class WaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        events_[0] = CreateEvent(FALSE, FALSE);
        events_[1] = CreateEvent(FALSE, FALSE);
    }
    void TearDown() override {
        CloseHandle(events_[0]);
        CloseHandle(events_[1]);
    }
    HANDLE events_[2];
};

TEST_F(WaitTest, AnyTimesOutWhenNothingIsSignalled) {
    EXPECT_EQ(WaitForMultipleObjects(2, events_, FALSE, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForMultipleObjects(2, events_, FALSE, 20), WAIT_TIMEOUT);
}

TEST_F(WaitTest, AnyAnswersTheLowestSignalledAndTakesOnlyThat) {
    SetEvent(events_[1]);
    EXPECT_EQ(WaitForMultipleObjects(2, events_, FALSE, 0), WAIT_OBJECT_0 + 1);
    SetEvent(events_[0]);
    SetEvent(events_[1]);
    EXPECT_EQ(WaitForMultipleObjectsEx(2, events_, FALSE, 0, TRUE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(events_[1], 0), WAIT_OBJECT_0);  // left signalled
}

TEST_F(WaitTest, AllTimesOutWithoutTakingThePartThatWasSignalled) {
    SetEvent(events_[0]);
    EXPECT_EQ(WaitForMultipleObjects(2, events_, TRUE, 20), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(events_[0], 0), WAIT_OBJECT_0);
}

TEST_F(WaitTest, AllTakesEveryObjectAtOnce) {
    SetEvent(events_[0]);
    SetEvent(events_[1]);
    EXPECT_EQ(WaitForMultipleObjects(2, events_, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(events_[0], 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(events_[1], 0), WAIT_TIMEOUT);
}

TEST_F(WaitTest, AllWakesWhenTheLastObjectIsSignalledByAnotherThread) {
    SetEvent(events_[0]);
    HANDLE setter = StartThread([&] { return SetEvent(events_[1]) ? DWORD{0} : DWORD{1}; });
    EXPECT_EQ(WaitForMultipleObjectsEx(2, events_, TRUE, kGenerousMs, TRUE), WAIT_OBJECT_0);
    EXPECT_EQ(Join(setter), 0u);
}

TEST_F(WaitTest, AnyWakesWhenAnotherThreadSignals) {
    HANDLE setter = StartThread([&] { return SetEvent(events_[1]) ? DWORD{0} : DWORD{1}; });
    EXPECT_EQ(WaitForMultipleObjects(2, events_, FALSE, kGenerousMs), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(Join(setter), 0u);
}

TEST_F(WaitTest, BadArgumentsFail) {
    struct Case {
        DWORD count;
        bool waitAll;
        bool duplicate;
        DWORD error;
    };
    const Case cases[] = {
        {0, false, false, ERROR_INVALID_PARAMETER},
        {MAXIMUM_WAIT_OBJECTS + 1, false, false, ERROR_INVALID_PARAMETER},
        {2, true, true, ERROR_INVALID_PARAMETER},  // one object twice, all at once
    };
    HANDLE many[MAXIMUM_WAIT_OBJECTS + 1];
    for (auto& h : many) h = events_[0];
    many[1] = events_[1];
    for (const Case& c : cases) {
        HANDLE pair[2] = {events_[0], c.duplicate ? events_[0] : events_[1]};
        const HANDLE* handles = c.count == 2 ? pair : many;
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(c.count, handles, c.waitAll, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), c.error);
    }
    HANDLE closed = CreateEvent(TRUE, TRUE);
    CloseHandle(closed);
    HANDLE withClosed[2] = {events_[0], closed};
    EXPECT_EQ(WaitForMultipleObjects(2, withClosed, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Mutex, IsReentrantForItsOwnerAndExcludesOthers) {
    HANDLE mutex = CreateMutex(TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // owned twice now
    auto othersCanTake = [&] {
        HANDLE other = StartThread([&] {
            DWORD r = WaitForSingleObject(mutex, 0);
            if (r == WAIT_OBJECT_0) ReleaseMutex(mutex);
            return r;
        });
        return Join(other) == WAIT_OBJECT_0;
    };
    EXPECT_FALSE(othersCanTake());
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(othersCanTake());
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(othersCanTake());
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    CloseHandle(mutex);
}

TEST(Mutex, OwnerEndingWithoutReleaseAbandonsIt) {
    HANDLE mutex = CreateMutex(FALSE, nullptr);
    HANDLE other = CreateEvent(TRUE, FALSE);
    HANDLE owner = StartThread([&] { return WaitForSingleObject(mutex, 0); });
    EXPECT_EQ(Join(owner), WAIT_OBJECT_0);
    HANDLE both[2] = {other, mutex};
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, kGenerousMs), WAIT_ABANDONED_0 + 1);
    // The abandoned state is reported once; the caller owns the mutex now.
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
    CloseHandle(other);
}

}  // namespace
}  // namespace pennaro
