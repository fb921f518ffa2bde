/*
 * Accepts TCP connections with a time limit and lets another thread end the wait. The constructor
 * sets up a non-blocking listening socket and an eventfd; Accept tries to take a connection and,
 * when none is queued, polls both descriptors until one is ready or the deadline passes. Stop sets
 * the stopped flag and signals the eventfd, and Accept checks the flag before every attempt.
 */
#include "platform/net/Listener.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace pennaro {

Listener::Listener(std::uint16_t port, int backlog, const std::string& address) {
    const auto endpoint = Endpoint::FromNumeric(address, port);
    if (!endpoint) throw SocketError(SocketErrorKind::Failed, "listen address " + address, EINVAL);
    descriptor_ = socket(endpoint->Family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor_ < 0) throw SocketError(SocketErrorKind::Failed, "socket", errno);
    const int on = 1;
    setsockopt(descriptor_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(descriptor_, endpoint->Sockaddr(), endpoint->length) != 0 || listen(descriptor_, backlog) != 0) {
        // errno is saved because close may change it, and the socket is closed by hand because a
        // constructor that throws runs no destructor.
        const int error = errno;
        ::close(descriptor_);
        throw SocketError(SocketErrorKind::Failed, "listen on " + endpoint->ToString(), error);
    }
    wakeDescriptor_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeDescriptor_ < 0) {
        const int error = errno;
        ::close(descriptor_);
        throw SocketError(SocketErrorKind::Failed, "eventfd", error);
    }
    // For port 0 the system picks the port, so the bound address is read back from the socket.
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(descriptor_, reinterpret_cast<sockaddr*>(&bound), &length);
    local_ = Endpoint::FromSockaddr(reinterpret_cast<sockaddr*>(&bound), length);
    port_ = local_.Port();
}

Listener::~Listener() { Close(); }

std::optional<AcceptedConnection> Listener::Accept(Milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (stopped_ || descriptor_ < 0) throw SocketError(SocketErrorKind::Woken, "accept");
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        // Tried before any wait, so a queued connection is returned even with a timeout of 0. The
        // listening socket is non-blocking because a connection seen by poll can be gone by now.
        const int fd = accept4(descriptor_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            return AcceptedConnection{Socket(fd), Endpoint::FromSockaddr(reinterpret_cast<sockaddr*>(&peer), length)};
        }
        const int error = errno;
        // A connection that went before it was taken is no failure of the listener.
        if (error == EINTR || error == ECONNABORTED || error == EPROTO) continue;
        if (error != EAGAIN && error != EWOULDBLOCK) throw SocketError(SocketErrorKind::Failed, "accept", error);
        pollfd entries[2] = {{descriptor_, POLLIN, 0}, {wakeDescriptor_, POLLIN, 0}};
        for (;;) {
            const auto left =
                std::chrono::duration_cast<Milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) return std::nullopt;
            // The cast drops fractions, so 1 is added: 5.7 ms left counts as 5 and polls for 6,
            // not waking early. The cap keeps the value within int; a longer wait goes round the
            // loop again.
            const int ready = poll(entries, 2, static_cast<int>(std::min<long long>(left + 1, 1 << 30)));
            if (ready > 0) break;
            if (ready < 0 && errno != EINTR) throw SocketError(SocketErrorKind::Failed, "poll", errno);
        }
    }
}

void Listener::Stop() {
    // The flag is set first, so an Accept woken by the write finds it. Nothing reads the eventfd,
    // so it stays readable.
    stopped_ = true;
    const std::uint64_t one = 1;
    if (wakeDescriptor_ >= 0) (void)!write(wakeDescriptor_, &one, sizeof one);
}

bool Listener::IsStopped() const { return stopped_; }

void Listener::Close() {
    stopped_ = true;
    if (descriptor_ >= 0) ::close(descriptor_);
    if (wakeDescriptor_ >= 0) ::close(wakeDescriptor_);
    // With -1 stored, the destructor's call to Close cannot close a number that has since been
    // reused.
    descriptor_ = -1;
    wakeDescriptor_ = -1;
}

}  // namespace pennaro
