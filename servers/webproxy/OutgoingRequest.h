#pragma once
// The request a fetch sends for a browser's request: a connection straight
// to the origin or to the outer proxy of the user's settings, and the
// browser's request written again as HTTP/1.0 asking the server to close
// the connection after its response.
//
// The request line is the method, the target (the path alone, or through
// the outer proxy "http://" host [":" port when not 80] path) and
// "HTTP/1.0", cut at 8191 bytes. Header lines follow in arrival order
// without connection, proxy-connection, keep-alive and accept-encoding;
// proxy-authorization goes only to the outer proxy, never in clear to an
// origin. Host carries only the text after its last "|". One
// "Connection: close" line, the empty line and the body as given end it.
//
// No fetch ever reaches this proxy itself: a target (direct or the outer
// proxy) whose address is a loopback, any- or local address with the
// proxy's listening port is refused as a connect failure.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/Connect.h"
#include "servers/webproxy/BufferedWriteSocketWrapper.h"
#include "servers/webproxy/HTTPMessageHead.h"

namespace pennaro {

inline constexpr std::size_t kMaxOutgoingRequestLine = 8191;

// True when GoThroughOuterProxy is set and the host matches no pattern of
// OuterProxyExclude. The host is a request's RealHost, without a port.
bool UseOuterProxyFor(std::string_view host);

// The request line with its CR LF, unless the cut took it.
std::string OutgoingRequestLine(const HTTPMessageHead& head, bool throughOuterProxy);

// The whole request into the writer (not flushed).
void WriteOutgoingRequest(AbstractBufferedWriteSocketWrapper& writer, const HTTPMessageHead& head,
                          std::string_view body, bool throughOuterProxy);

struct OutgoingOptions {
    Milliseconds connectTimeout{30'000};
    Milliseconds sendTimeout{60'000};  // a send that makes no progress this long fails
    const NameResolver* resolver = &SystemResolver();
};

// Connects as the settings say and sends the request; the connected socket.
// FailedToConnectException, naming the request's host (or the outer proxy
// when it is unknown or this proxy itself), for every failure to connect;
// SocketError when the request could not be sent.
Socket SendRequest(const HTTPMessageHead& head, std::string_view body, const OutgoingOptions& options = {});

}  // namespace pennaro
