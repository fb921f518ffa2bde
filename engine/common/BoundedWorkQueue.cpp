#include "engine/common/BoundedWorkQueue.h"

#include <deque>
#include <mutex>

#include "platform/com/Activation.h"
#include "platform/sync/Handle.h"
#include "platform/sync/Thread.h"
#include "platform/sync/Wait.h"

namespace pennaro {

struct BoundedWorkQueue::State {
    std::mutex lock;
    std::deque<std::function<void()>> pending;
    std::size_t maxWorkers = 1;
    std::size_t maxPending = 1;
    std::size_t workers = 0;  // running
    std::size_t peak = 0;
};

namespace {

void RunWorker(const std::shared_ptr<BoundedWorkQueue::State>& state);

}  // namespace

BoundedWorkQueue::BoundedWorkQueue(std::size_t maxWorkers, std::size_t maxPending)
    : state_(std::make_shared<State>()) {
    state_->maxWorkers = maxWorkers == 0 ? 1 : maxWorkers;
    state_->maxPending = maxPending == 0 ? 1 : maxPending;
}

BoundedWorkQueue::~BoundedWorkQueue() = default;

std::size_t BoundedWorkQueue::MaxWorkers() const {
    return state_->maxWorkers;
}

std::size_t BoundedWorkQueue::PeakWorkers() const {
    std::lock_guard guard(state_->lock);
    return state_->peak;
}

bool BoundedWorkQueue::Post(std::function<void()> task) {
    std::shared_ptr<State> state = state_;
    {
        std::lock_guard guard(state->lock);
        if (state->pending.size() >= state->maxPending) return false;
        state->pending.push_back(std::move(task));
        if (state->workers >= state->maxWorkers) return true;  // a running worker takes it
        ++state->workers;
        if (state->workers > state->peak) state->peak = state->workers;
    }
    HANDLE thread = CreateThread([state]() -> DWORD {
        RunWorker(state);
        return 0;
    });
    if (thread != nullptr) {
        CloseHandle(thread);
        return true;
    }
    std::lock_guard guard(state->lock);
    --state->workers;
    if (state->workers == 0) {
        // No worker will come for it: the task just posted (the last) is refused.
        state->pending.pop_back();
        return false;
    }
    return true;
}

namespace {

void RunWorker(const std::shared_ptr<BoundedWorkQueue::State>& state) {
    const bool joined = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard guard(state->lock);
            if (state->pending.empty()) {
                --state->workers;
                break;
            }
            task = std::move(state->pending.front());
            state->pending.pop_front();
        }
        try {
            task();
        } catch (...) {
            // A task reports its own failures; the worker goes on.
        }
    }
    if (joined) CoUninitialize();
}

}  // namespace

}  // namespace pennaro
