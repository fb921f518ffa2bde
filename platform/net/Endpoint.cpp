/*
 * Converts between address text and the sockaddr form that the socket calls take. FromNumeric and
 * FromSockaddr fill the storage and its length; the other methods read the storage back, choosing
 * the IPv4 or IPv6 layout by the stored family. An endpoint of neither family has port 0 and an
 * empty address.
 */
#include "platform/net/Endpoint.h"

#include <arpa/inet.h>

#include <cstring>

namespace pennaro {

std::optional<Endpoint> Endpoint::FromNumeric(std::string_view address, std::uint16_t port) {
    const std::string text(address);
    // inet_pton stops at the first NUL, so text with one inside would otherwise be accepted for
    // its front part alone.
    if (text.empty() || text.size() != std::strlen(text.c_str())) return std::nullopt;
    Endpoint endpoint;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&endpoint.address);
    if (inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        endpoint.length = sizeof(sockaddr_in);
        return endpoint;
    }
    std::string v6text = text;
    if (v6text.size() >= 2 && v6text.front() == '[' && v6text.back() == ']') v6text = v6text.substr(1, v6text.size() - 2);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&endpoint.address);
    if (inet_pton(AF_INET6, v6text.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        endpoint.length = sizeof(sockaddr_in6);
        return endpoint;
    }
    return std::nullopt;
}

Endpoint Endpoint::FromSockaddr(const sockaddr* address, socklen_t length) {
    Endpoint endpoint;
    // The cap keeps the copy inside the storage; the caller must supply at least that many
    // readable bytes.
    endpoint.length = std::min<socklen_t>(length, sizeof endpoint.address);
    std::memcpy(&endpoint.address, address, endpoint.length);
    return endpoint;
}

std::uint16_t Endpoint::Port() const {
    if (Family() == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    if (Family() == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return 0;
}

std::string Endpoint::Address() const {
    char text[INET6_ADDRSTRLEN] = {};
    if (Family() == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&address)->sin_addr, text, sizeof text);
    } else if (Family() == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr, text, sizeof text);
    }
    return text;
}

std::string Endpoint::ToString() const {
    const std::string port = std::to_string(Port());
    // The brackets keep the colons of an IPv6 address apart from the one before the port.
    return Family() == AF_INET6 ? "[" + Address() + "]:" + port : Address() + ":" + port;
}

}  // namespace pennaro
