// The loopback origin of the web servers' tests, driven by a raw client:
// what it sends for each kind of fixture and what it records.
#include "servers/webproxy/testing/OriginServer.h"

#include <gtest/gtest.h>

#include "platform/net/testing/RawClient.h"
#include "platform/net/testing/ScriptedPeer.h"
#include "servers/webproxy/ChunkedBodyDecoder.h"
#include "servers/webproxy/testing/GzipMember.h"

namespace pennaro {
namespace {

using testing::OriginResponse;
using testing::OriginServer;
using testing::RawClient;

constexpr Milliseconds kBound(10'000);

std::string Fetch(std::uint16_t port, const std::string& request, bool* closed = nullptr) {
    RawClient client(port);
    client.Send(request);
    return client.ReadUntilClose(kBound, closed);
}

std::string BodyAfterHead(const std::string& response) {
    const std::size_t end = response.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.substr(end + 4);
}

// The data of a gzip member written with stored blocks, checked as it is read.
std::string UnpackStoredGzip(const std::string& member) {
    EXPECT_EQ(member.substr(0, 3), std::string("\x1f\x8b\x08", 3));
    std::string data;
    std::size_t at = 10;
    for (bool last = false; !last;) {
        last = member.at(at) & 1;
        const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(member.at(i))); };
        const std::size_t size = byte(at + 1) | byte(at + 2) << 8;
        EXPECT_EQ(size ^ (byte(at + 3) | byte(at + 4) << 8), 0xFFFFu);
        data += member.substr(at + 5, size);
        at += 5 + size;
    }
    const std::string trailer = member.substr(at);
    EXPECT_EQ(trailer.size(), 8u);
    const auto word = [&](std::size_t i) {
        std::uint32_t value = 0;
        for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(trailer.at(i + k));
        return value;
    };
    EXPECT_EQ(word(0), testing::Crc32(data));
    EXPECT_EQ(word(4), data.size());
    return data;
}

TEST(GzipMember, CrcAndStoredBlocks) {
    EXPECT_EQ(testing::Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(testing::Crc32(""), 0u);
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536},
                                   std::size_t{200000}}) {
        SCOPED_TRACE(size);
        std::string data(size, '\0');
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 7 + i / 251);
        EXPECT_EQ(UnpackStoredGzip(testing::GzipMember(data)), data);
    }
}

TEST(OriginServer, EachFramingGoesOutAsTheFixtureSays) {
    const std::string body = "<html><body>" + std::string(10000, 'x') + "</body></html>";
    std::map<std::string, OriginResponse> fixtures;
    fixtures["/length"].body = body;
    fixtures["/close"].body = body;
    fixtures["/close"].framing = OriginResponse::Framing::CloseDelimited;
    fixtures["/chunked"].body = body;
    fixtures["/chunked"].framing = OriginResponse::Framing::Chunked;
    fixtures["/chunked"].chunkSize = 3000;
    fixtures["/gzip"].body = body;
    fixtures["/gzip"].gzip = true;
    fixtures["/gzip"].headers = {{"Content-Type", "text/html"}};
    fixtures["/pieces"].body = body;
    fixtures["/pieces"].pieces = 5;
    fixtures["/pieces"].pieceDelay = Milliseconds(20);
    OriginServer origin(fixtures);

    for (const auto& [path, fixture] : fixtures) {
        SCOPED_TRACE(path);
        bool closed = false;
        const std::string got = Fetch(origin.Port(), "GET " + path + " HTTP/1.0\r\n\r\n", &closed);
        EXPECT_TRUE(closed);
        EXPECT_EQ(got, testing::OriginResponseBytes(fixture));
        EXPECT_EQ(got.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
        const std::string wire = BodyAfterHead(got);
        switch (fixture.framing) {
            case OriginResponse::Framing::ContentLength:
                EXPECT_NE(got.find("\r\nContent-Length: " + std::to_string(wire.size()) + "\r\n"), std::string::npos);
                break;
            case OriginResponse::Framing::CloseDelimited:
                EXPECT_EQ(got.find("Content-Length"), std::string::npos);
                break;
            case OriginResponse::Framing::Chunked: {
                EXPECT_NE(got.find("\r\nTransfer-Encoding: chunked\r\n"), std::string::npos);
                ChunkedBodyDecoder decoder;
                std::string decoded;
                EXPECT_EQ(decoder.Decode(wire, decoded), wire.size());
                EXPECT_TRUE(decoder.Finished());
                EXPECT_EQ(decoded, body);
                continue;
            }
        }
        if (fixture.gzip) {
            EXPECT_NE(got.find("\r\nContent-Encoding: gzip\r\n"), std::string::npos);
            EXPECT_EQ(UnpackStoredGzip(wire), body);
        } else {
            EXPECT_EQ(wire, body);
        }
    }
}

TEST(OriginServer, RequestsAreRecordedByteForByteWithTheirBodies) {
    OriginServer origin({{"/post", OriginResponse{}}});
    const std::string body(70000, 'b');
    const std::string request = "POST /post HTTP/1.0\r\nContent-length: 70000\r\nX-A: 1\r\n\r\n" + body;
    Fetch(origin.Port(), request);
    Fetch(origin.Port(), "GET /missing HTTP/1.0\r\n\r\n");
    ASSERT_TRUE(origin.WaitForRequests(2, kBound));
    const auto requests = origin.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].bytes, request);
    EXPECT_EQ(requests[0].target, "/post");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[1].target, "/missing");
    EXPECT_EQ(requests[1].body, "");
    EXPECT_EQ(origin.ConnectionCount(), 2u);
}

