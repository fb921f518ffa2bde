#pragma once
// A proxy on loopback for tests, with its preference values cleared, a page
// translator that stands in for the translating page modes, and raw
// clients' requests and replies taken apart.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/Listener.h"
#include "platform/net/testing/RawClient.h"
#include "platform/net/testing/TableResolver.h"
#include "platform/prefs/UiLanguage.h"
#include "servers/webproxy/HTTPProxy2PrefFiles.h"
#include "servers/webproxy/PageModeHandlers.h"
#include "servers/webproxy/ProxyExceptions.h"
#include "servers/webproxy/ProxyServer.h"
#include "servers/webproxy/RequestDispatcher.h"
#include "servers/webproxy/testing/OriginServer.h"

namespace pennaro::testing {

inline constexpr Milliseconds kProxyBound(20'000);
inline constexpr const char* kTranslatedMarker = "<!-- translated by the test page translator -->";

// Every value the proxy reads is removed; the OS language is English.
inline void ClearProxyPreferences() {
    HTTPProxy2MainPrefFile main;
    for (const char* name : {"ProxyBasedTranslationPort", "InitialPageTranslation", "WebTranslatorProxyExclude",
                             "GoThroughOuterProxy", "OuterProxyName", "OuterProxyPort", "OuterProxyExclude"}) {
        main.DeleteValue(name);
    }
    CommonPrefsFile common;
    common.DeleteValue("UseOSUserDefaultUILanguage");
    common.DeleteValue("CurrentUILanguage");
}

inline void SetInitialPageMode(std::uint32_t mode) {
    HTTPProxy2MainPrefFile().WriteDWORD("InitialPageTranslation", mode);
}

// Writes the translated head, a marker and the untouched body; or fails as
// an engine would when asked to.
class TestPageTranslator final : public PageModeHandlers {
public:
    std::optional<std::string> engineFailure;  // ExceptionFromEngine with this text
    bool cannotStart = false;
    std::atomic<int> stops{0};
    std::atomic<int> replies{0};

    void TranslatePageReply(HTTPConnectionThread& c, SimpleURLFetcher& f, const HTTPMessageHead& q,
                            const HTTPMessageHead& r) override {
        Reply(c, f, q, r, "J");
    }
    void TranslateInterlinearReply(HTTPConnectionThread& c, SimpleURLFetcher& f, const HTTPMessageHead& q,
                                   const HTTPMessageHead& r) override {
        Reply(c, f, q, r, "B");
    }
    void HeadersAndAnchorsReply(HTTPConnectionThread& c, SimpleURLFetcher& f, const HTTPMessageHead& q,
                                const HTTPMessageHead& r) override {
        Reply(c, f, q, r, "A");
    }
    void StopTranslation(HTTPConnectionThread&) override { ++stops; }

private:
    void Reply(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher, const HTTPMessageHead&,
               const HTTPMessageHead& response, const std::string& mode) {
        if (cannotStart) throw CannotStartEngineException();
        if (engineFailure) throw ExceptionFromEngine(*engineFailure);
        ++replies;
        std::string page = std::string(kTranslatedMarker) + "mode " + mode + "\n";
        char block[4096];
        for (std::size_t got; (got = fetcher.Read(block, sizeof block)) != 0;) page.append(block, got);
        connection.Send(MakeTranslatedResponseHead(response) + page);
    }
};

// A proxy on 127.0.0.1:0 whose fetches resolve names from a table.
class TestProxy {
public:
    explicit TestProxy(PageModeHandlers* handlers = nullptr, ProxyConnectionSettings settings = {},
                       RequestClassifier classifier = {}) {
        ProxyServerOptions options;
        options.port = 0;
        options.connection = std::move(settings);
        options.connection.fetcher.resolver = &resolver;
        options.connection.fetcher.connectTimeout = Milliseconds(5'000);
        options.connection.fetcher.idleTimeout = Milliseconds(10'000);
        options.handlers = handlers;
        options.classifier = std::move(classifier);
        server = std::make_unique<ProxyServer>(std::move(options));
        started = server->Start();
    }
    std::uint16_t Port() const { return static_cast<std::uint16_t>(server->Port()); }

    TableResolver resolver;
    std::unique_ptr<ProxyServer> server;
    bool started = false;
};

// Sends the bytes and reads the whole reply up to the proxy's close.
inline std::string Exchange(std::uint16_t port, const std::string& request, bool* closed = nullptr) {
    RawClient client(port);
    client.Send(request);
    return client.ReadUntilClose(kProxyBound, closed);
}

inline std::string Get(std::uint16_t proxyPort, std::uint16_t originPort, const std::string& path,
                       const std::string& version = "HTTP/1.0", const std::string& fields = "") {
    return Exchange(proxyPort, "GET http://127.0.0.1:" + std::to_string(originPort) + path + " " + version +
                                   "\r\n" + fields + "\r\n");
}

struct Reply {
    std::string statusLine;
    std::vector<std::string> fieldLines;  // as received, without CR LF
    std::string body;
    bool complete = false;  // the empty line came
};

inline Reply SplitReply(const std::string& bytes) {
    Reply reply;
    const std::size_t end = bytes.find("\r\n\r\n");
    const std::string head = bytes.substr(0, end);
    reply.complete = end != std::string::npos;
    if (reply.complete) reply.body = bytes.substr(end + 4);
    std::size_t at = 0;
    bool first = true;
    while (at <= head.size()) {
        std::size_t next = head.find("\r\n", at);
        if (next == std::string::npos) next = head.size();
        std::string line = head.substr(at, next - at);
        if (first) {
            reply.statusLine = line;
            first = false;
        } else {
            reply.fieldLines.push_back(line);
        }
        at = next + 2;
    }
    return reply;
}

inline int CountOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// A port on which nothing listens (bound, then released).
inline std::uint16_t UnusedPort() { return Listener(0).Port(); }

}  // namespace pennaro::testing
