#pragma once
// The worker threads of a server, one per connection, each with its socket.
// A worker's socket belongs to it: it is closed when the worker ends, and
// the worker then leaves the set. StopAll wakes every socket (so each
// blocked Send or Recv ends with Woken) and waits for the workers to end.
// Threads come from the platform's thread layer (stacks of at least 1 MB).
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

#include "platform/net/Socket.h"

namespace pennaro {

class ConnectionThreads {
public:
    using Work = std::function<void(Socket&)>;

    ConnectionThreads() = default;
    // Stops every worker, waiting as long as it takes.
    ~ConnectionThreads();
    ConnectionThreads(const ConnectionThreads&) = delete;
    ConnectionThreads& operator=(const ConnectionThreads&) = delete;

    // Runs work(socket) on a new thread. Exceptions that leave work end the
    // worker quietly. False when no thread could be made (the socket is then
    // closed) or the set is stopping.
    bool Start(Socket socket, Work work);

    // Wakes every worker's socket, refuses new workers, and waits until all
    // have ended or the deadline passed; whether all ended.
    bool StopAll(std::chrono::steady_clock::time_point deadline);
    // Waits, without waking anyone, until no worker runs or the deadline.
    bool WaitIdle(std::chrono::steady_clock::time_point deadline);

    std::size_t Count() const;

private:
    struct Worker {
        Socket socket;
        bool done = false;
    };
    void Finish(Worker* worker);

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::list<std::unique_ptr<Worker>> workers_;
    std::size_t running_ = 0;
    bool stopping_ = false;
};

}  // namespace pennaro
