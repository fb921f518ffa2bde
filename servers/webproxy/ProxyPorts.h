#pragma once
// The ports this process's proxies listen on right now. A fetch refuses every
// loopback, any- or local address on one of them (and on the configured
// ProxyBasedTranslationPort), so no request can make the proxy call itself,
// also when it was started on a port of its own choosing.
#include <cstdint>
#include <vector>

namespace pennaro {

// Holds its port in the set while it lives.
class ListeningPortRegistration {
public:
    explicit ListeningPortRegistration(std::uint16_t port);
    ~ListeningPortRegistration();
    ListeningPortRegistration(const ListeningPortRegistration&) = delete;
    ListeningPortRegistration& operator=(const ListeningPortRegistration&) = delete;

private:
    std::uint16_t port_;
};

// The configured port and every registered one.
std::vector<std::uint16_t> OwnProxyPorts();

}  // namespace pennaro
