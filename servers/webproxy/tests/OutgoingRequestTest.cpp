// The request a fetch sends: the HTTP/1.0 rewrite, written to memory, and
// the way it goes (directly, through the outer proxy, or refused as a loop)
// against loopback servers, with the settings in the proxy's preference file.
#include "servers/webproxy/OutgoingRequest.h"

#include <gtest/gtest.h>

#include "platform/net/Listener.h"
#include "platform/net/testing/TableResolver.h"
#include "servers/webproxy/FetchExceptions.h"
#include "servers/webproxy/HTTPProxy2PrefFiles.h"
#include "servers/webproxy/testing/OriginServer.h"
#include "servers/webproxy/tests/WebProxyTestKit.h"

namespace pennaro {
namespace {

using testing::MemoryByteSource;
using testing::OriginResponse;
using testing::OriginServer;
using testing::RecordingWriter;

constexpr Milliseconds kBound(10'000);

HTTPMessageHead Head(const std::string& bytes) {
    MemoryByteSource source(bytes);
    HTTPMessageHead head;
    head.ReadFromFetcher(source);
    return head;
}

std::string Written(const HTTPMessageHead& head, std::string_view body, bool outer) {
    RecordingWriter writer;
    WriteOutgoingRequest(writer, head, body, outer);
    return std::string(writer.Buffered());
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

void SetOuterProxy(const std::string& name, DWORD port, const std::string& exclude = "") {
    HTTPProxy2MainPrefFile prefs;
    prefs.WriteDWORD("GoThroughOuterProxy", 1);
    prefs.WriteString("OuterProxyName", name);
    prefs.WriteDWORD("OuterProxyPort", port);
    prefs.WriteString("OuterProxyExclude", exclude);
}

TEST(OutgoingRequest, TheRequestIsWrittenAgainAsHttp10) {
    const HTTPMessageHead head = Head(
        "GET http://cmd%7Cwww.example.org/a/b?q=1 HTTP/1.1\r\n"
        "Host: cmd|www.example.org\r\n"
        "Connection: keep-alive\r\n"
        "Proxy-Connection: keep-alive\r\n"
        "Keep-Alive: 300\r\n"
        "Accept-Encoding: gzip, deflate\r\n"
        "accept-language: ja\r\n"
        "Cookie: a=1\r\n"
        "Cookie: b=2\r\n"
        "\r\n");
    EXPECT_EQ(Written(head, "", false),
              "GET /a/b?q=1 HTTP/1.0\r\n"
              "Host: www.example.org\r\n"
              "Accept-Language: ja\r\n"
              "Cookie: a=1\r\n"
              "Cookie: b=2\r\n"
              "Connection: close\r\n"
              "\r\n");
    const std::string outer = Written(head, "", true);
    EXPECT_EQ(outer.substr(0, outer.find("\r\n")), "GET http://www.example.org/a/b?q=1 HTTP/1.0");
    EXPECT_EQ(Count(outer, "Connection:"), 1u);
    EXPECT_EQ(Count(outer, "onnection: keep-alive"), 0u);
}

TEST(OutgoingRequest, TargetsAndPorts) {
    const struct {
        std::string target;
        bool outer;
        std::string line;
    } cases[] = {
        {"http://h.test/p", false, "GET /p HTTP/1.0"},
        {"http://h.test/p", true, "GET http://h.test/p HTTP/1.0"},
        {"http://h.test:8000/p", false, "GET /p HTTP/1.0"},
        {"http://h.test:8000/p", true, "GET http://h.test:8000/p HTTP/1.0"},
        {"http://h.test:80/p", true, "GET http://h.test/p HTTP/1.0"},
        {"http://a|b|h.test:81/p", true, "GET http://h.test:81/p HTTP/1.0"},
        // No path at all still names a target.
        {"/", false, "GET / HTTP/1.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string line = OutgoingRequestLine(Head("GET " + c.target + " HTTP/1.1\r\n\r\n"), c.outer);
        EXPECT_EQ(line, c.line + "\r\n");
    }
}

TEST(OutgoingRequest, TheRequestLineIsCutAt8191Bytes) {
    for (const std::size_t pathLength : {std::size_t{8000}, std::size_t{8175}, std::size_t{8176}, std::size_t{20000}}) {
        SCOPED_TRACE(pathLength);
        const std::string path = "/" + std::string(pathLength - 1, 'p');
        const std::string full = "GET " + path + " HTTP/1.0\r\n";
        HeadLimits roomy;
        roomy.maxLineLength = 64 * 1024;
        roomy.maxHeadBytes = 256 * 1024;
        MemoryByteSource source("GET http://h.test" + path + " HTTP/1.1\r\n\r\n");
        HTTPMessageHead head;
        head.ReadFromFetcher(source, roomy);
        const std::string line = OutgoingRequestLine(head, false);
        EXPECT_EQ(line, full.substr(0, kMaxOutgoingRequestLine));
        EXPECT_EQ(line.size(), std::min(full.size(), kMaxOutgoingRequestLine));
    }
}

TEST(OutgoingRequest, ProxyCredentialsGoOnlyToTheOuterProxy) {
    const HTTPMessageHead head =
        Head("GET http://h.test/ HTTP/1.1\r\nProxy-Authorization: Basic dXNlcjpwdw==\r\nAuthorization: x\r\n\r\n");
    EXPECT_EQ(Count(Written(head, "", false), "Proxy-Authorization"), 0u);
    EXPECT_EQ(Count(Written(head, "", false), "Authorization: x"), 1u);
    EXPECT_EQ(Count(Written(head, "", true), "Proxy-Authorization: Basic dXNlcjpwdw==\r\n"), 1u);
}

TEST(OutgoingRequest, BodiesOfAnyLengthAreCopiedAfterTheEmptyLine) {
    const HTTPMessageHead head = Head("POST http://h.test/form HTTP/1.1\r\nContent-Length: 5\r\n\r\n");
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{8191}, std::size_t{300000}}) {
        SCOPED_TRACE(size);
        std::string body(size, '\0');
        for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>(i % 251);
        const std::string written = Written(head, body, false);
        const std::size_t end = written.find("\r\n\r\n");
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(written.substr(end + 4), body);
    }
}

TEST(ProxyPrefFiles, DefaultsAndValuesOfTheWrongType) {
    EXPECT_EQ(ReadProxyListenPort(), 8080u);
    OuterProxySettings settings = ReadOuterProxySettings();
    EXPECT_FALSE(settings.goThrough);
    EXPECT_EQ(settings.port, 80u);
    EXPECT_FALSE(UseOuterProxyFor("h.test"));

    HTTPProxy2MainPrefFile main;
    main.WriteString("ProxyBasedTranslationPort", "9090");
    EXPECT_EQ(ReadProxyListenPort(), 8080u);
    main.WriteDWORD("ProxyBasedTranslationPort", 9090);
    EXPECT_EQ(ReadProxyListenPort(), 9090u);

    SetOuterProxy("outer.test", 3128, "*.intra.test; direct.test");
    settings = ReadOuterProxySettings();
    EXPECT_TRUE(settings.goThrough);
    EXPECT_EQ(settings.name, "outer.test");
    EXPECT_EQ(settings.port, 3128u);
    EXPECT_TRUE(UseOuterProxyFor("h.test"));
    EXPECT_FALSE(UseOuterProxyFor("a.intra.test"));
    EXPECT_FALSE(UseOuterProxyFor("direct.test"));

    // The translation file is a key of its own beside the main one.
    HTTPProxy2TranslationPrefFile translation;
    translation.WriteString("CurrentLanguagePair", "EJ");
    std::string pair;
    EXPECT_FALSE(main.ReadString("CurrentLanguagePair", pair));
    EXPECT_TRUE(HTTPProxy2TranslationPrefFile().ReadString("CurrentLanguagePair", pair));
    EXPECT_EQ(pair, "EJ");
}

struct Sent {
    std::optional<std::string> failedHost;  // the host a FailedToConnectException named
};

Sent Send(const std::string& request, const NameResolver& resolver, const std::string& body = "") {
    OutgoingOptions options;
    options.connectTimeout = kBound;
    options.resolver = &resolver;
    Sent sent;
    try {
        Socket socket = SendRequest(Head(request), body, options);
    } catch (const FailedToConnectException& failure) {
        sent.failedHost = failure.Host();
    }
    return sent;
}

TEST(SendRequest, DirectOrThroughTheOuterProxyAsTheExclusionsSay) {
    OriginServer origin({{"/page", OriginResponse{}}});
    OriginServer outer({{"/page", OriginResponse{}}}, OriginServer::Mode::OuterProxy);
    testing::TableResolver resolver;
    resolver.Add("direct.test", {"127.0.0.1"});
    const std::string port = std::to_string(origin.Port());
    const std::string direct = "GET http://direct.test:" + port +
                               "/page HTTP/1.1\r\nHost: direct.test\r\nProxy-Authorization: Basic eA==\r\n"
                               "Content-Length: 4\r\n\r\n";

    // No outer proxy: straight to the origin, without the proxy credentials.
    ASSERT_FALSE(Send(direct, resolver, "body").failedHost);
    ASSERT_TRUE(origin.WaitForRequests(1, kBound));
    EXPECT_EQ(origin.Requests()[0].bytes,
              "GET /page HTTP/1.0\r\nHost: direct.test\r\nContent-Length: 4\r\nConnection: close\r\n\r\nbody");

    SetOuterProxy("127.0.0.1", outer.Port(), "direct.test");
    ASSERT_FALSE(Send(direct, resolver, "body").failedHost);
    ASSERT_TRUE(origin.WaitForRequests(2, kBound));
    EXPECT_EQ(origin.Requests()[1].target, "/page");
    EXPECT_EQ(outer.ConnectionCount(), 0u);

    // Any other host goes through the outer proxy, which gets the
    // credentials and the absolute target, ":8000" included (the outer
    // proxy never connects there: it serves the fixture of the path).
    const struct {
        std::string url, target;
    } hosts[] = {
        {"http://other.test:8000/page", "http://other.test:8000/page"},
        {"http://other.test/page", "http://other.test/page"},
    };
    for (std::size_t i = 0; i < std::size(hosts); ++i) {
        ASSERT_FALSE(Send("GET " + hosts[i].url + " HTTP/1.1\r\nProxy-Authorization: Basic eA==\r\n\r\n", resolver)
                         .failedHost);
        ASSERT_TRUE(outer.WaitForRequests(i + 1, kBound));
        const auto recorded = outer.Requests()[i];
        EXPECT_EQ(recorded.target, hosts[i].target);
        EXPECT_NE(recorded.bytes.find("\r\nProxy-Authorization: Basic eA==\r\n"), std::string::npos);
    }
}

TEST(SendRequest, HostsThatCannotBeReachedFailAsConnectFailures) {
    testing::TableResolver resolver;
    Listener closed(0);
    const std::string refusedPort = std::to_string(closed.Port());
    closed.Close();  // nothing listens there any more

    EXPECT_EQ(Send("GET http://unknown.test/ HTTP/1.1\r\n\r\n", resolver).failedHost, "unknown.test");
    EXPECT_EQ(Send("GET http://127.0.0.1:" + refusedPort + "/ HTTP/1.1\r\n\r\n", resolver).failedHost, "127.0.0.1");
    EXPECT_EQ(Send("GET http://127.0.0.1:99999/ HTTP/1.1\r\n\r\n", resolver).failedHost, "127.0.0.1");
    EXPECT_EQ(Send("GET http://127.0.0.1:0/ HTTP/1.1\r\n\r\n", resolver).failedHost, "127.0.0.1");

    // An outer proxy that cannot be found is named; one that refuses leaves
    // the page's host named.
    SetOuterProxy("outer.test", 3128);
    EXPECT_EQ(Send("GET http://page.test/ HTTP/1.1\r\n\r\n", resolver).failedHost, "outer.test");
    SetOuterProxy("127.0.0.1", closed.Port());
    EXPECT_EQ(Send("GET http://page.test/ HTTP/1.1\r\n\r\n", resolver).failedHost, "page.test");
}

TEST(SendRequest, NoFetchEverReachesTheProxyItself) {
    // The listener stands in for the proxy on its listening port.
    Listener proxy(0);
    HTTPProxy2MainPrefFile().WriteDWORD("ProxyBasedTranslationPort", proxy.Port());
    testing::TableResolver resolver;
    resolver.Add("self.test", {"127.0.0.3"});
    const std::string port = std::to_string(proxy.Port());
    const struct {
        std::string host, named;
    } targets[] = {
        {"127.0.0.1", "127.0.0.1"}, {"localhost", "localhost"}, {"127.0.0.2", "127.0.0.2"},
        {"[::1]", "[::1]"},         {"0.0.0.0", "0.0.0.0"},     {"self.test", "self.test"},
        {"cmd|127.0.0.1", "127.0.0.1"},
    };
    for (const auto& t : targets) {
        SCOPED_TRACE(t.host);
        EXPECT_EQ(Send("GET http://" + t.host + ":" + port + "/a/b/c HTTP/1.1\r\n\r\n", resolver).failedHost, t.named);
    }
    // The outer proxy set to the proxy itself, in any loopback form.
    for (const std::string name : {"127.0.0.1", "localhost", "127.0.0.2"}) {
        SCOPED_TRACE(name);
        SetOuterProxy(name, proxy.Port());
        EXPECT_EQ(Send("GET http://page.test/ HTTP/1.1\r\n\r\n", resolver).failedHost, name);
    }
    // Every attempt was refused before connecting: nothing is waiting.
    EXPECT_FALSE(proxy.Accept(Milliseconds(0)));
}

}  // namespace
}  // namespace pennaro
