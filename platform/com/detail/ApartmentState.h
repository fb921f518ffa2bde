#pragma once
// The apartments of the process: the multithreaded one, and one per thread
// bound to its apartment, with the queue of calls waiting to run on it.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/com/HResult.h"
#include "platform/sync/Handle.h"

namespace pennaro::detail {

// One call waiting to run on an apartment's thread. The caller's stack is
// referenced by `work`: once Running, the caller waits for Done.
//
// Every call belongs to a chain: a call made while the thread serves an
// incoming call carries that call's chain, any other call starts a new one.
// The callee's message filter learns from it whether an incoming call is
// nested in the call its thread waits for. Chain ids travel with calls
// between processes too; each process numbers its chains from a random
// base, so ids of different processes do not meet.
struct CallRecord {
    enum State { Pending, Running, Done, Abandoned };
    explicit CallRecord(std::function<HRESULT()> w);
    ~CallRecord();
    std::function<HRESULT()> work;
    std::atomic<int> state{Pending};
    HRESULT result = S_OK;
    HANDLE done;
    DWORD callerThread = 0;
    std::uint64_t chain = 0;
    // SERVERCALL_REJECTED or SERVERCALL_RETRYLATER when the callee's filter
    // turned the call away without running it; the caller's filter decides
    // about a retry.
    DWORD verdict = 0;
    // The error info a failing call left on the apartment's thread; it goes
    // back with the failure to the caller's thread.
    void* errorInfo = nullptr;  // IErrorInfo*, one reference
    // Runs once the call is Done (after `done` is set), on the thread that
    // finished it: a call that came from another process is answered from
    // here, also when the apartment ended before running it.
    std::function<void()> completed;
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
    // While the thread waits in outgoing calls of its own it is woken
    // through IncomingEvent only, so its message queue holds nothing for
    // its message filter to be asked about but other messages.
    bool Post(const std::shared_ptr<CallRecord>& call);
    // Around a wait of the apartment's thread for an outgoing call (nested
    // waits nest). At the end of the outermost wait, calls still queued get
    // their wake-up message for the thread's own loop.
    void BeginOutgoingWait();
    void EndOutgoingWait();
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
    int outgoingWaits_ = 0;
    HANDLE incoming_;
};

// Marks the thread as serving an incoming call of chain `chain` until the
// scope ends: the calls it makes meanwhile belong to that chain. For calls
// run outside an apartment's queue (a worker thread serving a call from
// another process).
class ServingChain {
public:
    explicit ServingChain(std::uint64_t chain);
    ~ServingChain();
    ServingChain(const ServingChain&) = delete;
    ServingChain& operator=(const ServingChain&) = delete;

private:
    std::uint64_t outer_;
};

// The calling thread's apartment (the multithreaded one for a thread counted
// in it), or null for a thread outside every apartment.
std::shared_ptr<Apartment> CurrentApartmentObject();
std::shared_ptr<Apartment> MultiThreadedApartment();

// Runs `work` on `home`'s thread (directly when that is this thread or
// `home` is multithreaded), serving calls made to this thread while waiting.
HRESULT CallInApartment(const std::shared_ptr<Apartment>& home, const std::function<HRESULT()>& work);

// The wait of a call handed to another thread or process: `make` gives a new
// record, `post` hands it over (false when the callee is gone:
// RPC_E_DISCONNECTED). A thread of a single-threaded apartment serves calls
// made to it meanwhile and asks its message filter; a verdict that turned
// the call away goes to the filter's RetryRejectedCall (`callee` is the
// thread it is told of), which may post a new record. Error info of a
// failed call is set on the calling thread.
HRESULT PostAndAwait(DWORD callee, const std::function<std::shared_ptr<CallRecord>()>& make,
                     const std::function<bool(const std::shared_ptr<CallRecord>&)>& post);

}  // namespace pennaro::detail
