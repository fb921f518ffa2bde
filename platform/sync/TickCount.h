#pragma once
// Millisecond tick count since some fixed moment (system start on the real
// clock). The clock can be replaced, so that code which measures periods
// (idle timers, notification throttling) can be driven by tests.
#include <cstdint>

#include "platform/sync/Handle.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

class TickClock {
public:
    virtual ~TickClock() = default;
    virtual std::uint64_t Milliseconds() const = 0;
};

// Wraps around every 2^32 ms (about 49.7 days), as callers expect.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

// Makes `clock` the source of the tick count until the holder goes; holders
// nest. The clock must outlive its holder.
class ScopedTickClock {
public:
    explicit ScopedTickClock(const TickClock& clock);
    ~ScopedTickClock();
    ScopedTickClock(const ScopedTickClock&) = delete;
    ScopedTickClock& operator=(const ScopedTickClock&) = delete;

private:
    const TickClock* previous_;
};

// Wakes the waits of every TickClockWakeup: a clock that does not follow
// real time calls it whenever it moves.
void NotifyTickClockMoved();

// While it exists, its auto-reset event is set whenever the tick clock moves
// other than with real time: a ManualTickClock advanced or set, a clock put
// in place or taken away. A wait for a moment on the tick clock includes the
// event beside its real time-out and looks at the tick count again when
// either ends, so it ends on time on the real clock and on a manual one.
class TickClockWakeup {
public:
    TickClockWakeup();
    ~TickClockWakeup();
    TickClockWakeup(const TickClockWakeup&) = delete;
    TickClockWakeup& operator=(const TickClockWakeup&) = delete;
    HANDLE Event() const { return event_; }

private:
    HANDLE event_;
};

// A clock that moves only when told; for tests.
class ManualTickClock : public TickClock {
public:
    explicit ManualTickClock(std::uint64_t start = 0) : now_(start) {}
    std::uint64_t Milliseconds() const override {
        return __atomic_load_n(&now_, __ATOMIC_SEQ_CST);
    }
    void Advance(std::uint64_t ms) {
        __atomic_add_fetch(&now_, ms, __ATOMIC_SEQ_CST);
        NotifyTickClockMoved();
    }
    void Set(std::uint64_t ms) {
        __atomic_store_n(&now_, ms, __ATOMIC_SEQ_CST);
        NotifyTickClockMoved();
    }

private:
    std::uint64_t now_;
};

}  // namespace pennaro
