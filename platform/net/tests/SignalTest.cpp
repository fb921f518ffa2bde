// Calls interrupted by signals (a handler installed without SA_RESTART,
// signals every millisecond) are resumed; none fails because of them.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

#include "platform/net/Connect.h"
#include "platform/net/Listener.h"
#include "platform/net/testing/ScriptedPeer.h"

namespace pennaro {
namespace {

using testing::PeerStep;
using testing::ScriptedPeer;
using namespace std::chrono_literals;

constexpr Milliseconds kBound = 20s;

std::atomic<int> signalsTaken{0};

void TakeSignal(int) { ++signalsTaken; }

// Sends SIGUSR2 to one thread every millisecond while it lives.
class SignalRain {
public:
    explicit SignalRain(pthread_t target) {
        struct sigaction action {};
        action.sa_handler = TakeSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: blocking calls fail with EINTR
        sigaction(SIGUSR2, &action, &previous_);
        thread_ = std::thread([this, target] {
            while (!stop_) {
                pthread_kill(target, SIGUSR2);
                std::this_thread::sleep_for(1ms);
            }
        });
    }
    ~SignalRain() {
        stop_ = true;
        thread_.join();
        sigaction(SIGUSR2, &previous_, nullptr);
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
    struct sigaction previous_ {};
};

TEST(SocketSignals, InterruptedCallsAreResumed) {
    const int before = signalsTaken;
    constexpr std::size_t kBulk = 16 * 1024 * 1024;
    std::vector<std::string> pieces;
    for (int i = 0; i < 20; ++i) pieces.push_back("piece " + std::to_string(i) + ";");
    std::string expected;
    for (const std::string& piece : pieces) expected += piece;
    ScriptedPeer peer({PeerStep::SendPieces(pieces, 10ms), PeerStep::ExpectBytes(std::string(kBulk, 'z'))});
    Listener listener(0);

    SignalRain rain(pthread_self());
    // Connect, then Recv through the peer's pauses.
    Socket socket = Connect("127.0.0.1", peer.Port(), kBound);
    std::string got;
    char buffer[256];
    while (got.size() < expected.size()) {
        const std::size_t n = socket.Recv(buffer, sizeof buffer, kBound);
        ASSERT_GT(n, 0u);
        got.append(buffer, n);
    }
    EXPECT_EQ(got, expected);
    // Send more than the buffers hold, so that it waits for the peer.
    socket.Send(std::string(kBulk, 'z'), kBound);
    ASSERT_TRUE(peer.WaitForConnectionsDone(1, kBound));
    EXPECT_TRUE(peer.Failures().empty());
    // Accept, waiting for a client that connects from another thread.
    std::thread connector([&] { Connect("127.0.0.1", listener.Port(), kBound); });
    EXPECT_TRUE(listener.Accept(kBound).has_value());
    connector.join();
    EXPECT_GT(signalsTaken - before, 0);
}

}  // namespace
}  // namespace pennaro
