#pragma once
// Work run on a bounded number of threads: each posted task runs once, in
// posting order of its start, on one of at most `maxWorkers` threads of the
// free-threaded apartment (each joins it before its first task and leaves it
// after its last), with stacks of at least 1 MB. Workers are started as tasks
// arrive and end when no task waits, so an idle queue holds no thread.
//
// The queue's state outlives its owner: destroying the queue lets the tasks
// already posted run to their end on their workers; it waits for nothing.
// A task that throws is ended there (the exception is dropped).
#include <cstddef>
#include <functional>
#include <memory>

namespace pennaro {

class BoundedWorkQueue {
  public:
    BoundedWorkQueue(std::size_t maxWorkers, std::size_t maxPending);
    ~BoundedWorkQueue();
    BoundedWorkQueue(const BoundedWorkQueue&) = delete;
    BoundedWorkQueue& operator=(const BoundedWorkQueue&) = delete;

    // False (and the task dropped) when `maxPending` tasks already wait or
    // no worker thread can be started for it.
    bool Post(std::function<void()> task);

    std::size_t MaxWorkers() const;
    // The most workers that ever ran at once.
    std::size_t PeakWorkers() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace pennaro
