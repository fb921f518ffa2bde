#include "servers/pop3proxy/ZThinThread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "platform/sync/Wait.h"

namespace pennaro {
namespace {

using namespace std::chrono_literals;

constexpr auto kBound = 10s;

// Counts its calls; OnStart wakes the thread once, as the proxy's threads do.
class CountingThread : public ZThinThread {
public:
    explicit CountingThread(int stopAfter = 0) : stopAfter_(stopAfter) {}

    bool WaitForWork(int count) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, kBound, [&] { return work_ >= count; });
    }
    int Work() {
        std::lock_guard guard(lock_);
        return work_;
    }
    bool started = false;
    std::atomic<bool> ended{false};

protected:
    void OnStart() override {
        started = true;
        Wake();
    }
    void DoWork() override {
        std::lock_guard guard(lock_);
        ++work_;
        changed_.notify_all();
        if (stopAfter_ > 0 && work_ >= stopAfter_) RequestStop();
    }
    void OnEnd() override { ended = true; }

private:
    int stopAfter_;
    std::mutex lock_;
    std::condition_variable changed_;
    int work_ = 0;
};

// Runs Stop on another thread; whether it returned within the bound.
bool StopsWithinBound(ZThinThread& thread) {
    auto done = std::async(std::launch::async, [&] { thread.Stop(); });
    return done.wait_for(kBound) == std::future_status::ready;
}

TEST(ZThinThread, StoppingAThreadThatNeverStartedReturnsAtOnce) {
    CountingThread thread;
    EXPECT_TRUE(StopsWithinBound(thread));
    EXPECT_EQ(thread.Work(), 0);
    EXPECT_FALSE(thread.ended);
}

TEST(ZThinThread, WorksOnceAfterStartAndOnceForEachWake) {
    CountingThread thread;
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.WaitForWork(1));
    EXPECT_TRUE(thread.started);
    thread.Wake();
    ASSERT_TRUE(thread.WaitForWork(2));
    EXPECT_TRUE(StopsWithinBound(thread));
    EXPECT_TRUE(thread.ended);
    EXPECT_EQ(thread.Work(), 2);
    // Stopping it again, once it has ended, returns at once.
    EXPECT_TRUE(StopsWithinBound(thread));
}

TEST(ZThinThread, AThreadThatStopsItselfEnds) {
    CountingThread thread(1);
    ASSERT_TRUE(thread.Start());
    EXPECT_EQ(WaitForSingleObject(thread.FinishedEvent().Handle(), 10'000), WAIT_OBJECT_0);
    EXPECT_TRUE(thread.ended);
    EXPECT_EQ(thread.Work(), 1);
}

TEST(ZSync, EventsAndLocks) {
    ZEvent manual(false, true);
    EXPECT_EQ(WaitForSingleObject(manual.Handle(), 0), WAIT_TIMEOUT);
    EXPECT_TRUE(manual.Set());
    EXPECT_TRUE(manual.Wait(INFINITE));
    EXPECT_TRUE(manual.Wait(INFINITE));  // manual reset: still signalled
    EXPECT_TRUE(manual.Reset());
    EXPECT_EQ(WaitForSingleObject(manual.Handle(), 0), WAIT_TIMEOUT);
    EXPECT_TRUE(manual.Pulse());
    EXPECT_EQ(WaitForSingleObject(manual.Handle(), 0), WAIT_TIMEOUT);

    ZEvent automatic(true, false);
    {
        ZSyncLock lock(automatic);
        EXPECT_TRUE(lock.IsAcquired());
        lock.Release();
        EXPECT_FALSE(lock.IsAcquired());
    }
    EXPECT_EQ(WaitForSingleObject(automatic.Handle(), 0), WAIT_TIMEOUT);  // taken by the lock
}

}  // namespace
}  // namespace pennaro
