#pragma once
// One connection to the session bus, owned by an I/O thread of its own.
// sd-bus is not thread-safe: no sd-bus object (connection, message, slot) is
// touched on another thread. Other threads hand the I/O thread requests
// (bodies in buffers of their own) and wake it through an eventfd; it copies
// bodies into messages and out of them, and never runs object code: incoming
// calls go to the handler of their object path, which runs on a worker pool
// thread.
//
// Calls have no time-out: a call ends with its reply, or with the peer gone
// (RPC_E_SERVER_DIED during the call, RPC_E_DISCONNECTED for a peer or
// object already gone), or with this connection dropped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/HResult.h"
#include "platform/com/detail/ApartmentState.h"

namespace pennaro::bus {

// The outcome of a call that came from the bus. Reply or Fail once; a
// responder dropped unanswered fails the call with RPC_E_DISCONNECTED.
class Responder {
public:
    Responder() = default;
    Responder(Responder&&) noexcept = default;
    Responder& operator=(Responder&&) noexcept = default;
    ~Responder();
    // A body over the bus's limit is answered with kWireValueTooLarge.
    void Reply(std::vector<std::byte> body);
    void Fail(HRESULT hr);
    // The callee's message filter turned the call away without running it
    // (SERVERCALL_RETRYLATER or SERVERCALL_REJECTED); the caller's filter
    // decides about a retry.
    void TurnAway(DWORD verdict);
    // The unique bus name of the connection that made the call.
    const std::string& Caller() const;
    // The chain of calls the call belongs to (its caller's, or the chain of
    // the call its caller was serving).
    std::uint64_t Chain() const;

private:
    friend class BusConnection;
    struct Link;
    std::shared_ptr<Link> link_;
};

class BusConnection {
public:
    // The handler of the calls to one object path, run on a worker thread.
    using Handler = std::function<void(std::vector<std::byte> request, Responder responder)>;

    // Connects to the session bus and starts the I/O thread.
    static HRESULT Open(std::unique_ptr<BusConnection>* connection);
    // The process's connection, opened at first use; null (with the reason
    // in *hr) when there is no session bus.
    static BusConnection* ForProcess(HRESULT* hr = nullptr);
    ~BusConnection();  // stops the I/O thread; calls still waiting fail
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    const std::string& UniqueName() const;

    // Calls to `path` go to `handler` until it is withdrawn.
    void Export(const std::string& path, Handler handler);
    void Withdraw(const std::string& path);

    // Sends `request` to object `path` of the process owning bus name
    // `destination`, in the record's chain. The record is completed (result, reply, done set)
    // from the I/O thread; false when this connection is closed.
    bool Send(const std::string& destination, const std::string& path,
              std::shared_ptr<const std::vector<std::byte>> request,
              const std::shared_ptr<detail::CallRecord>& call,
              std::shared_ptr<std::vector<std::byte>> reply);
    // Sends and waits as a call between apartments does (a thread-bound
    // caller keeps serving incoming calls). The transport's failure, or
    // S_OK with the reply body.
    HRESULT Call(const std::string& destination, const std::string& path,
                 std::vector<std::byte> request, std::vector<std::byte>* reply);

    // Takes the well-known `name` for this connection unless another one
    // owns it, never replacing that owner nor queueing behind it: S_OK, or
    // CO_E_OBJISREG when it is taken.
    HRESULT ClaimName(const std::string& name);
    // Asks for `name`, queueing behind another owner (this connection takes
    // it over when that owner gives it up or leaves): S_OK when this
    // connection owns it, S_FALSE when it waits in the queue.
    HRESULT QueueForName(const std::string& name);
    // Gives `name` up (or leaves its queue); nothing happens when this
    // connection neither owns it nor waits for it.
    HRESULT ReleaseName(const std::string& name);
    // The unique name of the connection owning `name`: S_OK with *owner, or
    // S_FALSE when nobody owns it.
    HRESULT NameOwner(const std::string& name, std::string* owner);

    // Every name on the bus, well-known and unique.
    HRESULT ListNames(std::vector<std::string>* names);

    // Sets `event` whenever `name` gets an owner (with `whenLost`: whenever
    // it is left without one), until the returned watch goes. A call
    // answered after the watch was made (NameOwner, say) shows that the
    // watch is in place at the bus.
    std::shared_ptr<void> WatchName(const std::string& name, HANDLE event, bool whenLost = false);

    // Runs on the I/O thread once the connection to the bus is lost.
    void OnDisconnect(std::function<void()> handler);

    // Runs on a worker thread for every unique name that leaves the bus
    // (a peer's connection closed, or its process died).
    void OnNameVanished(std::function<void(const std::string&)> handler);

    // For tests: the connection's default method-call time-out, which calls
    // must never use.
    void SetDefaultTimeoutForTest(std::uint64_t microseconds);

    struct State;

private:
    explicit BusConnection(std::unique_ptr<State> state);
    // Calls `member` of the bus daemon with `name` (none when empty; and
    // `flags` for RequestName); the reply's value as bytes (a u32, a text, or
    // texts each ended by a line feed).
    HRESULT AskDaemon(const char* member, const std::string& name, std::uint32_t flags,
                      std::vector<std::byte>* reply);
    // RequestName with `flags`: the daemon's answer code.
    HRESULT RequestName(const std::string& name, std::uint32_t flags, std::uint32_t* code);
    std::shared_ptr<State> state_;
};

}  // namespace pennaro::bus
