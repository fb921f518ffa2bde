#include "servers/webpage/HTTPProxyServer.h"

#include <cstdio>

namespace pennaro {

HTTPProxyServer::HTTPProxyServer(ProxyServerOptions options, std::uint32_t startPort)
    : options_(std::move(options)), startPort_(startPort) {
    // A port in use is the search's business here, not the user's.
    options_.onPortInUse = nullptr;
}

HTTPProxyServer::~HTTPProxyServer() { Stop(); }

bool HTTPProxyServer::Start() {
    if (server_) return true;
    for (std::uint32_t port = startPort_; port <= 65535; ++port) {
        ProxyServerOptions options = options_;
        options.port = static_cast<std::uint16_t>(port);
        auto server = std::make_unique<ProxyServer>(std::move(options));
        if (server->Start()) {
            server_ = std::move(server);
            return true;
        }
        // Port 0 is any free port: when none can be had, no other will be.
        if (port == 0) break;
    }
    std::fprintf(stderr, "WebPageTranslator: no free port from %u to 65535 on 127.0.0.1\n",
                 static_cast<unsigned>(startPort_));
    return false;
}

void HTTPProxyServer::Stop() {
    if (server_) server_->Stop();
    server_.reset();
}

int HTTPProxyServer::Port() const { return server_ ? server_->Port() : -1; }

}  // namespace pennaro
