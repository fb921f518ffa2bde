#pragma once
// The page server's listening server: the proxy's server on 127.0.0.1, at
// the first free port from the start port upward (a port another program
// holds is passed over), or at an ephemeral port for start port 0. The
// search ends at 65535: then the server does not listen, Port is -1 and
// the failure is told on standard error.
#include <cstdint>
#include <memory>

#include "servers/webproxy/ProxyServer.h"

namespace pennaro {

class HTTPProxyServer {
  public:
    // The options' port is replaced by the one found.
    HTTPProxyServer(ProxyServerOptions options, std::uint32_t startPort);
    ~HTTPProxyServer();

    // Whether it listens.
    bool Start();
    void Stop();
    int Port() const;
    // The connections accepted since the start (0 when it does not listen).
    std::size_t AcceptedCount() const { return server_ ? server_->AcceptedCount() : 0; }
    // Waits until at most count connections are open, or the time-out.
    bool WaitForConnectionCount(std::size_t count, Milliseconds timeout) const {
        return server_ ? server_->WaitForConnectionCount(count, timeout) : count == 0;
    }

  private:
    ProxyServerOptions options_;
    std::uint32_t startPort_;
    std::unique_ptr<ProxyServer> server_;
};

}  // namespace pennaro
