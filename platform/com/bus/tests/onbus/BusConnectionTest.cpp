// Calls between two connections of one process: bodies arrive as sent,
// failures come back as the codes clients expect, nothing times out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/com/ApartmentTypes.h"
#include "platform/com/bus/BusConnection.h"
#include "platform/com/bus/WireLimits.h"

namespace pennaro::bus {
namespace {

std::vector<std::byte> Bytes(std::initializer_list<int> values) {
    std::vector<std::byte> bytes;
    for (int v : values) bytes.push_back(static_cast<std::byte>(v));
    return bytes;
}

class BusConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests use both
        // connections without checking them for null.
        ASSERT_EQ(BusConnection::Open(&server), S_OK) << "no session bus";
        ASSERT_EQ(BusConnection::Open(&client), S_OK);
        server->Export("/echo", [](std::vector<std::byte> request, Responder responder) {
            responder.Reply(std::move(request));
        });
    }
    std::unique_ptr<BusConnection> server;
    std::unique_ptr<BusConnection> client;
};

TEST_F(BusConnectionTest, AnEchoComesBackAsSent) {
    const struct {
        const char* name;
        std::vector<std::byte> body;
    } cases[] = {
        {"empty", {}},
        {"bytes with zeros", Bytes({0, 1, 0, 255, 0})},
        {"a megabyte", std::vector<std::byte>(1 << 20, std::byte{0x5A})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::byte> reply;
        ASSERT_EQ(client->Call(server->UniqueName(), "/echo", c.body, &reply), S_OK);
        EXPECT_EQ(reply, c.body);
    }
}

TEST_F(BusConnectionTest, ABodyOverTheLimitIsRefusedEitherWayAndTheConnectionGoesOn) {
    server->Export("/big", [](std::vector<std::byte>, Responder responder) {
        // One byte past the limit is the smallest body that must be refused. Here the request is
        // small and the reply is too large, so the refusal has to reach the caller in place of the
        // reply.
        responder.Reply(std::vector<std::byte>(kMaxWireBytes + 1));
    });
    std::vector<std::byte> reply;
    EXPECT_EQ(client->Call(server->UniqueName(), "/echo", std::vector<std::byte>(kMaxWireBytes + 1), &reply),
              kWireValueTooLarge);
    EXPECT_EQ(client->Call(server->UniqueName(), "/big", Bytes({1}), &reply), kWireValueTooLarge);
    // A refusal must not cost the connection: the same client and server still exchange a small
    // body.
    ASSERT_EQ(client->Call(server->UniqueName(), "/echo", Bytes({7}), &reply), S_OK);
    EXPECT_EQ(reply, Bytes({7}));
}

TEST_F(BusConnectionTest, FailuresComeBackAsTheirCodes) {
    server->Export("/fails", [](std::vector<std::byte>, Responder responder) {
        responder.Fail(kWireBadMessage);
    });
    // The handler returns without using its Responder, which is destroyed unanswered. The caller
    // must get an error from that instead of waiting on.
    server->Export("/drops", [](std::vector<std::byte>, Responder) {});
    std::vector<std::byte> reply;
    EXPECT_EQ(client->Call(server->UniqueName(), "/fails", {}, &reply), kWireBadMessage);
    EXPECT_EQ(client->Call(server->UniqueName(), "/drops", {}, &reply), RPC_E_DISCONNECTED)
        << "a call its handler never answers";
    EXPECT_EQ(client->Call(server->UniqueName(), "/nothing/here", {}, &reply), RPC_E_DISCONNECTED);
    // The path answered from SetUp on; once withdrawn it gives the same code as a path that was
    // never exported.
    server->Withdraw("/echo");
    EXPECT_EQ(client->Call(server->UniqueName(), "/echo", {}, &reply), RPC_E_DISCONNECTED);
}

TEST_F(BusConnectionTest, APeerAlreadyGoneGivesDisconnected) {
    // Copied while the server exists, because the name is still needed after server.reset().
    const std::string gone = server->UniqueName();
    // The call is made once the bus has seen the peer go (until then it may
    // still be routed to the closing peer). A first call answered ensures the
    // client's watch for names leaving is in place.
    std::promise<void> left;
    client->OnNameVanished([&left, gone](const std::string& name) {
        // Other names may leave the bus meanwhile. The filter ignores them, and it matters because
        // a second set_value on the promise would throw.
        if (name == gone) left.set_value();
    });
    std::vector<std::byte> reply;
    ASSERT_EQ(client->Call(gone, "/echo", Bytes({1}), &reply), S_OK);
    server.reset();
    ASSERT_EQ(left.get_future().wait_for(std::chrono::minutes(1)), std::future_status::ready);
    EXPECT_EQ(client->Call(gone, "/echo", Bytes({1}), &reply), RPC_E_DISCONNECTED);
    // A name that this test never saw on the bus must give the same code as one that was there and
    // left.
    EXPECT_EQ(client->Call(":1.99999", "/echo", Bytes({1}), &reply), RPC_E_DISCONNECTED);
    // The callback refers to the local promise, so it is removed before that goes out of scope.
    client->OnNameVanished(nullptr);
}

TEST_F(BusConnectionTest, ACallHeldPastTenDefaultTimeOutsCompletes) {
    // The unit is microseconds. The call is held for at least 100 ms below, ten times this
    // default, so a call that obeyed the default would fail long before its answer.
    client->SetDefaultTimeoutForTest(10'000);  // 10 ms
    std::promise<void> arrived;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The captures are references to locals of the test. The handler signals its arrival, then
    // blocks until the test releases it, and only then echoes the body.
    server->Export("/hold", [&](std::vector<std::byte> request, Responder responder) {
        arrived.set_value();
        released.wait();
        responder.Reply(std::move(request));
    });
    // Call blocks until the answer comes, so it runs on a thread of its own and leaves this one
    // free to time the hold.
    auto call = std::async(std::launch::async, [&] {
        std::vector<std::byte> reply;
        const HRESULT hr = client->Call(server->UniqueName(), "/hold", Bytes({3}), &reply);
        return std::make_pair(hr, reply);
    });
    ASSERT_EQ(arrived.get_future().wait_for(std::chrono::minutes(1)), std::future_status::ready);
    // The clock starts after the handler has reported in, so the whole 100 ms falls within the
    // pending call and start-up time does not count.
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(100)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    release.set_value();
    ASSERT_EQ(call.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    const auto [hr, reply] = call.get();
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(reply, Bytes({3}));
}

TEST_F(BusConnectionTest, NestedCallsBetweenConnectionsNeverWaitForAWorker) {
    // The server's /level0 calls the client's /level1, which calls the
    // server's /level2, and so on: each handler waits in a call of its own
    // while the next one runs on its connection's workers.
    constexpr int kDepth = 8;
    // Even levels live on the server and odd ones on the client, so with a depth of 8 each
    // connection has four handlers. All of them are active at once when /level7 is reached.
    for (int level = 0; level < kDepth; ++level) {
        BusConnection* here = level % 2 == 0 ? server.get() : client.get();
        BusConnection* there = level % 2 == 0 ? client.get() : server.get();
        here->Export("/level" + std::to_string(level),
                     [here, there, level](std::vector<std::byte> request, Responder responder) {
                         // Each level adds its number before passing the body on, so the bytes
                         // record the order in which the handlers were entered.
                         request.push_back(static_cast<std::byte>(level));
                         // The last level, 7, makes no further call. Its reply starts the
                         // unwinding, and the levels above pass it back unchanged.
                         if (level + 1 == kDepth) return responder.Reply(std::move(request));
                         std::vector<std::byte> reply;
                         const HRESULT hr = here->Call(there->UniqueName(),
                                                       "/level" + std::to_string(level + 1),
                                                       std::move(request), &reply);
                         // An error at a deep level travels up through each handler and shows in
                         // the outermost result, rather than as a body that is too short.
                         if (FAILED(hr)) return responder.Fail(hr);
                         responder.Reply(std::move(reply));
                     });
    }
    std::vector<std::byte> reply;
    ASSERT_EQ(client->Call(server->UniqueName(), "/level0", {}, &reply), S_OK);
    EXPECT_EQ(reply, Bytes({0, 1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
}  // namespace pennaro::bus
