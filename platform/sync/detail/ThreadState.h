#pragma once
// What the synchronisation layer knows of each thread of the process: its id,
// its message queue and the mutexes it owns. Threads made by CreateThread get
// theirs at creation (so messages can be posted to them before they run);
// any other thread gets one on first use.
#include <memory>
#include <vector>

#include "platform/sync/WinTypes.h"
#include "platform/sync/detail/KernelObject.h"
#include "platform/sync/detail/MessageQueue.h"
#include "platform/sync/detail/WaitCore.h"

namespace pennaro::sync_detail {

struct ThreadState {
    DWORD id = 0;
    WaitingThread waiter;
    // Both under WaitLock().
    std::shared_ptr<MessageQueue> queue;
    std::vector<std::shared_ptr<KernelObject>> ownedMutexes;
    bool ending = false;  // EndCurrentThread has begun
    bool ended = false;
};

// A state with a new id, not yet bound to any thread.
std::shared_ptr<ThreadState> NewThreadState();

// The calling thread's state (made on first use).
ThreadState& CurrentThread();

// Binds `state` to the calling thread; for threads made by CreateThread.
void AdoptThreadState(std::shared_ptr<ThreadState> state);

// The calling thread is ending: its mutexes are abandoned and its queue goes.
// Runs once; later calls do nothing.
void EndCurrentThread();

// Under WaitLock(): the thread's queue, made when missing.
MessageQueue& EnsureQueue(ThreadState& thread);

// Under WaitLock(): the queue of the thread with that id, or null when the
// thread has none (or has ended).
MessageQueue* FindQueue(DWORD threadId);

// Under WaitLock(): wakes the threads waiting on a queue with a timer, as
// the tick clock moved other than with real time.
void WakeQueuesWaitingForTimers();

}  // namespace pennaro::sync_detail
