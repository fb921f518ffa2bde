#include "servers/webproxy/OutgoingRequest.h"

#include <array>

#include "engine/common/markup/UrlParts.h"
#include "platform/net/OwnEndpoint.h"
#include "servers/webproxy/FetchExceptions.h"
#include "servers/webproxy/HTTPProxy2PrefFiles.h"
#include "servers/webproxy/HTTPTokens.h"
#include "servers/webproxy/HostPatternList.h"
#include "servers/webproxy/ProxyPorts.h"

namespace pennaro {

namespace {

constexpr std::array<std::string_view, 4> kNeverPassed = {"proxy-connection", "connection", "keep-alive",
                                                          "accept-encoding"};

bool NeverPassed(const std::string& lowerName, bool throughOuterProxy) {
    for (const std::string_view name : kNeverPassed) {
        if (lowerName == name) return true;
    }
    // Credentials for a proxy are for the outer proxy alone.
    return lowerName == "proxy-authorization" && !throughOuterProxy;
}

// "[::1]" names the address "::1".
std::string AddressText(const std::string& host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return host;
}

// The addresses of host with port; FailedToConnectException naming `named`
// for an unknown name, a port out of range, or an address of this proxy.
std::vector<Endpoint> Destination(const std::string& host, std::int64_t port, const std::string& named,
                                  const OutgoingOptions& options) {
    if (port < 1 || port > 65535) throw FailedToConnectException(named);
    std::vector<Endpoint> endpoints;
    try {
        endpoints = ResolveHost(AddressText(host), static_cast<std::uint16_t>(port), *options.resolver);
    } catch (const SocketError&) {
        throw FailedToConnectException(named);
    }
    const std::vector<std::uint16_t> ownPorts = OwnProxyPorts();
    for (const Endpoint& endpoint : endpoints) {
        for (const std::uint16_t listenPort : ownPorts) {
            if (IsOwnEndpoint(endpoint, listenPort)) throw FailedToConnectException(named);
        }
    }
    return endpoints;
}

}  // namespace

bool UseOuterProxyFor(std::string_view host) {
    const OuterProxySettings settings = ReadOuterProxySettings();
    return settings.goThrough && !HostMatchesPatternList(host, settings.exclude);
}

std::string OutgoingRequestLine(const HTTPMessageHead& head, bool throughOuterProxy) {
    std::string line = head.GetMethod() + " ";
    if (throughOuterProxy) {
        line += "http://" + head.RealHost();
        if (head.GetPort() != 80) line += ":" + std::to_string(head.GetPort());
    }
    // An empty path would leave no target at all.
    line += head.GetPath().empty() ? std::string("/") : head.GetPath();
    line += " HTTP/1.0\r\n";
    if (line.size() > kMaxOutgoingRequestLine) line.resize(kMaxOutgoingRequestLine);
    return line;
}

void WriteOutgoingRequest(AbstractBufferedWriteSocketWrapper& writer, const HTTPMessageHead& head,
                          std::string_view body, bool throughOuterProxy) {
    writer.Write(OutgoingRequestLine(head, throughOuterProxy));
    for (const HeaderField& field : head.Fields()) {
        const std::string lower = LowerCased(field.name);
        if (NeverPassed(lower, throughOuterProxy)) continue;
        writer.WriteHeaderLine(field.name, lower == "host" ? TextAfterLastVerticalBar(std::string_view(field.value))
                                                           : field.value);
    }
    writer.WriteHeaderLine("Connection", "close");
    writer.Write("\r\n");
    writer.Write(body);
}

Socket SendRequest(const HTTPMessageHead& head, std::string_view body, const OutgoingOptions& options) {
    const std::string host = head.RealHost();
    const bool throughOuterProxy = UseOuterProxyFor(host);
    std::vector<Endpoint> endpoints;
    if (throughOuterProxy) {
        const OuterProxySettings outer = ReadOuterProxySettings();
        endpoints = Destination(outer.name, outer.port, outer.name, options);
    } else {
        endpoints = Destination(host, head.GetPort(), host, options);
    }
    std::optional<Socket> socket;
    for (const Endpoint& endpoint : endpoints) {
        try {
            socket.emplace(Connect(endpoint, options.connectTimeout));
            break;
        } catch (const SocketError&) {
        }
    }
    // The page's host is named also when the outer proxy did not answer.
    if (!socket) throw FailedToConnectException(host);
    {
        BufferedWriteSocketWrapper writer(*socket, options.sendTimeout);
        writer.SetFlushThreshold(32 * 1024);
        WriteOutgoingRequest(writer, head, body, throughOuterProxy);
        writer.Flush();
    }
    return std::move(*socket);
}

}  // namespace pennaro
