#include "platform/sync/TickCount.h"

#include <time.h>

#include <atomic>

namespace pennaro {
namespace {

class MonotonicClock : public TickClock {
public:
    std::uint64_t Milliseconds() const override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
               static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    }
};

const MonotonicClock monotonicClock;
std::atomic<const TickClock*> currentClock{&monotonicClock};

}  // namespace

ULONGLONG GetTickCount64() { return currentClock.load()->Milliseconds(); }

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

ScopedTickClock::ScopedTickClock(const TickClock& clock) : previous_(currentClock.exchange(&clock)) {}

ScopedTickClock::~ScopedTickClock() { currentClock.store(previous_); }

}  // namespace pennaro
