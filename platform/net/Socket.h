#pragma once
// One connected TCP socket. The thread that owns the Socket is the only one
// that closes it (its destructor or Close). Any other thread may stop a
// blocked Send or Recv with Wake: the connection is shut down, the blocked
// call ends with a "woken" error, and the descriptor stays open (so its
// number cannot be handed to a later accept) until the owner closes it.
//
// Every wait for the peer has a time-out. Sends never raise SIGPIPE, and
// calls interrupted by a signal are resumed.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/net/Endpoint.h"
#include "platform/net/SocketError.h"

namespace pennaro {

using Milliseconds = std::chrono::milliseconds;

class Socket {
public:
    Socket() = default;
    // Takes a connected descriptor; it is made non-blocking.
    explicit Socket(int descriptor);
    ~Socket();
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;

    bool IsOpen() const;
    int Descriptor() const;

    // Writes every byte. Fails with TimedOut when no byte could be written
    // for stallTimeout, ClosedByPeer when the peer has gone (EPIPE,
    // ECONNRESET), Woken after Wake.
    void Send(std::string_view bytes, Milliseconds stallTimeout);
    // One read of at most size bytes, waiting at most idleTimeout for the
    // first; 0 when the peer closed. Fails with TimedOut, Reset, Woken.
    std::size_t Recv(char* buffer, std::size_t size, Milliseconds idleTimeout);

    // Any thread: ends a blocked Send or Recv of the owner (shutdown of both
    // directions). Later calls fail with Woken.
    void Wake();
    bool IsWoken() const;

    // The owner: closes the descriptor.
    void Close();

    Endpoint LocalEndpoint() const;
    Endpoint PeerEndpoint() const;

private:
    struct State {
        std::mutex lock;
        int descriptor = -1;
        std::atomic<bool> woken{false};
    };
    std::unique_ptr<State> state_;
};

namespace net_detail {
// Waits until the descriptor is ready for events or the deadline passes,
// resuming after signals; the poll revents, or 0 at the deadline.
short WaitReady(int descriptor, short events, std::chrono::steady_clock::time_point deadline);
}  // namespace net_detail

}  // namespace pennaro
