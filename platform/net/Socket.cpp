/*
 * Moves bytes over one non-blocking TCP descriptor and turns each would-block result into a poll
 * with a deadline. Send and Recv try the system call first, call WaitReady only when the kernel
 * has no room or no data, and then try again. The descriptor, its lock and the woken flag live in
 * one heap State that Wake shares with the owner's calls. Wake shuts the connection down, and the
 * loops test the flag so that this shutdown is not taken for the peer's doing.
 */
#include "platform/net/Socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace pennaro {

namespace net_detail {

// Any revents end the wait, including POLLERR and POLLHUP, which poll reports unasked. Send and
// Recv only compare the result with 0 and let their next system call name the error.
short WaitReady(int descriptor, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // The cast drops fractions: 2.4 ms left becomes 2 and is polled as 3. The cap keeps the
        // value within an int, and a capped wait that ends early goes round again.
        const auto left = std::chrono::duration_cast<Milliseconds>(deadline - std::chrono::steady_clock::now());
        // Round up so that a wait never ends before its deadline.
        const int timeout = left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count() + 1, 1 << 30));
        pollfd entry{descriptor, events, 0};
        const int ready = poll(&entry, 1, timeout);
        if (ready > 0) return entry.revents;
        if (ready == 0) {
            if (std::chrono::steady_clock::now() >= deadline) return 0;
            continue;
        }
        if (errno != EINTR) throw SocketError(SocketErrorKind::Failed, "poll", errno);
    }
}

}  // namespace net_detail

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

Socket::Socket(int descriptor) : state_(std::make_unique<State>()) {
    state_->descriptor = descriptor;
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags >= 0) fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
}

Socket::~Socket() { Close(); }

// Only the pointer moves, so the mutex and the flag keep their address. The source is left without
// a State and reads as closed.
Socket::Socket(Socket&& other) noexcept : state_(std::move(other.state_)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        // State does not close its descriptor when destroyed, so replacing state_ without this
        // call would leak it.
        Close();
        state_ = std::move(other.state_);
    }
    return *this;
}

bool Socket::IsOpen() const { return state_ && state_->descriptor >= 0; }

int Socket::Descriptor() const { return state_ ? state_->descriptor : -1; }

bool Socket::IsWoken() const { return state_ && state_->woken.load(); }

void Socket::Wake() {
    if (!state_) return;
    // The lock keeps Close from releasing the number between the test and the shutdown, which
    // could then hit an unrelated descriptor.
    std::lock_guard guard(state_->lock);
    // Set before the shutdown, so that the call it unblocks already finds the flag.
    state_->woken = true;
    if (state_->descriptor >= 0) shutdown(state_->descriptor, SHUT_RDWR);
}

void Socket::Close() {
    if (!state_) return;
    std::lock_guard guard(state_->lock);
    if (state_->descriptor >= 0) ::close(state_->descriptor);
    // With -1 a second Close, such as the destructor's, does nothing.
    state_->descriptor = -1;
}

void Socket::Send(std::string_view bytes, Milliseconds stallTimeout) {
    if (!IsOpen()) throw SocketError(SocketErrorKind::Failed, "send on a closed socket", EBADF);
    const int fd = state_->descriptor;
    // Limits the time without progress, not the whole call: with 5 s, a peer that takes some bytes
    // every 4 s can keep it going for a minute.
    auto deadline = Clock::now() + stallTimeout;
    while (!bytes.empty()) {
        if (IsWoken()) throw SocketError(SocketErrorKind::Woken, "send");
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            deadline = Clock::now() + stallTimeout;  // progress: the stall clock starts again
            continue;
        }
        const int error = sent < 0 ? errno : EAGAIN;
        if (error == EINTR) continue;
        // After Wake's shutdown send fails with EPIPE, so the flag is tested before that error is
        // read as a close by the peer.
        if (IsWoken()) throw SocketError(SocketErrorKind::Woken, "send", error);
        if (error == EPIPE || error == ECONNRESET) throw SocketError(SocketErrorKind::ClosedByPeer, "send", error);
        if (error != EAGAIN && error != EWOULDBLOCK) throw SocketError(SocketErrorKind::Failed, "send", error);
        if (net_detail::WaitReady(fd, POLLOUT, deadline) == 0) {
            throw SocketError(SocketErrorKind::TimedOut, "send");
        }
    }
}

std::size_t Socket::Recv(char* buffer, std::size_t size, Milliseconds idleTimeout) {
    if (!IsOpen()) throw SocketError(SocketErrorKind::Failed, "recv on a closed socket", EBADF);
    const int fd = state_->descriptor;
    const auto deadline = Clock::now() + idleTimeout;
    for (;;) {
        if (IsWoken()) throw SocketError(SocketErrorKind::Woken, "recv");
        // Tried before any wait, so an idleTimeout of 0 still returns data that has already
        // arrived.
        const ssize_t received = ::recv(fd, buffer, size, MSG_DONTWAIT);
        if (received >= 0) {
            // A shutdown by Wake reads as an orderly close: tell them apart.
            if (received == 0 && IsWoken()) throw SocketError(SocketErrorKind::Woken, "recv");
            return static_cast<std::size_t>(received);
        }
        const int error = errno;
        if (error == EINTR) continue;
        if (IsWoken()) throw SocketError(SocketErrorKind::Woken, "recv", error);
        if (error == ECONNRESET) throw SocketError(SocketErrorKind::Reset, "recv", error);
        if (error == ETIMEDOUT) throw SocketError(SocketErrorKind::TimedOut, "recv", error);
        if (error != EAGAIN && error != EWOULDBLOCK) throw SocketError(SocketErrorKind::Failed, "recv", error);
        if (net_detail::WaitReady(fd, POLLIN, deadline) == 0) throw SocketError(SocketErrorKind::TimedOut, "recv");
    }
}

Endpoint Socket::LocalEndpoint() const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // A closed socket or a failed query gives a default Endpoint, not an error.
    if (!IsOpen() || getsockname(state_->descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    return Endpoint::FromSockaddr(reinterpret_cast<sockaddr*>(&address), length);
}

Endpoint Socket::PeerEndpoint() const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (!IsOpen() || getpeername(state_->descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    return Endpoint::FromSockaddr(reinterpret_cast<sockaddr*>(&address), length);
}

}  // namespace pennaro
