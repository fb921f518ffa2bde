#pragma once
// Outgoing connections. A numeric address is used as it stands; a name goes
// to a resolver, which tests replace with a table so that no test ever asks
// a name service. An empty host is no name: it never means this machine.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Socket.h"

namespace pennaro {

class NameResolver {
public:
    virtual ~NameResolver() = default;
    // The addresses of the name with the port; empty when it has none.
    virtual std::vector<Endpoint> Resolve(const std::string& name, std::uint16_t port) const = 0;
};

// getaddrinfo, TCP addresses of both families.
const NameResolver& SystemResolver();

// The addresses to try for host: its numeric form, or what the resolver
// answers. Fails with NameNotFound for an empty host or an unknown name.
std::vector<Endpoint> ResolveHost(const std::string& host, std::uint16_t port,
                                  const NameResolver& resolver = SystemResolver());

// Connects to each address of host in turn, each attempt waiting at most
// timeout. The error of the last attempt when none succeeds: Refused,
// Unreachable, TimedOut, or NameNotFound.
Socket Connect(const std::string& host, std::uint16_t port, Milliseconds timeout,
               const NameResolver& resolver = SystemResolver());
Socket Connect(const Endpoint& endpoint, Milliseconds timeout);

}  // namespace pennaro
