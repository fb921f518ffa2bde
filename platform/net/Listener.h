#pragma once
// A listening TCP socket. It binds 127.0.0.1 unless the caller names another
// address (servers do so only when a setting says so), with SO_REUSEADDR so
// that a server restarted on its port binds at once while old connections
// linger in TIME_WAIT. Port 0 takes an ephemeral port; Port() tells which.
// Stop, from any thread, ends a blocked Accept; only the owner closes.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/net/Socket.h"

namespace pennaro {

struct AcceptedConnection {
    Socket socket;
    Endpoint peer;
};

class Listener {
public:
    // Binds and listens; fails with a SocketError whose SystemError tells
    // why (EADDRINUSE, EACCES for a privileged port, ...).
    explicit Listener(std::uint16_t port, int backlog = 64, const std::string& address = "127.0.0.1");
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    std::uint16_t Port() const { return port_; }
    const Endpoint& LocalEndpoint() const { return local_; }

    // The next connection, waiting at most timeout; nullopt at the time-out.
    // Fails with Woken once Stop was called.
    std::optional<AcceptedConnection> Accept(Milliseconds timeout);

    // Any thread: ends a blocked Accept; later ones fail with Woken.
    void Stop();
    bool IsStopped() const;

    // The owner: stops listening and releases the port.
    void Close();

private:
    int descriptor_ = -1;
    int wakeDescriptor_ = -1;  // an eventfd that Stop signals
    std::atomic<bool> stopped_{false};
    std::uint16_t port_ = 0;
    Endpoint local_;
};

}  // namespace pennaro
