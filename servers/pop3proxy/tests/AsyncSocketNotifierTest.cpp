// The socket notifiers, their maker and the buffered writer, over real
// loopback connections.
#include "servers/pop3proxy/AsyncSocketNotifier.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cerrno>
#include <set>
#include <string>
#include <thread>

#include "platform/net/Connect.h"
#include "platform/net/Listener.h"
#include "servers/pop3proxy/BufferedWriteAsyncSocketNotifierWrapper.h"
#include "servers/pop3proxy/NotifierMaker.h"

namespace pennaro {
namespace {

using namespace std::chrono_literals;

constexpr DWORD kBound = 10'000;
// A wait that must not end: long enough for the poll thread to have acted.
constexpr DWORD kQuiet = 50;

struct Connected {
    Socket client;
    Socket server;
};

Connected ConnectPair(Listener& listener) {
    Connected pair;
    pair.client = pennaro::Connect("127.0.0.1", listener.Port(), 5s);
    auto accepted = listener.Accept(5s);
    if (!accepted) throw std::runtime_error("no connection");
    pair.server = std::move(accepted->socket);
    return pair;
}

// The event bits that the waits of mask end with until one times out (at
// most a few: read comes back while bytes stay queued).
std::set<long> DrainEvents(AsyncSocketNotifier& notifier, long mask, DWORD firstWait) {
    std::set<long> seen;
    DWORD wait = firstWait;
    for (int round = 0; round < 8; ++round) {
        const DWORD result = notifier.WaitForEvents(mask, wait);
        if (result == WAIT_TIMEOUT) break;
        seen.insert(AsyncSocketNotifier::EventOfWaitResult(mask, result));
        wait = kQuiet;
    }
    return seen;
}

TEST(AsyncSocketNotifier, SignalledEventsEndWaitsOneEach) {
    NotifierMaker maker;
    AsyncSocketNotifier* notifier = CreateSocketNotifier();
    ASSERT_NE(notifier, nullptr);
    const struct {
        const char* what;
        std::vector<long> signals;
        std::vector<DWORD> waits;  // the answers of waits for read or close, in order
    } cases[] = {
        {"a read event with no waiter ends the next wait at once", {FD_READ}, {WAIT_OBJECT_0, WAIT_TIMEOUT}},
        {"two events end two waits", {FD_CLOSE, FD_READ}, {WAIT_OBJECT_0, WAIT_OBJECT_0 + 1, WAIT_TIMEOUT}},
        {"the same event twice ends one wait", {FD_READ, FD_READ}, {WAIT_OBJECT_0, WAIT_TIMEOUT}},
        {"an event outside the mask ends none", {FD_WRITE}, {WAIT_TIMEOUT}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        for (long signal : row.signals) notifier->SignalEvents(signal);
        for (DWORD expected : row.waits) EXPECT_EQ(notifier->WaitForEvents(kClientEvents, 0), expected);
        notifier->WaitForEvents(FD_WRITE, 0);  // leaves no event behind
    }
    EXPECT_EQ(notifier->WaitForEvents(0, 0), WAIT_FAILED);
}

TEST(AsyncSocketNotifier, ReadComesBackWhileDataIsLeftAndCloseComesOnce) {
    NotifierMaker maker;
    Listener listener(0);
    Connected pair = ConnectPair(listener);
    AsyncSocketNotifier* notifier = CreateSocketNotifier();
    notifier->SelectEvents(pair.server.Descriptor(), kClientEvents);
    pair.client.Send("abcdef", 5s);
    ASSERT_EQ(notifier->WaitForEvents(kClientEvents, kBound), WAIT_OBJECT_0);
    char buffer[3];
    ASSERT_EQ(::recv(pair.server.Descriptor(), buffer, sizeof buffer, 0), 3);
    // A partial read: read is reported again for the bytes left.
    ASSERT_EQ(notifier->WaitForEvents(kClientEvents, kBound), WAIT_OBJECT_0);
    ASSERT_EQ(::recv(pair.server.Descriptor(), buffer, sizeof buffer, 0), 3);
    // The peer ends with bytes still queued: both read and close come.
    pair.client.Send("gh", 5s);
    pair.client.Close();
    EXPECT_EQ(notifier->WaitForEvents(FD_CLOSE, kBound), WAIT_OBJECT_0);
    EXPECT_EQ(notifier->WaitForEvents(FD_READ, kBound), WAIT_OBJECT_0);
    ASSERT_EQ(::recv(pair.server.Descriptor(), buffer, sizeof buffer, 0), 2);
    EXPECT_EQ(::recv(pair.server.Descriptor(), buffer, sizeof buffer, 0), 0);
    // Close was reported once; an ended connection reports nothing more
    // (but a read that the last wait armed while bytes were still queued).
    if (notifier->WaitForEvents(kClientEvents, kQuiet) != WAIT_TIMEOUT) {
        EXPECT_EQ(notifier->WaitForEvents(kClientEvents, kQuiet), WAIT_TIMEOUT);
    }
    DestroySocketNotifier(notifier);
}

TEST(AsyncSocketNotifier, APeerCloseEndsAWaitForWriteThoughTheBufferNeverDrains) {
    NotifierMaker maker;
    Listener listener(0);
    Connected pair = ConnectPair(listener);
    AsyncSocketNotifier* notifier = CreateSocketNotifier();
    notifier->SelectEvents(pair.server.Descriptor(), kServerEvents);
    const std::string block(64 * 1024, 'x');
    while (::send(pair.server.Descriptor(), block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT) > 0) {
    }
    ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
    DrainEvents(*notifier, kWriteOrCloseEvents, 0);  // the write event of the connection's start
    std::thread closer([&] { pair.client.Close(); });
    EXPECT_NE(notifier->WaitForEvents(kWriteOrCloseEvents, kBound), WAIT_TIMEOUT);
    closer.join();
    DestroySocketNotifier(notifier);
}

TEST(AsyncSocketNotifier, AnEmptyMaskOnAnUnboundNotifierDoesNothing) {
    AsyncSocketNotifier notifier;
    EXPECT_NO_THROW(notifier.SelectEvents(-1, 0));
    EXPECT_NO_THROW(notifier.SelectEvents(5, 0));
    EXPECT_NO_THROW(notifier.SelectEvents(-1, kClientEvents));
    EXPECT_EQ(notifier.BoundDescriptor(), -1);
    EXPECT_NO_THROW(notifier.Close());
}

TEST(NotifierMaker, MakesDestroysAndDestroysAll) {
    NotifierMaker maker;
    AsyncSocketNotifier* made[2] = {};
    std::thread first([&] { made[0] = CreateSocketNotifier(); });
    std::thread second([&] { made[1] = CreateSocketNotifier(); });
    first.join();
    second.join();
    ASSERT_NE(made[0], nullptr);
    ASSERT_NE(made[1], nullptr);
    EXPECT_NE(made[0], made[1]);
    EXPECT_EQ(maker.LiveCount(), 2u);

    DestroySocketNotifier(made[0]);
    EXPECT_EQ(maker.LiveCount(), 1u);
    DestroySocketNotifier(made[0]);  // a second time: nothing
    DestroySocketNotifier(nullptr);
    AsyncSocketNotifier stranger;
    maker.Destroy(&stranger);  // never made here: nothing
    EXPECT_EQ(maker.LiveCount(), 1u);

    Listener listener(0);
    Connected pair = ConnectPair(listener);
    made[1]->SelectEvents(pair.server.Descriptor(), kClientEvents);
    AsyncSocketNotifier* third = CreateSocketNotifier();
    third->SelectEvents(pair.client.Descriptor(), kClientEvents);
    EXPECT_EQ(maker.LiveCount(), 2u);
    maker.DestroyAll();
    EXPECT_EQ(maker.LiveCount(), 0u);
    // No maker is published any more.
    EXPECT_EQ(CreateSocketNotifier(), nullptr);
    // The sockets are out of the poll set: traffic on them touches nothing.
    pair.client.Send("late", 5s);
    pair.server.Send("late", 5s);
}

// A notifier destroyed and its socket closed, then a client accepted at once
// (often on the same descriptor number): nothing meant for the old one
// reaches the new one.
TEST(NotifierMaker, AReusedDescriptorGetsNoEventOfTheOldNotifier) {
    NotifierMaker maker;
    Listener listener(0);
    int reused = 0;
    for (int round = 0; round < 20; ++round) {
        Connected old = ConnectPair(listener);
        AsyncSocketNotifier* oldNotifier = CreateSocketNotifier();
        oldNotifier->SelectEvents(old.server.Descriptor(), kClientEvents);
        // Pending news for the old socket: bytes and the peer's end.
        old.client.Send("old bytes", 5s);
        old.client.Close();
        const int number = old.server.Descriptor();
        Connected fresh;
        fresh.client = pennaro::Connect("127.0.0.1", listener.Port(), 5s);
        DestroySocketNotifier(oldNotifier);
        old.server.Close();
        auto accepted = listener.Accept(5s);
        ASSERT_TRUE(accepted);
        fresh.server = std::move(accepted->socket);
        if (fresh.server.Descriptor() == number) ++reused;
        AsyncSocketNotifier* notifier = CreateSocketNotifier();
        notifier->SelectEvents(fresh.server.Descriptor(), kClientEvents);
        EXPECT_EQ(notifier->WaitForEvents(kClientEvents, kQuiet), WAIT_TIMEOUT) << "round " << round;
        fresh.client.Send("y", 5s);
        EXPECT_EQ(notifier->WaitForEvents(kClientEvents, kBound), WAIT_OBJECT_0);
        DestroySocketNotifier(notifier);
    }
    // The case the test is about happened at all.
    EXPECT_GT(reused, 0);
}

TEST(BufferedWriteAsyncSocketNotifierWrapper, SendsOnFlushAndFailsQuietlyAtItsEnd) {
    NotifierMaker maker;
    Listener listener(0);
    Connected pair = ConnectPair(listener);
    AsyncSocketNotifier* notifier = CreateSocketNotifier();
    notifier->SelectEvents(pair.server.Descriptor(), kServerEvents);
    {
        BufferedWriteAsyncSocketNotifierWrapper writer(*notifier);
        writer.Write("one ");
        writer.Write("two\r\n");
        writer.Flush();
    }
    {
        // More than the socket buffers take at once: the writer waits for
        // the write event while the reader drains.
        const std::string big(4 * 1024 * 1024, 'z');
        std::string received;
        std::thread reader([&] {
            char buffer[65536];
            while (received.size() < 9 + big.size()) {
                const std::size_t got = pair.client.Recv(buffer, sizeof buffer, 10s);
                if (got == 0) break;
                received.append(buffer, got);
            }
        });
        BufferedWriteAsyncSocketNotifierWrapper writer(*notifier);
        writer.Write(big);
        writer.Flush();
        reader.join();
        EXPECT_EQ(received, "one two\r\n" + big);
    }
    // The peer resets: Flush reports it, and a writer that is only
    // destroyed does not throw.
    linger reset{1, 0};
    setsockopt(pair.client.Descriptor(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    pair.client.Close();
    EXPECT_NE(notifier->WaitForEvents(FD_CLOSE, kBound), WAIT_TIMEOUT);
    {
        BufferedWriteAsyncSocketNotifierWrapper writer(*notifier);
        writer.Write("after the reset\r\n");
        EXPECT_THROW(writer.Flush(), SocketWriteError);
    }
    EXPECT_NO_THROW({
        BufferedWriteAsyncSocketNotifierWrapper writer(*notifier);
        writer.Write("again");
    });
    DestroySocketNotifier(notifier);
}

}  // namespace
}  // namespace pennaro