TEST(OriginServer, TargetsOfTheWrongFormAndUnknownPaths) {
    const struct {
        OriginServer::Mode mode;
        std::string target;
        std::string status;
    } cases[] = {
        {OriginServer::Mode::Origin, "/page", "200 OK"},
        {OriginServer::Mode::Origin, "/other", "404 Not Found"},
        {OriginServer::Mode::Origin, "http://h/page", "400 Bad Request"},
        {OriginServer::Mode::OuterProxy, "http://h/page", "200 OK"},
        {OriginServer::Mode::OuterProxy, "http://h:8000/page", "200 OK"},
        {OriginServer::Mode::OuterProxy, "http://h/other", "404 Not Found"},
        {OriginServer::Mode::OuterProxy, "/page", "400 Bad Request"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        OriginServer server({{"/page", OriginResponse{}}}, c.mode);
        const std::string got = Fetch(server.Port(), "GET " + c.target + " HTTP/1.0\r\n\r\n");
        EXPECT_EQ(got.rfind("HTTP/1.1 " + c.status + "\r\n", 0), 0u) << got;
        ASSERT_TRUE(server.WaitForRequests(1, kBound));
        EXPECT_EQ(server.Requests().at(0).target, c.target);
    }
}

TEST(OriginServer, EarlyCloseAndStall) {
    OriginResponse early;
    early.body = "0123456789";
    early.cutAfter = 12;
    OriginResponse atOnce;
    atOnce.cutAfter = 0;
    OriginResponse stall;
    stall.body = "never sent";
    const std::string head = testing::OriginResponseBytes(stall).substr(0, 20);
    stall.cutAfter = head.size();
    stall.cut = OriginResponse::Cut::Stall;
    OriginServer origin({{"/early", early}, {"/at-once", atOnce}, {"/stall", stall}});

    bool closed = false;
    EXPECT_EQ(Fetch(origin.Port(), "GET /early HTTP/1.0\r\n\r\n", &closed),
              testing::OriginResponseBytes(early).substr(0, 12));
    EXPECT_TRUE(closed);
    EXPECT_EQ(Fetch(origin.Port(), "GET /at-once HTTP/1.0\r\n\r\n", &closed), "");
    EXPECT_TRUE(closed);
    ASSERT_TRUE(origin.WaitForResponsesDone(2, kBound));

    RawClient client(origin.Port());
    client.Send("GET /stall HTTP/1.0\r\n\r\n");
    EXPECT_EQ(client.ReadAtLeast(head.size(), kBound), head);
    ASSERT_TRUE(origin.WaitForRequests(3, kBound));
    // Still stalling: the response has not ended until the server stops.
    EXPECT_FALSE(origin.WaitForResponsesDone(3, Milliseconds(0)));
    origin.Stop();
    EXPECT_EQ(client.ReadUntilClose(kBound, &closed), "");
    EXPECT_TRUE(closed);
}

TEST(OriginServer, AHeldResponseGoesOnWhenTheTestReleasesIt) {
    OriginResponse held;
    held.body = std::string(1000, 'h');
    held.pieces = 2;
    held.holdAfterFirstPiece = true;
    const std::string bytes = testing::OriginResponseBytes(held);
    const std::size_t first = (bytes.size() + 1) / 2;
    OriginServer origin({{"/held", held}});
    RawClient client(origin.Port());
    client.Send("GET /held HTTP/1.0\r\n\r\n");
    EXPECT_EQ(client.ReadAtLeast(first, kBound), bytes.substr(0, first));
    EXPECT_FALSE(origin.WaitForResponsesDone(1, Milliseconds(0)));
    origin.ReleaseHeld();
    bool closed = false;
    EXPECT_EQ(client.ReadUntilClose(kBound, &closed), bytes.substr(first));
    EXPECT_TRUE(closed);
}

TEST(OriginServer, PatternBodiesAreMadeAsTheyAreSent) {
    OriginResponse big;
    big.patternBytes = 300000;
    OriginServer origin({{"/big", big}});
    const std::string got = Fetch(origin.Port(), "GET /big HTTP/1.0\r\n\r\n");
    const std::string body = BodyAfterHead(got);
    EXPECT_NE(got.find("Content-Length: 300000\r\n"), std::string::npos);
    ASSERT_EQ(body.size(), 300000u);
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != testing::StreamPatternByte(i)) FAIL() << "byte " << i;
    }
    EXPECT_EQ(origin.PatternBytesSent(), 300000u);
}

}  // namespace
}  // namespace pennaro
