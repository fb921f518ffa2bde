#pragma once
// The one process-wide lock around every use of the linguistic core. The sink
// of a translation chain holds it around each token pull, so the whole chain
// upstream runs inside it and jobs take turns token by token; the engine's
// calls that run chains themselves hold it for the whole call. It is
// re-entrant on one thread: a chain run inside such a call takes it again
// from its sink without waiting. Made before main, never destroyed while
// threads may still use it.
#include <mutex>

namespace pennaro {

class LinguisticCoreLock {
public:
    static std::recursive_mutex& Mutex();

    // Holds the lock for its lifetime.
    class Hold {
    public:
        Hold() : lock_(Mutex()) {}

    private:
        std::lock_guard<std::recursive_mutex> lock_;
    };
};

}  // namespace pennaro
