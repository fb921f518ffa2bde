#pragma once
// Threads that run the calls arriving from the bus for free-threaded
// objects. The pool grows whenever a call arrives while every worker is
// busy, so a call nested in another (process A calls B, B calls back into A
// while A's call waits) never waits for a free worker. Workers have stacks
// of at least 1 MB (platform/sync/Thread.h) and last until the pool goes.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/sync/Handle.h"

namespace pennaro::bus {

class WorkerPool {
public:
    WorkerPool() = default;
    ~WorkerPool();  // lets the queued work finish, then joins the workers
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Post(std::function<void()> work);
    std::size_t Workers() const;

private:
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::vector<HANDLE> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace pennaro::bus
