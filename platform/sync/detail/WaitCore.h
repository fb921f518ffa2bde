#pragma once
// Machinery shared by everything a thread can wait for.
//
// One process-wide lock guards the state of every waitable object (signalled
// flags, owners, suspend counts, message queues). A wait checks its condition
// under that lock and, when unmet, sleeps on its own thread's condition
// variable after registering with every source it waits for; a source whose
// state changes wakes the threads registered with it, and they check again.
// A single lock makes "wait for all" atomic without any ordering of objects.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace pennaro::sync_detail {

// Never destroyed: detached threads may still take it while the process exits.
std::mutex& WaitLock();

struct WaitingThread {
    std::condition_variable wake;
};

class WaitSource {
public:
    // All three under WaitLock().
    void AddWaiter(WaitingThread* waiter) { waiters_.push_back(waiter); }
    void RemoveWaiter(WaitingThread* waiter) {
        auto it = std::find(waiters_.begin(), waiters_.end(), waiter);
        if (it != waiters_.end()) waiters_.erase(it);
    }
    void WakeWaiters() {
        for (WaitingThread* waiter : waiters_) waiter->wake.notify_one();
    }

private:
    std::vector<WaitingThread*> waiters_;
};

}  // namespace pennaro::sync_detail
