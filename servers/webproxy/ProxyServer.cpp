#include "servers/webproxy/ProxyServer.h"

#include "servers/webproxy/HTTPProxy2PrefFiles.h"
#include "servers/webproxy/RequestDispatcher.h"

namespace pennaro {

ProxyStartSettings ReadProxyStartSettings() {
    ProxyStartSettings settings;
    settings.port = ReadProxyListenPort();
    settings.initialPageMode = ReadInitialPageMode();
    settings.throughOuterProxy = ReadOuterProxySettings().goThrough;
    return settings;
}

ProxyServer::ProxyServer(ProxyServerOptions options) : options_(std::move(options)) {}

ProxyServer::~ProxyServer() { Stop(); }

bool ProxyServer::Start() {
    std::lock_guard guard(lock_);
    if (listener_ && listener_->IsListening()) return true;
    listener_.reset();
    std::uint32_t port = options_.port ? *options_.port : ReadProxyListenPort();
    if (port > 65535) port = kDefaultProxyListenPort;
    auto runtime = std::make_unique<ProxyRuntime>();
    runtime->settings = options_.connection;
    runtime->language = ReadUiLanguage();
    runtime->handlers = options_.handlers;
    runtime->classifier = options_.classifier;
    runtime->dispatcher = options_.dispatcher;
    runtime_ = std::move(runtime);
    listener_ = std::make_unique<ProxyListener>(static_cast<std::uint16_t>(port), *runtime_, options_.onPortInUse);
    if (!listener_->IsListening()) {
        listener_.reset();
        return false;
    }
    return true;
}

void ProxyServer::Stop() {
    std::lock_guard guard(lock_);
    if (listener_) listener_->Stop();
    listener_.reset();
    runtime_.reset();
}

int ProxyServer::Port() const {
    std::lock_guard guard(lock_);
    return listener_ ? listener_->Port() : -1;
}

std::size_t ProxyServer::ConnectionCount() const {
    std::lock_guard guard(lock_);
    return listener_ ? listener_->Connections().Count() : 0;
}

bool ProxyServer::WaitForConnectionCount(std::size_t count, Milliseconds timeout) const {
    const ProxyListener* listener = nullptr;
    {
        std::lock_guard guard(lock_);
        listener = listener_.get();
    }
    return listener ? listener->Connections().WaitForCount(count, timeout) : count == 0;
}

std::size_t ProxyServer::AcceptedCount() const {
    std::lock_guard guard(lock_);
    return listener_ ? listener_->AcceptedCount() : 0;
}

}  // namespace pennaro
