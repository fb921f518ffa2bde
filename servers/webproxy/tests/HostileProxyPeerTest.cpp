// Peers that try to hold, flood or confuse the proxy, each while a
// well-behaved client is served beside it; many clients at once; and
// stopping with connections open.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/socket.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/net/testing/ScriptedPeer.h"
#include "servers/webproxy/tests/ProxyTestKit.h"

namespace pennaro {
namespace {

using testing::ClearProxyPreferences;
using testing::Exchange;
using testing::Get;
using testing::kProxyBound;
using testing::OriginResponse;
using testing::OriginServer;
using testing::RawClient;
using testing::SplitReply;
using testing::TestProxy;

class HostileProxyPeer : public ::testing::Test {
protected:
    void SetUp() override {
        ClearProxyPreferences();
        page_.headers = {{"Content-Type", "text/plain"}};
        page_.body = "well served";
    }
    void TearDown() override { ClearProxyPreferences(); }

    // A well-behaved client's request through the proxy answers in full.
    void ExpectServed(std::uint16_t proxyPort, std::uint16_t originPort) {
        const auto reply = SplitReply(Get(proxyPort, originPort, "/page"));
        EXPECT_EQ(reply.statusLine, "HTTP/1.1 200 OK");
        EXPECT_EQ(reply.body, "well served");
    }

