#pragma once
// Millisecond tick count since some fixed moment (system start on the real
// clock). The clock can be replaced, so that code which measures periods
// (idle timers, notification throttling) can be driven by tests.
#include <cstdint>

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

// A clock that moves only when told; for tests.
class ManualTickClock : public TickClock {
public:
    explicit ManualTickClock(std::uint64_t start = 0) : now_(start) {}
    std::uint64_t Milliseconds() const override {
        return __atomic_load_n(&now_, __ATOMIC_SEQ_CST);
    }
    void Advance(std::uint64_t ms) { __atomic_add_fetch(&now_, ms, __ATOMIC_SEQ_CST); }
    void Set(std::uint64_t ms) { __atomic_store_n(&now_, ms, __ATOMIC_SEQ_CST); }

private:
    std::uint64_t now_;
};

}  // namespace pennaro
