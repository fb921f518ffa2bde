#include "platform/net/ConnectionThreads.h"

#include "platform/sync/Thread.h"
#include "platform/sync/Wait.h"

namespace pennaro {

ConnectionThreads::~ConnectionThreads() {
    std::unique_lock guard(lock_);
    stopping_ = true;
    for (const auto& worker : workers_) worker->socket.Wake();
    changed_.wait(guard, [this] { return running_ == 0; });
}

bool ConnectionThreads::Start(Socket socket, Work work) {
    Worker* worker = nullptr;
    {
        std::lock_guard guard(lock_);
        if (stopping_) return false;
        workers_.push_back(std::make_unique<Worker>());
        worker = workers_.back().get();
        worker->socket = std::move(socket);
        ++running_;
    }
    HANDLE thread = CreateThread([this, worker, work = std::move(work)]() -> DWORD {
        try {
            work(worker->socket);
        } catch (...) {
            // A failing connection ends its worker, never the server.
        }
        Finish(worker);
        return 0;
    });
    if (!thread) {
        Finish(worker);
        return false;
    }
    // The thread is not joined through its handle: the worker reports its
    // end itself, as its very last step.
    CloseHandle(thread);
    return true;
}

void ConnectionThreads::Finish(Worker* worker) {
    // The owner closes its socket, under the set's lock so that StopAll
    // never wakes a descriptor number that was already handed on.
    std::lock_guard guard(lock_);
    worker->socket.Close();
    workers_.remove_if([worker](const std::unique_ptr<Worker>& entry) { return entry.get() == worker; });
    --running_;
    changed_.notify_all();
}

bool ConnectionThreads::StopAll(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock guard(lock_);
    stopping_ = true;
    for (const auto& worker : workers_) worker->socket.Wake();
    const bool ended = changed_.wait_until(guard, deadline, [this] { return running_ == 0; });
    stopping_ = false;  // stopped sets can be used again once idle
    return ended;
}

bool ConnectionThreads::WaitIdle(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock guard(lock_);
    return changed_.wait_until(guard, deadline, [this] { return running_ == 0; });
}

std::size_t ConnectionThreads::Count() const {
    std::lock_guard guard(lock_);
    return running_;
}

}  // namespace pennaro
