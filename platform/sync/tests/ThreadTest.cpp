/*
 * Checks threads through their handles: exit codes, suspended starts, handles closed early, stack
 * sizes and ids. Events hold a thread at a known point or report that it has run, and Join both
 * waits for the exit code and closes the handle, so a handle must not be used after it. Thread
 * routines often report their findings through the exit code, which the test then compares.
 */
#include "platform/sync/Thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <set>

#include "SyncTestSupport.h"
#include "platform/sync/Event.h"
#include "platform/sync/LastError.h"

namespace pennaro {
namespace {

using testing::Join;
using testing::kGenerousMs;
using testing::StartThread;

TEST(Thread, ReportsStillActiveUntilItEndsThenItsExitCode) {
    HANDLE release = CreateEvent(TRUE, FALSE);
    HANDLE thread = StartThread([&] {
        WaitForSingleObject(release, kGenerousMs);
        return DWORD{42};
    });
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // A zero timeout only polls: the handle is not signalled while the thread runs.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    SetEvent(release);
    EXPECT_EQ(Join(thread), 42u);
    CloseHandle(release);
}

TEST(Thread, CreatedSuspendedRunsOnlyOnceResumed) {
    std::atomic<bool> ran{false};
    HANDLE thread = StartThread(
        [&] {
            ran = true;
            return DWORD{7};
        },
        CREATE_SUSPENDED);
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
    EXPECT_FALSE(ran.load());
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, STILL_ACTIVE);
    // ResumeThread answers the suspend count from before the call, which is 1 for a thread created
    // suspended.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(Join(thread), 7u);
    EXPECT_TRUE(ran.load());
}

TEST(Thread, SuspendedThreadDiscardedWithoutRunning) {
    // What the routine captures goes with the discarded thread: the event it
    // holds tells whether it ever ran, and its destruction that it went.
    std::atomic<int> runs{0};
    HANDLE gone = CreateEvent(TRUE, FALSE);
    struct SignalOnDestruction {
        HANDLE event;
        ~SignalOnDestruction() { SetEvent(event); }
    };
    auto token = std::make_shared<SignalOnDestruction>(SignalOnDestruction{gone});
    HANDLE thread = StartThread(
        [&runs, token] {
            ++runs;
            return DWORD{0};
        },
        CREATE_SUSPENDED);
    token.reset();
    ASSERT_TRUE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(gone, kGenerousMs), WAIT_OBJECT_0);
    EXPECT_EQ(runs.load(), 0);
    CloseHandle(gone);
}

TEST(Thread, RunningThreadWhoseHandleIsClosedAtOnceStillRuns) {
    HANDLE ran = CreateEvent(TRUE, FALSE);
    // Closing the handle gives up only the reference to the thread. The event, not the handle,
    // tells that the routine ran.
    ASSERT_TRUE(CloseHandle(StartThread([&] { return SetEvent(ran) ? DWORD{0} : DWORD{1}; })));
    EXPECT_EQ(WaitForSingleObject(ran, kGenerousMs), WAIT_OBJECT_0);
    CloseHandle(ran);
}

TEST(Thread, ResumingARunningThreadOrAForeignHandle) {
    HANDLE thread = StartThread([] { return DWORD{0}; });
    // The previous count is 0 because the thread was never suspended.
    EXPECT_EQ(ResumeThread(thread), 0u);
    Join(thread);
    HANDLE event = CreateEvent(TRUE, FALSE);
    // Failure is -1 rather than 0, since 0 is a valid previous count.
    EXPECT_EQ(ResumeThread(event), static_cast<DWORD>(-1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(event);
}

TEST(Thread, StacksAreAtLeastOneMegabyteWhateverIsAsked) {
    for (SIZE_T asked : {SIZE_T{0}, SIZE_T{0x10000}, SIZE_T{3 * 1024 * 1024}}) {
        HANDLE thread = CreateThread(
            [asked]() -> DWORD {
                pthread_attr_t attributes;
                size_t size = 0;
                // Reads the attributes of the running thread, so the size is the one it really got
                // and not the one requested.
                pthread_getattr_np(pthread_self(), &attributes);
                pthread_attr_getstacksize(&attributes, &size);
                pthread_attr_destroy(&attributes);
                // Small requests are measured against the minimum and larger ones against
                // themselves; exit code 0 means the stack is big enough.
                return size >= std::max<SIZE_T>(asked, kMinimumThreadStackSize) ? 0 : 1;
            },
            0, asked);
        ASSERT_TRUE(thread);
        EXPECT_EQ(Join(thread), 0u) << "asked for " << asked;
    }
}

// Reads through the pointer on the new thread, so the caller's variable has to live until the
// join. With 9 stored there the exit code is 10.
DWORD AddOne(void* parameter) { return *static_cast<DWORD*>(parameter) + 1; }

TEST(Thread, PlainRoutineGetsItsParameterAndIdsAreDistinct) {
    DWORD value = 9;
    DWORD id = 0;
    HANDLE thread = CreateThread(0, AddOne, &value, 0, &id);
    ASSERT_TRUE(thread);
    EXPECT_EQ(GetThreadId(thread), id);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(Join(thread), 10u);

    std::set<DWORD> ids{GetCurrentThreadId()};
    for (int i = 0; i < 8; ++i) {
        DWORD seen = 0;
        HANDLE t = StartThread([&] {
            seen = GetCurrentThreadId();
            return DWORD{0};
        });
        // Each thread has ended before its id is inserted and the next one starts, so the check
        // also fails if an ended thread's id is given out again.
        Join(t);
        EXPECT_TRUE(ids.insert(seen).second);
    }
}

}  // namespace
}  // namespace pennaro
