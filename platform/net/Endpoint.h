#pragma once
// An IPv4 or IPv6 address with a port, as the socket calls take it.
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pennaro {

struct Endpoint {
    sockaddr_storage address{};
    socklen_t length = 0;

    // A numeric IPv4 or IPv6 address ("127.0.0.1", "::1"); never a name, so
    // it never asks a name service. nullopt for anything else.
    static std::optional<Endpoint> FromNumeric(std::string_view address, std::uint16_t port);
    static Endpoint FromSockaddr(const sockaddr* address, socklen_t length);

    int Family() const { return address.ss_family; }
    std::uint16_t Port() const;
    // The address in numeric form, without the port.
    std::string Address() const;
    // "127.0.0.1:110", "[::1]:110".
    std::string ToString() const;
    const sockaddr* Sockaddr() const { return reinterpret_cast<const sockaddr*>(&address); }
};

}  // namespace pennaro
