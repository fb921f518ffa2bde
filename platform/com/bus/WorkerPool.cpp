/*
 * Post queues work and adds a thread when the idle workers are too few; each thread loops in Run,
 * taking items from the front. The mutex guards the queue, the idle count, the thread list and the
 * stop flag.
 */
#include "platform/com/bus/WorkerPool.h"

#include "platform/sync/Thread.h"
#include "platform/sync/Wait.h"

namespace pennaro::bus {

WorkerPool::~WorkerPool() {
    std::vector<HANDLE> threads;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        threads.swap(threads_);
    }
    wake_.notify_all();
    // The wait happens without the mutex, which the workers need to drain the queue and leave.
    for (HANDLE thread : threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}

void WorkerPool::Post(std::function<void()> work) {
    bool grow = false;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        // Each queued item needs an idle worker of its own.
        grow = idle_ < queue_.size();
    }
    if (grow) {
        HANDLE thread = CreateThread([this] {
            Run();
            return DWORD{0};
        });
        if (thread != nullptr) {
            std::lock_guard lock(mutex_);
            threads_.push_back(thread);
        }
    }
    wake_.notify_one();
}

std::size_t WorkerPool::Workers() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

void WorkerPool::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
        if (queue_.empty()) return;  // stopping, nothing left
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        // Runs unlocked, so the work may itself call Post.
        work();
        lock.lock();
    }
}

}  // namespace pennaro::bus
