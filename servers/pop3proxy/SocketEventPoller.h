#pragma once
// The one poll thread of the process behind every AsyncSocketNotifier. It
// is started by the first binding and ends with the process.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace pennaro {

class AsyncSocketNotifier;

class SocketEventPoller {
public:
    static SocketEventPoller& Instance();
    ~SocketEventPoller();

    // Watches descriptor for notifier's events of mask; they are armed at
    // once.
    void Add(AsyncSocketNotifier& notifier, int descriptor, long mask);
    // Arms again the events of mask that were reported since (close is
    // reported once per binding and never armed again).
    void Rearm(const AsyncSocketNotifier& notifier, long mask);
    // Takes the notifier's descriptor out of the poll set and returns once
    // the poll thread has acknowledged it.
    void Remove(const AsyncSocketNotifier& notifier);

private:
    SocketEventPoller();
    void Run();
    void Wake();

    struct Entry {
        AsyncSocketNotifier* notifier = nullptr;
        std::uint64_t id = 0;
        long selected = 0;
        long armed = 0;
    };

    std::mutex lock_;
    std::condition_variable acknowledged_;
    std::map<int, Entry> entries_;  // by descriptor
    std::map<const AsyncSocketNotifier*, int> descriptors_;
    std::uint64_t nextId_ = 0;
    std::uint64_t generation_ = 0;   // changes of the poll set asked for
    std::uint64_t acknowledgedGeneration_ = 0;  // taken in by the poll thread
    bool stopping_ = false;
    int wakeDescriptor_ = -1;
    std::thread thread_;
};

}  // namespace pennaro
