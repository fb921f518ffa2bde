// The socket layer against real loopback peers. Every wait in these tests
// ends on an event, with a bound that fails the test.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <unistd.h>

#include <fstream>
#include <future>
#include <thread>

#include "platform/net/Connect.h"
#include "platform/net/Listener.h"
#include "platform/net/testing/RawClient.h"
#include "platform/net/testing/ScriptedPeer.h"
#include "platform/net/testing/TableResolver.h"

namespace pennaro {
namespace {

using testing::PeerStep;
using testing::ScriptedPeer;
using namespace std::chrono_literals;

constexpr Milliseconds kBound = 10s;  // what no wait here may exceed

// The kind of the SocketError that call throws; Failed when it throws none.
template <typename Call>
std::optional<SocketErrorKind> ErrorOf(Call call) {
    // Catches SocketError alone; any other exception passes on to the caller. A call that returns
    // normally gives nullopt, which equals none of the kinds the tests expect.
    try {
        call();
    } catch (const SocketError& error) {
        return error.Kind();
    }
    return std::nullopt;
}

// Gives a port that was bound a moment ago and is free again, so that connecting to it is refused.
// This holds only as long as nothing else on the machine takes the port in between.
std::uint16_t FreedPort() {
    Listener listener(0);
    return listener.Port();  // closed again when the listener goes
}

// Connects to peer and sends "go", which the peer's first step waits for:
// a peer that resets at once could otherwise reset the connection while
// Connect still checks it, and Connect would rightly report that reset.
Socket ConnectedAndHeard(const ScriptedPeer& peer) {
    Socket socket = Connect("127.0.0.1", peer.Port(), kBound);
    socket.Send("go", kBound);
    return socket;
}

TEST(SocketErrors, EachFailureHasItsKind) {
    testing::TableResolver resolver;
    // Each row holds a whole scenario as a callable, with its own peer where it needs one, so that
    // one loop can run them all through ErrorOf.
    const struct {
        const char* name;
        std::function<void()> call;
        SocketErrorKind kind;
    } cases[] = {
        {"refused port", [] { Connect("127.0.0.1", FreedPort(), kBound); }, SocketErrorKind::Refused},
        {"unresolvable name", [&] { Connect("no-such-host.invalid", 110, kBound, resolver); },
         SocketErrorKind::NameNotFound},
        {"empty host", [&] { Connect("", 110, kBound, resolver); }, SocketErrorKind::NameNotFound},
        {"silent peer",
         [] {
             // The peer stays silent for 20 s, far beyond the 100 ms that Recv may wait, so the
             // timeout comes first.
             ScriptedPeer peer({PeerStep::Stall(20s)});
             Socket socket = Connect("127.0.0.1", peer.Port(), kBound);
             char byte;
             socket.Recv(&byte, 1, 100ms);
         },
         SocketErrorKind::TimedOut},
        {"resetting peer",
         [] {
             ScriptedPeer peer({PeerStep::ExpectBytes("go"), PeerStep::Reset()});
             Socket socket = ConnectedAndHeard(peer);
             // Waits until the peer has played its reset, so that Recv meets a finished reset and
             // not a race. A failed ASSERT leaves only this lambda; ErrorOf then gives nullopt and
             // the row fails as well.
             ASSERT_TRUE(peer.WaitForConnectionsDone(1, kBound));
             char byte;
             socket.Recv(&byte, 1, kBound);
         },
         SocketErrorKind::Reset},
        {"send to a closed peer",
         [] {
             ScriptedPeer peer({PeerStep::ExpectBytes("go"), PeerStep::Reset()});
             Socket socket = ConnectedAndHeard(peer);
             ASSERT_TRUE(peer.WaitForConnectionsDone(1, kBound));
             for (int i = 0; i < 100; ++i) socket.Send(std::string(65536, 'x'), kBound);
         },
         SocketErrorKind::ClosedByPeer},
        {"send after the peer closed",
         [] {
             ScriptedPeer peer({PeerStep::ExpectBytes("go"), PeerStep::Close()});
             Socket socket = ConnectedAndHeard(peer);
             ASSERT_TRUE(peer.WaitForConnectionsDone(1, kBound));
             // The first send after the peer's close can still succeed, since the kernel merely
             // queues the bytes; the peer's answer to them makes a later send fail. Hence up to
             // 100 sends of 64 KiB, of which the first to throw ends the row.
             for (int i = 0; i < 100; ++i) socket.Send(std::string(65536, 'x'), kBound);
         },
         SocketErrorKind::ClosedByPeer},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.call), c.kind) << c.name;
    // The process is still alive after sends to peers that went away.
    SUCCEED();
}

TEST(SocketErrors, NamesResolveOnlyThroughTheResolver) {
    testing::TableResolver resolver;
    ScriptedPeer peer({PeerStep::Send("hello")});
    Socket socket = Connect("localhost", peer.Port(), kBound, resolver);
    char buffer[5];
    std::size_t got = 0;
    // TCP may deliver the five bytes in pieces, so the read goes on until the buffer is full.
    while (got < sizeof buffer) {
        const std::size_t n = socket.Recv(buffer + got, sizeof buffer - got, kBound);
        // 0 means the peer has closed; without this check the loop would never end.
        ASSERT_GT(n, 0u);
        got += n;
    }
    EXPECT_EQ(std::string(buffer, got), "hello");
    EXPECT_EQ(ResolveHost("::1", 7, resolver).front().ToString(), "[::1]:7");
}

// Whether the thread sleeps in the kernel (state S in its stat line).
bool IsSleeping(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The line reads like "123 (name) S ...". The name may itself contain a parenthesis, so the
    // last one is taken as its end, and the state letter stands two characters after it. A stat
    // file that cannot be read leaves the line empty and gives false.
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
}

// Runs call on another thread, waits until it is blocked in the kernel,
// wakes it, and answers the SocketError kind it ended with; nullopt when it
// did not end within the bound.
std::optional<SocketErrorKind> WakenKind(const std::function<void()>& call, const std::function<void()>& wake) {
    std::promise<std::optional<SocketErrorKind>> result;
    auto future = result.get_future();
    // 0 stands for a worker that has not started yet; no thread has that id.
    std::atomic<pid_t> tid{0};
    std::thread worker([&] {
        tid = gettid();
        result.set_value(ErrorOf(call));
    });
    // A wake sent before the call blocks would not show that a blocked call can be ended, so this
    // polls until the worker has published its id and sleeps. The deadline keeps a call that never
    // blocks from hanging the test.
    const auto until = std::chrono::steady_clock::now() + kBound;
    while ((tid == 0 || !IsSleeping(tid)) && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    EXPECT_TRUE(tid != 0 && IsSleeping(tid)) << "the call never blocked";
    wake();
    const bool ended = future.wait_for(kBound) == std::future_status::ready;
    if (!ended) {
        ADD_FAILURE() << "the call was not woken";
        worker.detach();
        return std::nullopt;
    }
    worker.join();
    return future.get();
}

TEST(SocketWake, WakeEndsBlockedCalls) {
    ScriptedPeer peer({PeerStep::Stall(20s)});
    {
        Socket socket = Connect("127.0.0.1", peer.Port(), kBound);
        const auto kind = WakenKind(
            [&] {
                char byte;
                // 60 s is longer than the 10 s WakenKind waits for the end, so a call that merely
                // times out cannot pass for a woken one.
                socket.Recv(&byte, 1, 60s);
            },
            [&] { socket.Wake(); });
        EXPECT_EQ(kind, SocketErrorKind::Woken) << "recv";
    }
    {
        // The peer never reads: the send fills both buffers and blocks.
        Socket socket = Connect("127.0.0.1", peer.Port(), kBound);
        const std::string data(64 * 1024 * 1024, 'x');
        const auto kind = WakenKind([&] { socket.Send(data, 60s); }, [&] { socket.Wake(); });
        EXPECT_EQ(kind, SocketErrorKind::Woken) << "send";
    }
    {
        Listener listener(0);
        // Stop is the listener's counterpart of Wake: the blocked Accept has to end with the same
        // kind.
        const auto kind = WakenKind([&] { listener.Accept(60s); }, [&] { listener.Stop(); });
        EXPECT_EQ(kind, SocketErrorKind::Woken) << "accept";
    }
}

// A system hands out the lowest free descriptor number. If waking closed the socket, the next
// accepted connection could get A's number, and a late send by A's thread would reach the wrong
// client. The test arranges just that order of events and expects the number to stay taken.
TEST(SocketWake, AWokenSocketKeepsItsNumberUntilItsOwnerClosesIt) {
    Listener listener(0);
    testing::RawClient first(listener.Port());
    auto a = listener.Accept(kBound);
    ASSERT_TRUE(a);
    Socket& socketA = a->socket;
    const int numberA = socketA.Descriptor();

    // These promises fix the order across the threads: A's Recv ends, the second client is
    // accepted, and only then does A try to send.
    std::promise<void> woken;
    std::promise<void> acceptedNext;
    std::promise<std::optional<SocketErrorKind>> lateSend;
    std::thread threadA([&] {
        char byte;
        // The kind is dropped here; what counts is that Recv has ended before the next step.
        ErrorOf([&] { socketA.Recv(&byte, 1, 60s); });
        woken.set_value();
        acceptedNext.get_future().wait_for(kBound);
        lateSend.set_value(ErrorOf([&] { socketA.Send("late words from A", kBound); }));
    });
    // Does not wait for A to block first, so the wake must also end a Recv that starts after it.
    socketA.Wake();
    ASSERT_EQ(woken.get_future().wait_for(kBound), std::future_status::ready);

    testing::RawClient second(listener.Port());
    auto b = listener.Accept(kBound);
    ASSERT_TRUE(b);
    EXPECT_NE(b->socket.Descriptor(), numberA);
    acceptedNext.set_value();
    auto late = lateSend.get_future();
    ASSERT_EQ(late.wait_for(kBound), std::future_status::ready);
    // The wake lasts: a call begun long after it fails too, instead of sending.
    EXPECT_EQ(late.get(), SocketErrorKind::Woken);
    threadA.join();

    // Nothing of A reaches the new client: what it reads first is what B sends.
    b->socket.Send("from B", kBound);
    // Six bytes are the length of "from B"; anything A had got through would stand in front of it.
    EXPECT_EQ(second.ReadAtLeast(6, kBound), "from B");
}

// The side that closes first keeps the connection in TIME_WAIT, and binding its port then fails
// with EADDRINUSE unless address reuse is set. A server that restarts must not have to wait for
// that state to pass.
TEST(SocketListener, RestartsAtOnceOnItsPortWhileConnectionsAreInTimeWait) {
    std::uint16_t port;
    {
        Listener listener(0);
        port = listener.Port();
        testing::RawClient client(port);
        auto accepted = listener.Accept(kBound);
        ASSERT_TRUE(accepted);
        accepted->socket.Send("bye", kBound);
        accepted->socket.Close();  // the server side closes first: it lingers in TIME_WAIT
        bool closed = false;
        EXPECT_EQ(client.ReadUntilClose(kBound, &closed), "bye");
        EXPECT_TRUE(closed);
    }
    // The block's end has closed the first listener and the client, so only the old connection's
    // state still occupies the port.
    Listener again(port);
    EXPECT_EQ(again.Port(), port);
}

TEST(SocketListener, ReportsThePeerAndRefusesAPortInUse) {
    Listener listener(0);
    testing::RawClient client(listener.Port());
    auto accepted = listener.Accept(kBound);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->peer.Address(), "127.0.0.1");
    // The port the server sees for its peer is the one the client's own socket is bound to.
    EXPECT_EQ(accepted->peer.Port(), client.Connection().LocalEndpoint().Port());
    EXPECT_EQ(listener.LocalEndpoint().Address(), "127.0.0.1");
    try {
        Listener second(listener.Port());
        ADD_FAILURE() << "a port in use was bound twice";
    } catch (const SocketError& error) {
        EXPECT_EQ(error.SystemError(), EADDRINUSE);
    }
    // The only client has been accepted above, so with no time to wait the answer is nullopt and
    // not an error.
    EXPECT_EQ(listener.Accept(0ms), std::nullopt);
}

// Leaves size at 0 when the option cannot be read, which makes the limit built from it tighter,
// not looser.
int BufferSize(int descriptor, int option) {
    int size = 0;
    socklen_t length = sizeof size;
    getsockopt(descriptor, SOL_SOCKET, option, &size, &length);
    return size;
}

// The reader takes 64 KiB of a 1 GiB stream and leaves. The peer must finish without recording a
// failure, and must not have streamed more than the reader took and the kernel could buffer.
TEST(ScriptedPeerStream, EndsQuietlyWhenTheReaderCloses) {
    constexpr std::uint64_t kGigabyte = 1ull << 30;
    constexpr std::size_t kRead = 64 * 1024;
    ScriptedPeer peer({PeerStep::Stream(kGigabyte)});
    std::uint64_t buffers = 0;
    {
        testing::RawClient client(peer.Port());
        const std::string got = client.ReadAtLeast(kRead, kBound);
        ASSERT_EQ(got.size(), kRead);
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], testing::StreamPatternByte(i)) << i;
        // Has to be read inside the block, while the client's descriptor is still open.
        buffers = BufferSize(client.Connection().Descriptor(), SO_RCVBUF);
    }
    ASSERT_TRUE(peer.WaitForConnectionsDone(1, kBound));
    EXPECT_TRUE(peer.Failures().empty());
    buffers += peer.SendBufferSize(0);
    EXPECT_GT(peer.SendBufferSize(0), 0u);
    EXPECT_GT(peer.Streamed(0), 0u);
    // Sent bytes were either read by the client or lie in its receive buffer or the peer's send
    // buffer, so a peer held back by the connection stays below this sum.
    EXPECT_LT(peer.Streamed(0), kRead + buffers);
}

}  // namespace
}  // namespace pennaro
