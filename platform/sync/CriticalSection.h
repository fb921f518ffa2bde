#pragma once
// A recursive lock for the threads of one process: the thread that holds it
// may enter it again and must leave it as often as it entered.
#include <mutex>

namespace pennaro {

class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { mutex_.lock(); }
    bool TryEnter() { return mutex_.try_lock(); }
    void Leave() { mutex_.unlock(); }

    // For std::lock_guard and friends.
    void lock() { Enter(); }
    bool try_lock() { return TryEnter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex mutex_;
};

// Holds a critical section for the lifetime of the holder.
class CriticalSectionHolder {
public:
    explicit CriticalSectionHolder(CriticalSection& section) : section_(section) {
        section_.Enter();
    }
    ~CriticalSectionHolder() { section_.Leave(); }
    CriticalSectionHolder(const CriticalSectionHolder&) = delete;
    CriticalSectionHolder& operator=(const CriticalSectionHolder&) = delete;

private:
    CriticalSection& section_;
};

}  // namespace pennaro
