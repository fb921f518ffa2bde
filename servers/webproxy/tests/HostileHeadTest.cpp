// Heads from a real loopback peer: the caps hold against peers that never
// end a line or a head, and what the reader took stays within them.
#include <sys/socket.h>

#include <gtest/gtest.h>

#include "platform/net/Connect.h"
#include "platform/net/testing/ScriptedPeer.h"
#include "servers/webproxy/HTTPMessageHead.h"

namespace pennaro {
namespace {

using testing::PeerStep;
using testing::ScriptedPeer;
using namespace std::chrono_literals;

constexpr Milliseconds kBound = 10s;
constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;

std::uint64_t ReceiveBufferSize(const Socket& socket) {
    int size = 0;
    socklen_t length = sizeof size;
    getsockopt(socket.Descriptor(), SOL_SOCKET, SO_RCVBUF, &size, &length);
    return static_cast<std::uint64_t>(size);
}

struct Outcome {
    HTTPMessageHead head;
    std::string leftover;
    std::string error;  // the limit's name, empty when none
    int status = 0;
    bool inFirstLine = false;
    std::uint64_t streamed = 0;       // what the peer's stream step got out
    std::uint64_t socketBuffers = 0;  // SO_RCVBUF here + SO_SNDBUF there
};

Outcome ReadHead(std::vector<PeerStep> steps, HeadLimits limits = {}) {
    ScriptedPeer peer(std::move(steps));
    Outcome outcome;
    {
        Socket socket = Connect("127.0.0.1", peer.Port(), kBound);
        limits.idleTimeout = kBound;
        try {
            outcome.leftover = outcome.head.ReadFromSocket(socket, limits);
        } catch (const HeadLimitError& error) {
            outcome.error = HeadLimitKindName(error.WhichLimit());
            outcome.status = error.Status();
            outcome.inFirstLine = error.InFirstLine();
        }
        outcome.socketBuffers = ReceiveBufferSize(socket);
    }  // closed: a streaming peer stops
    EXPECT_TRUE(peer.WaitForConnectionsDone(1, kBound));
    outcome.streamed = peer.Streamed(0);
    outcome.socketBuffers += peer.SendBufferSize(0);
    return outcome;
}

std::string Fields(std::size_t count, std::size_t valueSize = 1) {
    std::string fields;
    for (std::size_t i = 0; i < count; ++i) fields += "X-F" + std::to_string(i) + ": " + std::string(valueSize, 'v') + "\r\n";
    return fields;
}

TEST(HostileHead, AGigabyteOfHeadIsCutAtTheHeadCap) {
    HeadLimits limits;
    limits.maxLineLength = 1 << 20;  // above the head cap, so the head cap is what stops it
    const Outcome outcome =
        ReadHead({PeerStep::Send("GET http://h/ HTTP/1.0\r\nX-Long: "), PeerStep::Stream(kGigabyte)}, limits);
    EXPECT_EQ(outcome.error, "head too large");
    EXPECT_EQ(outcome.status, 431);
    EXPECT_LE(outcome.head.BytesRead(), limits.maxHeadBytes);
    EXPECT_GE(outcome.head.BytesRead(), limits.maxHeadBytes - 4096);
    EXPECT_LT(outcome.streamed, limits.maxHeadBytes + outcome.socketBuffers);
}

TEST(HostileHead, AGigabyteWithoutALineEndIsALineTooLong) {
    const HeadLimits limits;
    const Outcome request = ReadHead({PeerStep::Stream(kGigabyte)});
    EXPECT_EQ(request.error, "line too long");
    EXPECT_TRUE(request.inFirstLine);
    EXPECT_EQ(request.status, 400);
    EXPECT_LE(request.head.BytesRead(), limits.maxLineLength + 2);
    EXPECT_LT(request.streamed, limits.maxHeadBytes + request.socketBuffers);

    const std::string start = "GET http://h/ HTTP/1.0\r\nHost: h\r\nX-Long: ";
    const Outcome field = ReadHead({PeerStep::Send(start), PeerStep::Stream(1 << 20)});
    EXPECT_EQ(field.error, "line too long");
    EXPECT_FALSE(field.inFirstLine);
    EXPECT_EQ(field.status, 431);
    EXPECT_LE(field.head.BytesRead(), start.size() + limits.maxLineLength + 2);
}

TEST(HostileHead, FieldCountCap) {
    const Outcome hundred = ReadHead({PeerStep::Send("GET http://h/ HTTP/1.0\r\n" + Fields(100) + "\r\n"), PeerStep::Close()});
    EXPECT_EQ(hundred.error, "");
    EXPECT_TRUE(hundred.head.IsComplete());
    EXPECT_EQ(hundred.head.Fields().size(), 100u);

    const Outcome more = ReadHead({PeerStep::Send("GET http://h/ HTTP/1.0\r\n" + Fields(101) + "\r\n"), PeerStep::Close()});
    EXPECT_EQ(more.error, "too many header fields");
    EXPECT_EQ(more.status, 431);
}

TEST(HostileHead, AHeadJustUnderTheCapIsRead) {
    HeadLimits limits;
    limits.maxFields = 1000;
    const std::string start = "GET http://h/ HTTP/1.0\r\n";
    // 60 lines of about 1,000 bytes fit in 64 KiB; 70 do not.
    const Outcome fits = ReadHead({PeerStep::Send(start + Fields(60, 1000) + "\r\n"), PeerStep::Close()}, limits);
    EXPECT_EQ(fits.error, "");
    EXPECT_TRUE(fits.head.IsComplete());
    EXPECT_EQ(fits.head.Fields().size(), 60u);

    const Outcome over = ReadHead({PeerStep::Send(start + Fields(70, 1000) + "\r\n"), PeerStep::Close()}, limits);
    EXPECT_EQ(over.error, "head too large");
    EXPECT_LE(over.head.BytesRead(), limits.maxHeadBytes);
}

TEST(HostileHead, AHeadCutByCloseIsThePartialHead) {
    const Outcome midLine = ReadHead({PeerStep::Send("GET http://h/p HTTP/1.0\r\nHost: h\r\nX-Ha"), PeerStep::Close()});
    EXPECT_EQ(midLine.error, "");
    EXPECT_FALSE(midLine.head.IsComplete());
    EXPECT_EQ(midLine.head.GetHost(), "h");
    EXPECT_EQ(midLine.head.GetHeader("host"), "h");
    EXPECT_EQ(midLine.leftover, "X-Ha");

    const Outcome betweenLines = ReadHead({PeerStep::Send("GET http://h/p HTTP/1.0\r\nHost: h\r\n"), PeerStep::Close()});
    EXPECT_EQ(betweenLines.error, "");
    EXPECT_FALSE(betweenLines.head.IsComplete());
    EXPECT_EQ(betweenLines.head.GetPath(), "/p");
    EXPECT_EQ(betweenLines.leftover, "");
}

TEST(HostileHead, HeadAndBodyInOneRead) {
    const std::string head = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";
    std::string body(8192 - head.size(), 'b');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    ScriptedPeer peer({PeerStep::Send(head + body), PeerStep::Close()});
    Socket socket = Connect("127.0.0.1", peer.Port(), kBound);
    HTTPMessageHead message;
    HeadLimits limits;
    limits.idleTimeout = kBound;
    std::string received = message.ReadFromSocket(socket, limits);
    EXPECT_TRUE(message.IsComplete());
    EXPECT_EQ(message.GetHeader("content-type"), "text/html");
    EXPECT_FALSE(received.empty());  // the body's start came with the head
    char buffer[4096];
    for (std::size_t n; (n = socket.Recv(buffer, sizeof buffer, kBound)) > 0;) received.append(buffer, n);
    EXPECT_EQ(received, body);
}

}  // namespace
}  // namespace pennaro