    OriginResponse page_;
};

std::size_t OpenDescriptors() {
    std::size_t count = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') ++count;
    }
    closedir(dir);
    return count;
}

TEST_F(HostileProxyPeer, ASlowHeadIsClosedAtTheHeadTimeOut) {
    OriginServer origin({{"/page", page_}});
    ProxyConnectionSettings settings;
    settings.headLimits.wholeHeadTimeout = Milliseconds(600);
    TestProxy proxy(nullptr, settings);

    RawClient slow(proxy.Port());
    std::mutex lock;
    std::condition_variable wake;
    bool done = false;
    std::thread dribble([&] {
        const std::string head = "GET http://127.0.0.1:" + std::to_string(origin.Port()) +
                                 "/page HTTP/1.0\r\nX-Slow: " + std::string(200, 's');
        std::unique_lock guard(lock);
        for (const char byte : head) {
            if (wake.wait_for(guard, Milliseconds(100), [&] { return done; })) return;
            try {
                slow.Send(std::string(1, byte));
            } catch (const SocketError&) {
                return;  // closed by the proxy
            }
        }
    });
    ExpectServed(proxy.Port(), origin.Port());
    bool closed = false;
    const std::string answer = slow.ReadUntilClose(kProxyBound, &closed);
    {
        std::lock_guard guard(lock);
        done = true;
    }
    wake.notify_all();
    dribble.join();
    EXPECT_TRUE(closed);
    EXPECT_EQ(answer, "");
    EXPECT_EQ(origin.Requests().size(), 1u);  // only the well-behaved one
}

TEST_F(HostileProxyPeer, AHugeHeadGets431AndIsNotReadToItsEnd) {
    OriginServer origin({{"/page", page_}});
    TestProxy proxy;
    RawClient flood(proxy.Port());
    flood.Send("GET http://127.0.0.1:" + std::to_string(origin.Port()) + "/page HTTP/1.0\r\n");
    std::uint64_t sent = 0;
    std::thread streamer([&] { sent = flood.StreamPattern(std::uint64_t{1} << 30); });
    ExpectServed(proxy.Port(), origin.Port());
    streamer.join();
    int sendBuffer = 0, receiveBuffer = 0;
    socklen_t length = sizeof sendBuffer;
    getsockopt(flood.Connection().Descriptor(), SOL_SOCKET, SO_SNDBUF, &sendBuffer, &length);
    length = sizeof receiveBuffer;
    getsockopt(flood.Connection().Descriptor(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, &length);
    // The head cap, what the proxy drains after its answer, and both ends'
    // buffers (the proxy's receive buffer is taken as large as the client's).
    const std::uint64_t bound = 64 * 1024 + 64 * 1024 + static_cast<std::uint64_t>(sendBuffer) + 2 * receiveBuffer;
    EXPECT_LT(sent, bound);
    const std::string answer = flood.ReadUntilClose(kProxyBound);
    EXPECT_EQ(answer.rfind("HTTP/1.0 431 Request Header Fields Too Large\r\n", 0), 0u) << answer.substr(0, 80);
    EXPECT_EQ(origin.ConnectionCount(), 1u);
}

TEST_F(HostileProxyPeer, MalformedRequestsAreRefusedAndNothingReachesTheOrigin) {
    OriginServer origin({{"/page", page_}});
    TestProxy proxy;
    const std::string target = "http://127.0.0.1:" + std::to_string(origin.Port()) + "/page";
    const struct {
        const char* what;
        std::string request;
        bool closeSendingSide;
        const char* status;
    } rows[] = {
        {"a header line with no end", "GET " + target + " HTTP/1.0\r\nX-Endless: " + std::string(9000, 'e'), false,
         "HTTP/1.0 431 Request Header Fields Too Large"},
        {"a request line too long", "GET " + target + "?" + std::string(9000, 'q') + " HTTP/1.0\r\n\r\n", false,
         "HTTP/1.0 400 Bad Request"},
        {"too many fields", "GET " + target + " HTTP/1.0\r\n" + [] {
             std::string fields;
             for (int i = 0; i < 101; ++i) fields += "X-" + std::to_string(i) + ": v\r\n";
             return fields;
         }() + "\r\n",
         false, "HTTP/1.0 431 Request Header Fields Too Large"},
        {"chunk size not hex",
         "POST " + target + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n", false,
         "HTTP/1.0 400 Bad Request"},
        {"chunk data longer than its size",
         "POST " + target + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhello\r\n0\r\n\r\n", false,
         "HTTP/1.0 400 Bad Request"},
        {"chunked body cut short", "POST " + target + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel",
         true, "HTTP/1.0 400 Bad Request"},
        {"chunked beside a length",
         "POST " + target + " HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         false, "HTTP/1.0 400 Bad Request"},
        {"two lengths", "POST " + target + " HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello!",
         false, "HTTP/1.0 400 Bad Request"},
        {"an unknown transfer coding", "POST " + target + " HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\nxx", false,
         "HTTP/1.0 501 Not Implemented"},
        {"a body over the cap", "POST " + target + " HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\nxx", false,
         "HTTP/1.0 413 Payload Too Large"},
        {"a head cut short", "GET " + target + " HTTP/1.0\r\nX-Half: yes\r\n", true, "HTTP/1.0 400 Bad Request"},
        {"no request line", "\r\n", false, "HTTP/1.0 400 Bad Request"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RawClient client(proxy.Port());
        client.Send(row.request);
        if (row.closeSendingSide) ::shutdown(client.Connection().Descriptor(), SHUT_WR);
        bool closed = false;
        const auto reply = SplitReply(client.ReadUntilClose(kProxyBound, &closed));
        EXPECT_TRUE(closed);
        EXPECT_EQ(reply.statusLine, row.status);
        EXPECT_EQ(reply.fieldLines.back(), "Connection: close");
    }
    EXPECT_EQ(origin.ConnectionCount(), 0u);
    ExpectServed(proxy.Port(), origin.Port());
}

TEST_F(HostileProxyPeer, AClientThatVanishesMidRelayEndsItsConnectionAndTheOrigins) {
    OriginResponse big;
    big.headers = {{"Content-Type", "application/octet-stream"}};
    big.patternBytes = 10 * 1024 * 1024;
    OriginServer origin({{"/big", big}, {"/page", page_}});
    TestProxy proxy;
    {
        RawClient client(proxy.Port());
        client.Send("GET http://127.0.0.1:" + std::to_string(origin.Port()) + "/big HTTP/1.0\r\n\r\n");
        const std::string first = client.ReadAtLeast(1024 * 1024, kProxyBound);
        ASSERT_GE(first.size(), 1024u * 1024u);
        ExpectServed(proxy.Port(), origin.Port());
        // Gone without reading the rest.
    }
    EXPECT_TRUE(proxy.server->WaitForConnectionCount(0, kProxyBound));
    EXPECT_TRUE(origin.WaitForResponsesDone(2, kProxyBound));
    EXPECT_LT(origin.PatternBytesSent(), big.patternBytes);
    ExpectServed(proxy.Port(), origin.Port());
}

TEST_F(HostileProxyPeer, OneReplyPerConnectionWhateverTheClientAsks) {
    OriginServer origin({{"/page", page_}, {"/second", page_}});
    TestProxy proxy;
    const std::string target = "http://127.0.0.1:" + std::to_string(origin.Port());
    const struct {
        const char* what;
        std::string request;
    } rows[] = {
        {"two pipelined GETs", "GET " + target + "/page HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\nGET " + target +
                                   "/second HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
        {"HTTP/1.0", "GET " + target + "/page HTTP/1.0\r\n\r\n"},
        {"HTTP/1.1 keep-alive", "GET " + target + "/page HTTP/1.1\r\nConnection: keep-alive\r\n\r\n"},
        {"HTTP/1.0 keep-alive", "GET " + target + "/page HTTP/1.0\r\nConnection: Keep-Alive\r\nKeep-Alive: 300\r\n\r\n"},
    };
    std::size_t requests = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        bool closed = false;
        const std::string bytes = Exchange(proxy.Port(), row.request, &closed);
        EXPECT_TRUE(closed);
        EXPECT_EQ(testing::CountOf(bytes, "HTTP/1.1 200"), 1);
        const auto reply = SplitReply(bytes);
        EXPECT_EQ(reply.fieldLines.back(), "Connection: close");
        EXPECT_EQ(testing::CountOf(bytes, "Connection:"), 1);
        EXPECT_EQ(reply.body, "well served");
        ASSERT_TRUE(origin.WaitForRequests(++requests, kProxyBound));
        const auto recorded = origin.Requests().back();
        EXPECT_EQ(recorded.target, "/page");
        EXPECT_EQ(testing::CountOf(recorded.bytes, "GET "), 1);
        EXPECT_EQ(recorded.body, "");
    }
    EXPECT_EQ(origin.Requests().size(), requests);
    EXPECT_EQ(origin.ConnectionCount(), requests);
}

TEST_F(HostileProxyPeer, AHundredClientsAtOnceAreAllAnswered) {
    OriginServer origin({{"/page", page_}}, OriginServer::Mode::Origin, Milliseconds(60'000));
    TestProxy proxy;
    constexpr int kClients = 100;
    std::vector<std::string> replies(kClients);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&, i] {
            try {
                replies[i] = Get(proxy.Port(), origin.Port(), "/page");
            } catch (const std::exception& error) {
                replies[i] = error.what();
            }
        });
    }
    for (auto& client : clients) client.join();
    for (int i = 0; i < kClients; ++i) {
        const auto reply = SplitReply(replies[i]);
        EXPECT_EQ(reply.statusLine, "HTTP/1.1 200 OK") << i << ": " << replies[i];
        EXPECT_EQ(reply.body, "well served") << i;
    }
    EXPECT_EQ(origin.Requests().size(), static_cast<std::size_t>(kClients));
}

TEST_F(HostileProxyPeer, StopEndsEveryWaitingConnectionAndFreesEveryDescriptor) {
    const std::size_t before = OpenDescriptors();
    {
        TestProxy proxy;
        ASSERT_TRUE(proxy.started);
        constexpr std::size_t kWaiting = 50;
        std::vector<std::unique_ptr<RawClient>> clients;
        for (std::size_t i = 0; i < kWaiting; ++i) {
            clients.push_back(std::make_unique<RawClient>(proxy.Port()));
            clients.back()->Send("GET http://127.0.0.1:1/ HTTP/1.0\r\nX-Waiting: ");
        }
        ASSERT_TRUE(proxy.server->WaitForConnectionCount(kWaiting, kProxyBound));
        proxy.server->Stop();
        EXPECT_EQ(proxy.server->ConnectionCount(), 0u);
        EXPECT_EQ(proxy.server->Port(), -1);
        for (auto& client : clients) {
            bool closed = false;
            EXPECT_EQ(client->ReadUntilClose(kProxyBound, &closed), "");  // no reply to a stopped proxy
            EXPECT_TRUE(closed);
        }
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace pennaro
