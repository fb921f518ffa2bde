#pragma once
// The web proxy as one object: its settings, read at each Start, and its
// listener. Start reads the listening port (ProxyBasedTranslationPort,
// unless the options name one; 0 takes a free port) and the user-interface
// language of the error pages; a change of either while it runs applies at
// the next Start.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "servers/webproxy/HTTPConnectionThread.h"
#include "servers/webproxy/ProxyListener.h"

namespace pennaro {

struct ProxyServerOptions {
    std::optional<std::uint16_t> port;  // none: ProxyBasedTranslationPort
    ProxyConnectionSettings connection;
    PageModeHandlers* handlers = nullptr;  // not owned
    RequestClassifier classifier;          // empty: by InitialPageTranslation
    RequestHandler dispatcher;             // empty: the proxy's own
    // The port was taken by another program (the tray tells the user).
    std::function<void(std::uint16_t port)> onPortInUse;
};

// The settings a start of the proxy reads, as the preference files give them.
struct ProxyStartSettings {
    std::uint32_t port = 8080;
    std::uint32_t initialPageMode = 'E';
    bool throughOuterProxy = false;
};
ProxyStartSettings ReadProxyStartSettings();

class ProxyServer {
public:
    explicit ProxyServer(ProxyServerOptions options = {});
    ~ProxyServer();
    ProxyServer(const ProxyServer&) = delete;
    ProxyServer& operator=(const ProxyServer&) = delete;

    // Whether the proxy listens now (true at once when it already ran).
    bool Start();
    // Ends every connection and stops listening; waits for all.
    void Stop();
    // The port it listens on; -1 when it does not.
    int Port() const;

    // The connections running now (0 when stopped); see ThreadManager. The
    // wait must not overlap a Stop from another thread.
    std::size_t ConnectionCount() const;
    bool WaitForConnectionCount(std::size_t count, Milliseconds timeout) const;
    // The connections accepted since the last Start.
    std::size_t AcceptedCount() const;

private:
    ProxyServerOptions options_;
    mutable std::mutex lock_;
    std::unique_ptr<ProxyRuntime> runtime_;
    std::unique_ptr<ProxyListener> listener_;
};

}  // namespace pennaro
