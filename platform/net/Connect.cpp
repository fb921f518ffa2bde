/*
 * Opens outgoing TCP connections with a time limit. The overload taking a host turns it into a
 * list of endpoints, from its numeric form or through a resolver, and tries them in order with the
 * overload taking an endpoint. That one starts a non-blocking connect, waits for the descriptor to
 * become writable and then asks the socket how the attempt ended. Connection failures leave as
 * SocketError, with errno values sorted into kinds.
 */
#include "platform/net/Connect.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace pennaro {

namespace {

class GetAddrInfoResolver : public NameResolver {
public:
    std::vector<Endpoint> Resolve(const std::string& name, std::uint16_t port) const override {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        // Without a socket type, getaddrinfo may list an address once per type, and Connect would
        // try it repeatedly.
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        std::vector<Endpoint> endpoints;
        // A failed lookup gives the same empty list as a name without addresses; ResolveHost turns
        // both into NameNotFound.
        if (getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return endpoints;
        for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
            endpoints.push_back(Endpoint::FromSockaddr(entry->ai_addr, entry->ai_addrlen));
        }
        freeaddrinfo(found);
        return endpoints;
    }
};

SocketErrorKind KindOfConnectError(int error) {
    switch (error) {
        case ECONNREFUSED: return SocketErrorKind::Refused;
        case ENETUNREACH:
        case EHOSTUNREACH:
        case EADDRNOTAVAIL:
        case ENETDOWN: return SocketErrorKind::Unreachable;
        case ETIMEDOUT: return SocketErrorKind::TimedOut;
        case ECONNRESET: return SocketErrorKind::Reset;
        default: return SocketErrorKind::Failed;
    }
}

}  // namespace

const NameResolver& SystemResolver() {
    static const GetAddrInfoResolver resolver;
    return resolver;
}

std::vector<Endpoint> ResolveHost(const std::string& host, std::uint16_t port, const NameResolver& resolver) {
    if (host.empty()) throw SocketError(SocketErrorKind::NameNotFound, "an empty host name");
    if (const auto numeric = Endpoint::FromNumeric(host, port)) return {*numeric};
    std::vector<Endpoint> endpoints = resolver.Resolve(host, port);
    if (endpoints.empty()) throw SocketError(SocketErrorKind::NameNotFound, "resolve " + host);
    return endpoints;
}

Socket Connect(const Endpoint& endpoint, Milliseconds timeout) {
    const int fd = socket(endpoint.Family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw SocketError(SocketErrorKind::Failed, "socket", errno);
    Socket socket(fd);
    // Built before connect, because formatting the text afterwards could overwrite errno.
    const std::string what = "connect to " + endpoint.ToString();
    if (connect(fd, endpoint.Sockaddr(), endpoint.length) == 0) return socket;
    // A connect interrupted by a signal goes on in the background, like one
    // in progress.
    if (errno != EINPROGRESS && errno != EINTR) throw SocketError(KindOfConnectError(errno), what, errno);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (net_detail::WaitReady(fd, POLLOUT, deadline) == 0) throw SocketError(SocketErrorKind::TimedOut, what);
    // Writable means only that the attempt is over. SO_ERROR holds its result, so a refusal that
    // arrives during the wait shows up here.
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) throw SocketError(KindOfConnectError(error), what, error);
    return socket;
}

// The timeout starts afresh for each address: three silent ones at 5 s each take about 15 s.
Socket Connect(const std::string& host, std::uint16_t port, Milliseconds timeout, const NameResolver& resolver) {
    const std::vector<Endpoint> endpoints = ResolveHost(host, port, resolver);
    std::optional<SocketError> last;
    for (const Endpoint& endpoint : endpoints) {
        try {
            return Connect(endpoint, timeout);
        } catch (const SocketError& error) {
            last = error;
        }
    }
    // ResolveHost never returns an empty list, so getting here means the loop caught at least one
    // error and last is set.
    throw *last;
}

}  // namespace pennaro
