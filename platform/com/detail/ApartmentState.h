#pragma once
// The apartments of the process: the multithreaded one, and one per thread
// bound to its apartment, with the queue of calls waiting to run on it.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/com/HResult.h"
#include "platform/sync/Handle.h"

namespace pennaro::detail {

// One call waiting to run on an apartment's thread. The caller's stack is
// referenced by `work`: once Running, the caller waits for Done.
struct CallRecord {
    enum State { Pending, Running, Done, Abandoned };
    explicit CallRecord(std::function<HRESULT()> w);
    ~CallRecord();
    std::function<HRESULT()> work;
    std::atomic<int> state{Pending};
    HRESULT result = S_OK;
    HANDLE done;
    DWORD callerThread = 0;
    // The error info a failing call left on the apartment's thread; it goes
    // back with the failure to the caller's thread.
    void* errorInfo = nullptr;  // IErrorInfo*, one reference
};

class Apartment {
public:
    Apartment(bool singleThreaded, DWORD thread);
    ~Apartment();

    bool SingleThreaded() const { return singleThreaded_; }
    DWORD Thread() const { return thread_; }
    bool Alive() const { return alive_.load(); }
    HANDLE IncomingEvent() const { return incoming_; }

    // Queues a call and wakes the thread; false once the apartment ended.
    bool Post(const std::shared_ptr<CallRecord>& call);
    // Runs the calls waiting (on the apartment's own thread).
    void ServeIncoming();
    // Ends the apartment: waiting calls fail with RPC_E_DISCONNECTED.
    void End();

private:
    const bool singleThreaded_;
    const DWORD thread_;
    std::atomic<bool> alive_{true};
    std::mutex mutex_;
    std::deque<std::shared_ptr<CallRecord>> queue_;
    HANDLE incoming_;
};

// The calling thread's apartment (the multithreaded one for a thread counted
// in it), or null for a thread outside every apartment.
std::shared_ptr<Apartment> CurrentApartmentObject();
std::shared_ptr<Apartment> MultiThreadedApartment();

// Runs `work` on `home`'s thread (directly when that is this thread or
// `home` is multithreaded), serving calls made to this thread while waiting.
HRESULT CallInApartment(const std::shared_ptr<Apartment>& home, const std::function<HRESULT()>& work);

}  // namespace pennaro::detail
