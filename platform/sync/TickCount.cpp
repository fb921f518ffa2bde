/*
 * Answers tick counts from whichever clock currentClock points to and wakes waiters when that
 * clock is swapped or moved by hand. Swapping stores the pointer first and notifies afterwards, so
 * a woken wait reads the new clock. Notification reaches the queues waiting for timers first, then
 * each registered TickClockWakeup event.
 */
#include "platform/sync/TickCount.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/sync/Event.h"
#include "platform/sync/Wait.h"
#include "platform/sync/detail/ThreadState.h"

namespace pennaro {
namespace {

class MonotonicClock : public TickClock {
public:
    std::uint64_t Milliseconds() const override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // 2 s and 345678901 ns make 2345; the fraction is cut off, not rounded.
        return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
               static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    }
};

const MonotonicClock monotonicClock;
std::atomic<const TickClock*> currentClock{&monotonicClock};

struct Wakeups {
    std::mutex mutex;
    std::vector<HANDLE> events;
};
Wakeups& TheWakeups() {
    // Never deleted, so a static object's TickClockWakeup can still unregister while the process
    // exits.
    static auto* wakeups = new Wakeups;
    return *wakeups;
}

}  // namespace

ULONGLONG GetTickCount64() { return currentClock.load()->Milliseconds(); }

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

ScopedTickClock::ScopedTickClock(const TickClock& clock) : previous_(currentClock.exchange(&clock)) {
    NotifyTickClockMoved();
}

ScopedTickClock::~ScopedTickClock() {
    currentClock.store(previous_);
    NotifyTickClockMoved();
}

void NotifyTickClockMoved() {
    {
        std::lock_guard guard(sync_detail::WaitLock());
        sync_detail::WakeQueuesWaitingForTimers();
    }
    Wakeups& wakeups = TheWakeups();
    std::lock_guard lock(wakeups.mutex);
    for (HANDLE event : wakeups.events) SetEvent(event);
}

TickClockWakeup::TickClockWakeup() : event_(CreateEvent(FALSE, FALSE)) {
    Wakeups& wakeups = TheWakeups();
    std::lock_guard lock(wakeups.mutex);
    wakeups.events.push_back(event_);
}

TickClockWakeup::~TickClockWakeup() {
    {
        Wakeups& wakeups = TheWakeups();
        std::lock_guard lock(wakeups.mutex);
        // Removed under the mutex before the handle is closed, so a notification cannot set a
        // closed event.
        std::erase(wakeups.events, event_);
    }
    CloseHandle(event_);
}

}  // namespace pennaro
