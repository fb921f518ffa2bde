/*
 * Checks over real loopback connections that ConnectionThreads ends its workers and that their
 * sockets get closed. The tests pair each client with the socket the listener accepts, and two of
 * them hand that socket to a worker and then look at the thread count and at what the client sees.
 * The last one uses no workers and compares the number of open descriptors before and after many
 * connections.
 */
#include "platform/net/ConnectionThreads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/net/Connect.h"
#include "platform/net/Listener.h"
#include "platform/net/testing/RawClient.h"

namespace pennaro {
namespace {

using namespace std::chrono_literals;

constexpr Milliseconds kBound = 20s;

std::size_t OpenDescriptors() {
    std::size_t count = 0;
    // The iterator's own descriptor is listed too, but it is in both counts that are compared and
    // so cancels out.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

TEST(ConnectionThreads, StopAllEndsEveryBlockedWorker) {
    constexpr int kWorkers = 200;
    Listener listener(0, kWorkers);
    // Keeps the clients connected: if one closed, its worker's Recv would return 0 and not count
    // as woken.
    std::vector<std::unique_ptr<testing::RawClient>> clients;
    ConnectionThreads threads;
    std::atomic<int> woken{0};
    for (int i = 0; i < kWorkers; ++i) {
        clients.push_back(std::make_unique<testing::RawClient>(listener.Port()));
        auto accepted = listener.Accept(kBound);
        ASSERT_TRUE(accepted);
        ASSERT_TRUE(threads.Start(std::move(accepted->socket), [&](Socket& socket) {
            try {
                char byte;
                // Far longer than kBound, so the worker cannot time out by itself while StopAll is
                // being tested.
                socket.Recv(&byte, 1, 600s);
            } catch (const SocketError& error) {
                if (error.Kind() == SocketErrorKind::Woken) ++woken;
            }
        }));
    }
    EXPECT_EQ(threads.Count(), static_cast<std::size_t>(kWorkers));
    EXPECT_TRUE(threads.StopAll(std::chrono::steady_clock::now() + kBound));
    EXPECT_EQ(threads.Count(), 0u);
    EXPECT_EQ(woken.load(), kWorkers);
    // Each worker's socket was closed by its worker: the clients see the end.
    for (auto& client : clients) {
        bool closed = false;
        client->ReadUntilClose(kBound, &closed);
        EXPECT_TRUE(closed);
    }
}

TEST(ConnectionThreads, AWorkerLeavesTheSetWhenItEnds) {
    Listener listener(0);
    ConnectionThreads threads;
    testing::RawClient client(listener.Port());
    auto accepted = listener.Accept(kBound);
    ASSERT_TRUE(accepted);
    ASSERT_TRUE(threads.Start(std::move(accepted->socket), [](Socket& socket) {
        socket.Send("bye", 1s);
        // An exception leaving a thread's function would terminate the process, so this passes
        // only if it is caught around the worker.
        throw std::runtime_error("a failing worker ends quietly");
    }));
    EXPECT_TRUE(threads.WaitIdle(std::chrono::steady_clock::now() + kBound));
    EXPECT_EQ(threads.Count(), 0u);
    bool closed = false;
    EXPECT_EQ(client.ReadUntilClose(kBound, &closed), "bye");
    // The close arrives although the worker threw and did not close the socket itself.
    EXPECT_TRUE(closed);
}

TEST(ConnectionThreads, ConnectAndCloseCyclesLeaveNoDescriptor) {
    Listener listener(0);
    // Taken once the listener exists, so its descriptor is in both counts.
    const std::size_t before = OpenDescriptors();
    for (int i = 0; i < 1000; ++i) {
        Socket client = Connect("127.0.0.1", listener.Port(), kBound);
        auto accepted = listener.Accept(kBound);
        ASSERT_TRUE(accepted) << i;
        // The accepted end closes when accepted goes out of scope, so each round should give back
        // both descriptors. One lost per round would add up to 1000.
        client.Close();
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace pennaro
