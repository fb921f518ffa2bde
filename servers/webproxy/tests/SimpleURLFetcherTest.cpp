// Fetching through SimpleURLFetcher against loopback origins: relaying,
// sharing and keeping responses, stored pages, failures, back-pressure and
// time-outs. Every wait ends on an event or fails the test at its bound.
#include "servers/webproxy/SimpleURLFetcher.h"

#include <gtest/gtest.h>

#include "platform/net/Listener.h"
#include "platform/net/testing/ScriptedPeer.h"
#include "platform/net/testing/TableResolver.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"
#include "servers/webproxy/HTTPProxy2PrefFiles.h"
#include "servers/webproxy/PageCache.h"
#include "servers/webproxy/testing/OriginServer.h"
#include "servers/webproxy/tests/WebProxyTestKit.h"

namespace pennaro {
namespace {

using testing::OriginResponse;
using testing::OriginServer;

constexpr Milliseconds kBound(20'000);

OriginResponse Html(std::string body) {
    OriginResponse response;
    response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    response.body = std::move(body);
    return response;
}

class FetcherTest : public ::testing::Test {
protected:
    FetcherTest() {
        settings.connectTimeout = kBound;
        settings.idleTimeout = kBound;
        settings.resolver = &resolver;
        settings.recent = &recent;
        settings.pages = &pages;
        resolver.Add("origin.test", {"127.0.0.1"});
    }
    ~FetcherTest() override {
        // Every receiving thread has ended before the test does.
        recent.Clear();
        EXPECT_TRUE(SimpleURLFetcherProxyAgent::WaitForLiveCount(0, kBound));
    }

    HTTPMessageHead Request(const OriginServer& origin, const std::string& path, const std::string& method = "GET") {
        return Head(method + " http://origin.test:" + std::to_string(origin.Port()) + path + " HTTP/1.1\r\n\r\n");
    }
    static HTTPMessageHead Head(const std::string& bytes) {
        testing::MemoryByteSource source(bytes);
        HTTPMessageHead head;
        head.ReadFromFetcher(source);
        return head;
    }
    static std::string ReadAll(SimpleURLFetcher& fetcher, std::size_t block = 4096) {
        std::string all;
        std::string buffer(block, '\0');
        while (const std::size_t n = fetcher.Read(buffer.data(), buffer.size())) all.append(buffer.data(), n);
        return all;
    }
    // Reads the response head as a connection does; the rest stays unread.
    static HTTPMessageHead ReadHead(SimpleURLFetcher& fetcher) {
        HTTPMessageHead head;
        head.ReadFromFetcher(fetcher);
        EXPECT_TRUE(head.IsComplete());
        return head;
    }
    static std::string AfterHead(const std::string& bytes) { return bytes.substr(bytes.find("\r\n\r\n") + 4); }

    testing::TableResolver resolver;
    RecentResponses recent;
    PageCache pages;
    FetcherSettings settings;
};

TEST_F(FetcherTest, EveryKindOfBodyIsRelayedAsItCame) {
    std::map<std::string, OriginResponse> fixtures;
    fixtures["/length"] = Html(std::string(100000, 'l'));
    fixtures["/close"] = Html("close-delimited");
    fixtures["/close"].framing = OriginResponse::Framing::CloseDelimited;
    fixtures["/chunked"] = Html(std::string(9000, 'c'));
    fixtures["/chunked"].framing = OriginResponse::Framing::Chunked;
    fixtures["/gzip"] = Html(std::string(70000, 'g'));
    fixtures["/gzip"].gzip = true;
    fixtures["/pieces"] = Html(std::string(5000, 'p'));
    fixtures["/pieces"].pieces = 7;
    fixtures["/pieces"].pieceDelay = Milliseconds(5);
    OriginServer origin(fixtures);
    std::size_t requests = 0;
    for (const auto& [path, fixture] : fixtures) {
        SCOPED_TRACE(path);
        SimpleURLFetcher fetcher(Request(origin, path), "", false, settings);
        EXPECT_EQ(ReadAll(fetcher), testing::OriginResponseBytes(fixture));
        EXPECT_EQ(fetcher.Read(nullptr, 0), 0u);
        EXPECT_EQ(fetcher.BytesAvailable(), 0u);
        ASSERT_TRUE(origin.WaitForRequests(++requests, kBound));
        EXPECT_EQ(origin.Requests().back().bytes, "GET " + path + " HTTP/1.0\r\nConnection: close\r\n\r\n");
    }
}

TEST_F(FetcherTest, TwoReadersOfOneAgentBothSeeEveryByteAndTheEnd) {
    OriginResponse page = Html(std::string(50000, 's'));
    page.pieces = 2;
    page.holdAfterFirstPiece = true;
    const std::string bytes = testing::OriginResponseBytes(page);
    OriginServer origin({{"/shared", page}});

    SimpleURLFetcher first(Request(origin, "/shared"), "", false, settings);
    const HTTPMessageHead head = ReadHead(first);
    EXPECT_EQ(head.GetHeader("content-type"), "text/html; charset=utf-8");
    first.KeepResponse(true);
    EXPECT_EQ(recent.Urls()[0], Request(origin, "/shared").FullURL());

    // While the first is still receiving, the second shares its agent.
    SimpleURLFetcher second(Request(origin, "/shared"), "", true, settings);
    ASSERT_NE(second.ReceivingAgent(), nullptr);
    EXPECT_EQ(second.ReceivingAgent(), first.ReceivingAgent());
    EXPECT_FALSE(first.ReceivingAgent()->Ended());
    origin.ReleaseHeld();

    EXPECT_EQ(ReadAll(second), bytes);
    EXPECT_EQ(ReadAll(first), AfterHead(bytes));
    EXPECT_EQ(second.Read(nullptr, 0), 0u);
    EXPECT_EQ(origin.ConnectionCount(), 1u);
    // The kept response served its one later request.
    EXPECT_EQ(recent.Urls()[0], "");
}

TEST_F(FetcherTest, AKeptResponseIsServedOnceWithoutAConnection) {
    OriginServer origin({{"/kept", Html("<p>kept</p>")}});
    const std::string bytes = testing::OriginResponseBytes(Html("<p>kept</p>"));
    {
        SimpleURLFetcher fetcher(Request(origin, "/kept"), "", false, settings);
        ReadHead(fetcher);
        fetcher.KeepResponse(true);
        ReadAll(fetcher);
    }
    SimpleURLFetcher again(Request(origin, "/kept"), "", true, settings);
    EXPECT_EQ(again.ReceivingAgent(), nullptr);
    EXPECT_EQ(ReadAll(again), bytes);
    EXPECT_EQ(origin.ConnectionCount(), 1u);

    // Served once: the next request fetches again.
    SimpleURLFetcher third(Request(origin, "/kept"), "", true, settings);
    EXPECT_EQ(ReadAll(third), bytes);
    EXPECT_EQ(origin.ConnectionCount(), 2u);
}

TEST_F(FetcherTest, OnlySmallHtmlGetsAreKeptAndOnlyForTheKeepTime) {
    OriginResponse plain = Html("text");
    plain.headers = {{"Content-Type", "text/plain"}};
    OriginServer origin({{"/html", Html("<p>x</p>")},
                         {"/plain", plain},
                         {"/big", Html(std::string(RecentResponses::kKeepLimit, 'b'))},
                         {"/edge", Html(std::string(RecentResponses::kKeepLimit - 200, 'e'))}});
    RecentResponses expired(Milliseconds(-1));
    const struct {
        std::string path, method;
        RecentResponses* table;
        bool reused;
    } cases[] = {
        {"/html", "GET", &recent, true},      {"/edge", "GET", &recent, true},
        {"/html", "POST", &recent, false},    {"/plain", "GET", &recent, false},
        {"/big", "GET", &recent, false},      {"/html", "GET", &expired, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + c.method);
        FetcherSettings these = settings;
        these.recent = c.table;
        const std::size_t before = origin.ConnectionCount();
        {
            SimpleURLFetcher fetcher(Request(origin, c.path, c.method), "", false, these);
            ReadHead(fetcher);
            fetcher.KeepResponse(true);
            ReadAll(fetcher);
        }
        SimpleURLFetcher again(Request(origin, c.path, c.method), "", true, these);
        EXPECT_FALSE(ReadAll(again).empty());
        EXPECT_EQ(origin.ConnectionCount(), before + (c.reused ? 1 : 2));
    }
}

TEST_F(FetcherTest, TheSixthKeptUrlReplacesOneOfFive) {
    std::map<std::string, OriginResponse> fixtures;
    for (int i = 1; i <= 6; ++i) fixtures["/" + std::to_string(i)] = Html("page " + std::to_string(i));
    OriginServer origin(fixtures);
    for (const std::size_t victim : {std::size_t{0}, std::size_t{3}}) {
        SCOPED_TRACE(victim);
        RecentResponses table(Milliseconds(30'000), [victim] { return victim; });
        FetcherSettings these = settings;
        these.recent = &table;
        std::vector<std::string> urls;
        for (int i = 1; i <= 6; ++i) {
            SimpleURLFetcher fetcher(Request(origin, "/" + std::to_string(i)), "", false, these);
            ReadHead(fetcher);
            fetcher.KeepResponse(true);
            ReadAll(fetcher);
            urls.push_back(Request(origin, "/" + std::to_string(i)).FullURL());
        }
        std::vector<std::string> expected(urls.begin(), urls.begin() + 5);
        expected[victim] = urls[5];
        EXPECT_EQ(table.Urls(), expected);
        // Keeping a URL already kept changes nothing.
        SimpleURLFetcher fetcher(Request(origin, "/6"), "", false, these);
        ReadHead(fetcher);
        fetcher.KeepResponse(true);
        EXPECT_EQ(table.Urls(), expected);
        // The receiving thread reports its end to the table: read to that end
        // before this round's table goes.
        ReadAll(fetcher);
    }
}

TEST_F(FetcherTest, AnUnknownHostThrowsOnEveryRead) {
    SimpleURLFetcher fetcher(Head("GET http://nowhere.test/page HTTP/1.1\r\n\r\n"), "", false, settings);
    char buffer[16];
    for (int round = 0; round < 3; ++round) {
        try {
            fetcher.Read(buffer, sizeof buffer);
            ADD_FAILURE() << "Read answered";
        } catch (const FailedToConnectException& failure) {
            EXPECT_EQ(failure.Host(), "nowhere.test");
        }
        EXPECT_THROW(fetcher.BytesAvailable(), FailedToConnectException);
    }
    fetcher.KeepResponse(true);
    EXPECT_EQ(recent.Urls(), std::vector<std::string>(RecentResponses::kSlotCount));
}

TEST_F(FetcherTest, NoFetchReachesTheProxyItself) {
    Listener proxy(0);
    HTTPProxy2MainPrefFile().WriteDWORD("ProxyBasedTranslationPort", proxy.Port());
    for (const std::string host : {"127.0.0.1", "localhost", "127.0.0.2", "[::1]"}) {
        SCOPED_TRACE(host);
        SimpleURLFetcher fetcher(Head("GET http://" + host + ":" + std::to_string(proxy.Port()) + "/a/b HTTP/1.1\r\n\r\n"),
                                 "", true, settings);
        char byte;
        EXPECT_THROW(fetcher.Read(&byte, 1), FailedToConnectException);
    }
    EXPECT_FALSE(proxy.Accept(Milliseconds(0)));
}

TEST_F(FetcherTest, ThroughTheOuterProxy) {
    OriginServer outer({{"/page", Html("via the outer proxy")}}, OriginServer::Mode::OuterProxy);
    HTTPProxy2MainPrefFile prefs;
    prefs.WriteDWORD("GoThroughOuterProxy", 1);
    prefs.WriteString("OuterProxyName", "127.0.0.1");
    prefs.WriteDWORD("OuterProxyPort", outer.Port());
    SimpleURLFetcher fetcher(Head("GET http://far.test:8000/page HTTP/1.1\r\nHost: far.test:8000\r\n\r\n"), "", false,
                             settings);
    EXPECT_EQ(ReadAll(fetcher), testing::OriginResponseBytes(Html("via the outer proxy")));
    ASSERT_TRUE(outer.WaitForRequests(1, kBound));
    EXPECT_EQ(outer.Requests()[0].target, "http://far.test:8000/page");
}

TEST_F(FetcherTest, StoredPagesAreServedAsUtf8Html) {
    const std::u16string text = u"<p>\u65e5\u672c\u8a9e caf\u00e9</p>";
    const std::u16string name = pages.SetPage(text, u"shift_jis", u"example.org/doc");
    const std::string narrowName = ConvertWideToNarrow(name, kCodePageWesternEurope);
    const std::string expected = "HTTP/1.1 200 OK\r\nContent-type: text/html;charset=utf-8\r\n\r\n" +
                                 ConvertWideToNarrow(text, kCodePageUtf8);
    for (const bool recentAllowed : {false, true}) {
        SimpleURLFetcher fetcher(Head("GET http://localhost:8080/" + narrowName + " HTTP/1.1\r\n\r\n"), "",
                                 recentAllowed, settings);
        EXPECT_EQ(fetcher.ReceivingAgent(), nullptr);
        EXPECT_EQ(ReadAll(fetcher, 7), expected);
    }
    // A name not stored, and no cache at all: the failure reaches the caller
    // whether recent responses are allowed or not.
    for (const bool recentAllowed : {false, true}) {
        EXPECT_THROW(SimpleURLFetcher(Head("GET http://localhost:8080/P6WebTrans|00000000-0000-0000-0000-0000000000aa|x "
                                           "HTTP/1.1\r\n\r\n"),
                                      "", recentAllowed, settings),
                     CLSIDNoLongerInCache);
        FetcherSettings none = settings;
        none.pages = nullptr;
        EXPECT_THROW(SimpleURLFetcher(Head("GET http://localhost:8080/" + narrowName + " HTTP/1.1\r\n\r\n"), "",
                                      recentAllowed, none),
                     CLSIDNoLongerInCache);
    }
}

TEST_F(FetcherTest, PutBackGivesTheSameBytesAgain) {
    OriginServer origin({{"/p", Html(std::string(20000, 'q'))}});
    const std::string bytes = testing::OriginResponseBytes(Html(std::string(20000, 'q')));
    SimpleURLFetcher fetcher(Request(origin, "/p"), "", false, settings);
    std::string block(1000, '\0');
    std::string got;
    while (got.size() < 5000) {
        const std::size_t n = fetcher.Read(block.data(), block.size());
        ASSERT_GT(n, 0u);
        got.append(block.data(), n);
    }
    const std::size_t n = fetcher.Read(block.data(), block.size());
    ASSERT_GT(n, 1u);
    const std::string last(block.data(), n);
    fetcher.PutBack(last.substr(1));
    std::string again(n - 1, '\0');
    again.resize(fetcher.Read(again.data(), again.size()));
    EXPECT_EQ(again, last.substr(1));
    EXPECT_THROW(fetcher.PutBack(std::string(n + 1, 'x')), std::logic_error);
    EXPECT_EQ(got + last.substr(0, 1) + again + ReadAll(fetcher), bytes);
}

TEST_F(FetcherTest, AnOriginThatClosesAtOnceEndsTheResponse) {
    OriginResponse nothing;
    nothing.cutAfter = 0;
    OriginServer origin({{"/none", nothing}});
    SimpleURLFetcher fetcher(Request(origin, "/none"), "", false, settings);
    char byte;
    EXPECT_EQ(fetcher.Read(&byte, 1), 0u);
    EXPECT_EQ(fetcher.Read(&byte, 1), 0u);
    EXPECT_TRUE(fetcher.ReceivingAgent()->Ended());
    EXPECT_FALSE(fetcher.ReceivingAgent()->WasCut());
}

TEST_F(FetcherTest, AStalledOriginEndsTheReadAfterTheIdleTimeOut) {
    OriginResponse stalled = Html("never");
    const std::string head = testing::OriginResponseBytes(stalled).substr(0, 30);
    stalled.cutAfter = head.size();
    stalled.cut = OriginResponse::Cut::Stall;
    OriginServer origin({{"/stall", stalled}});
    settings.idleTimeout = Milliseconds(200);
    SimpleURLFetcher fetcher(Request(origin, "/stall"), "", false, settings);
    EXPECT_EQ(ReadAll(fetcher), head);
    EXPECT_TRUE(fetcher.ReceivingAgent()->WasCut());
}

TEST_F(FetcherTest, AnAbandonedFetchStopsReceiving) {
    OriginResponse stalled = Html("never");
    stalled.cutAfter = 10;
    stalled.cut = OriginResponse::Cut::Stall;
    OriginServer origin({{"/stall", stalled}});
    {
        SimpleURLFetcher fetcher(Request(origin, "/stall"), "", false, settings);
        char byte;
        EXPECT_EQ(fetcher.Read(&byte, 1), 1u);
    }
    // The idle time-out is long: only the abandonment ends the thread.
    EXPECT_TRUE(SimpleURLFetcherProxyAgent::WaitForLiveCount(0, kBound));
}

TEST_F(FetcherTest, BackPressureBoundsWhatIsHeldWhileAReaderPauses) {
    constexpr std::uint64_t kBody = 50'000'000;
    OriginResponse big;
    big.patternBytes = kBody;
    OriginServer origin({{"/big", big}}, OriginServer::Mode::Origin, Milliseconds(120'000));
    SimpleURLFetcher fetcher(Request(origin, "/big"), "", false, settings);
    const HTTPMessageHead head = ReadHead(fetcher);
    EXPECT_EQ(head.GetHeader("content-length"), std::to_string(kBody));
    const auto agent = fetcher.ReceivingAgent();
    const std::size_t ceiling = settings.backPressureCap + SimpleURLFetcherProxyAgent::kReceiveBlock;

    std::string block(64 * 1024, '\0');
    std::uint64_t read = 0;
    bool paused = false;
    while (const std::size_t n = fetcher.Read(block.data(), block.size())) {
        for (std::size_t i = 0; i < n; ++i) {
            if (block[i] != testing::StreamPatternByte(read + i)) {
                FAIL() << "byte " << read + i << " out of order";
            }
        }
        read += n;
        if (!paused && read >= 1'000'000) {
            paused = true;
            // The reader stops until the agent stops reading the origin.
            ASSERT_TRUE(agent->WaitUntilHeldBack(kBound));
            EXPECT_LE(agent->PeakUnreadBytes(), ceiling);
            EXPECT_LT(origin.PatternBytesSent(), kBody);
        }
    }
    EXPECT_EQ(read, kBody);
    EXPECT_LE(agent->PeakUnreadBytes(), ceiling);
    // Past the size a kept response may have, read bytes are let go.
    EXPECT_LE(agent->HeldBytes(), ceiling + block.size());
}

}  // namespace
}  // namespace pennaro
