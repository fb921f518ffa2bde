#include "platform/sync/detail/ThreadState.h"

#include <atomic>
#include <unordered_map>

namespace pennaro::sync_detail {
namespace {

// Ids are never reused within the process, so a message posted to a thread
// that has ended cannot reach a newer thread.
std::atomic<DWORD> nextThreadId{1};

std::unordered_map<DWORD, std::shared_ptr<MessageQueue>>& Queues() {
    static auto* queues = new std::unordered_map<DWORD, std::shared_ptr<MessageQueue>>;
    return *queues;
}

// Ends the thread's state when the thread goes, whichever way it goes.
struct CurrentThreadHolder {
    std::shared_ptr<ThreadState> state;
    ~CurrentThreadHolder() { EndCurrentThread(); }
};

thread_local CurrentThreadHolder current;

}  // namespace

std::mutex& WaitLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::shared_ptr<ThreadState> NewThreadState() {
    auto state = std::make_shared<ThreadState>();
    state->id = nextThreadId.fetch_add(1);
    return state;
}

ThreadState& CurrentThread() {
    if (!current.state) current.state = NewThreadState();
    return *current.state;
}

void AdoptThreadState(std::shared_ptr<ThreadState> state) { current.state = std::move(state); }

void EndCurrentThread() {
    if (!current.state) return;
    ThreadState& thread = *current.state;
    {
        std::lock_guard guard(WaitLock());
        if (thread.ended || thread.ending) return;
        thread.ending = true;
    }
    // What the window layer keeps for the thread goes first, while sends to
    // its windows can still be answered as failed below.
    NoteThreadEnding(thread.id);
    std::lock_guard guard(WaitLock());
    thread.ended = true;
    std::vector<std::shared_ptr<KernelObject>> owned;
    owned.swap(thread.ownedMutexes);
    for (auto& mutex : owned) mutex->OwnerEnded(thread);
    if (thread.queue) {
        thread.queue->FailSent();
        Queues().erase(thread.id);
        thread.queue.reset();
    }
}

MessageQueue& EnsureQueue(ThreadState& thread) {
    if (!thread.queue) {
        thread.queue = std::make_shared<MessageQueue>();
        if (!thread.ended) Queues()[thread.id] = thread.queue;
    }
    return *thread.queue;
}

void WakeQueuesWaitingForTimers() {
    for (auto& [id, queue] : Queues())
        if (queue->NextTimerDue() != ~0ull) queue->WakeWaiters();
}

MessageQueue* FindQueue(DWORD threadId) {
    auto it = Queues().find(threadId);
    return it == Queues().end() ? nullptr : it->second.get();
}

}  // namespace pennaro::sync_detail
