#pragma once
// Whether an address and port name a server of this process's own machine
// listening on listenPort: a proxy uses it to refuse connecting to itself.
#include <cstdint>
#include <string_view>

#include "platform/net/Endpoint.h"

namespace pennaro {

// True when port is listenPort and the address is a loopback address
// (127.0.0.0/8, ::1, ::ffff:127.x.y.z), an any-address (0.0.0.0, ::), or an
// address of a local interface.
bool IsOwnEndpoint(const Endpoint& endpoint, std::uint16_t listenPort);
// The same for a numeric address; false for anything that is not one.
bool IsOwnEndpoint(std::string_view address, std::uint16_t port, std::uint16_t listenPort);

// True for 127.0.0.0/8, ::1 and ::ffff:127.x.y.z: a peer of this machine's
// loopback interface.
bool IsLoopback(const Endpoint& endpoint);

}  // namespace pennaro
