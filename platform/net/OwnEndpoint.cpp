/*
 * Tells whether an endpoint leads back to this machine and, in IsOwnEndpoint, to a given listening
 * port. The port is compared first, then the loopback and unspecified addresses, and only then the
 * addresses of the network interfaces. An IPv4 address mapped into IPv6 is judged as the IPv4
 * address, through V4Of.
 */
#include "platform/net/OwnEndpoint.h"

#include <arpa/inet.h>
#include <ifaddrs.h>

#include <cstring>

namespace pennaro {

namespace {

bool IsMappedV4(const in6_addr& address) { return IN6_IS_ADDR_V4MAPPED(&address); }

// The IPv4 address in host order, also from its IPv6-mapped form.
bool V4Of(const Endpoint& endpoint, std::uint32_t& out) {
    if (endpoint.Family() == AF_INET) {
        out = ntohl(reinterpret_cast<const sockaddr_in*>(&endpoint.address)->sin_addr.s_addr);
        return true;
    }
    if (endpoint.Family() == AF_INET6) {
        const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(&endpoint.address)->sin6_addr;
        if (!IsMappedV4(v6)) return false;
        std::uint32_t value;
        std::memcpy(&value, v6.s6_addr + 12, sizeof value);
        out = ntohl(value);
        return true;
    }
    return false;
}

// Compares addresses only, not ports. When the interface list cannot be read, the answer is false.
bool IsLocalInterfaceAddress(const Endpoint& endpoint) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    std::uint32_t v4 = 0;
    const bool isV4 = V4Of(endpoint, v4);
    // The loop ends through found and not by a return, so that the list is freed afterwards.
    for (const ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        // An interface without an address is listed with a null pointer here.
        if (!entry->ifa_addr) continue;
        if (entry->ifa_addr->sa_family == AF_INET && isV4) {
            found = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr) == v4;
        } else if (entry->ifa_addr->sa_family == AF_INET6 && endpoint.Family() == AF_INET6 && !isV4) {
            found = std::memcmp(&reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr,
                                &reinterpret_cast<const sockaddr_in6*>(&endpoint.address)->sin6_addr,
                                sizeof(in6_addr)) == 0;
        }
    }
    freeifaddrs(list);
    return found;
}

}  // namespace

bool IsOwnEndpoint(const Endpoint& endpoint, std::uint16_t listenPort) {
    if (endpoint.Port() != listenPort) return false;
    std::uint32_t v4 = 0;
    if (V4Of(endpoint, v4)) {
        if ((v4 >> 24) == 127 || v4 == 0) return true;
    } else if (endpoint.Family() == AF_INET6) {
        const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(&endpoint.address)->sin6_addr;
        if (IN6_IS_ADDR_LOOPBACK(&v6) || IN6_IS_ADDR_UNSPECIFIED(&v6)) return true;
    } else {
        return false;
    }
    return IsLocalInterfaceAddress(endpoint);
}

// Unlike IsOwnEndpoint, this ignores the port and does not count the unspecified address.
bool IsLoopback(const Endpoint& endpoint) {
    std::uint32_t v4 = 0;
    if (V4Of(endpoint, v4)) return (v4 >> 24) == 127;
    if (endpoint.Family() != AF_INET6) return false;
    return IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(&endpoint.address)->sin6_addr);
}

bool IsOwnEndpoint(std::string_view address, std::uint16_t port, std::uint16_t listenPort) {
    const auto endpoint = Endpoint::FromNumeric(address, port);
    // Text that is not a numeric address gives false; no name is looked up.
    return endpoint && IsOwnEndpoint(*endpoint, listenPort);
}

}  // namespace pennaro
