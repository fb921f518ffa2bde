#include "servers/webproxy/ProxyPorts.h"

#include <algorithm>
#include <mutex>

#include "servers/webproxy/HTTPProxy2PrefFiles.h"

namespace pennaro {

namespace {

std::mutex portsLock;
std::vector<std::uint16_t>& RegisteredPorts() {
    static std::vector<std::uint16_t> ports;
    return ports;
}

}  // namespace

ListeningPortRegistration::ListeningPortRegistration(std::uint16_t port) : port_(port) {
    std::lock_guard guard(portsLock);
    RegisteredPorts().push_back(port);
}

ListeningPortRegistration::~ListeningPortRegistration() {
    std::lock_guard guard(portsLock);
    auto& ports = RegisteredPorts();
    const auto found = std::find(ports.begin(), ports.end(), port_);
    if (found != ports.end()) ports.erase(found);
}

std::vector<std::uint16_t> OwnProxyPorts() {
    const std::uint32_t configured = ReadProxyListenPort();
    std::vector<std::uint16_t> ports;
    if (configured >= 1 && configured <= 65535) ports.push_back(static_cast<std::uint16_t>(configured));
    std::lock_guard guard(portsLock);
    ports.insert(ports.end(), RegisteredPorts().begin(), RegisteredPorts().end());
    return ports;
}

}  // namespace pennaro
