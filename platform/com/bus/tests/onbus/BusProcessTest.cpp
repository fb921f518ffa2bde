// Calls to a server in another process: a peer that dies during a call, a
// peer already gone, a thread-bound caller that keeps serving its own
// objects while it waits, and a server whose filter asks for a retry.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>

#include "platform/com/Activation.h"
#include "platform/com/ApartmentCalls.h"
#include "platform/com/Core.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/bus/BusConnection.h"
#include "platform/com/detail/ApartmentState.h"
#include "platform/sync/Thread.h"
#include "platform/testsupport/ChildProcess.h"

namespace pennaro::bus {
namespace {

using pennaro::testing::ChildProcess;

struct Server {
    // The first line the server prints is its unique bus name. Reading it also waits until the
    // server has connected; an empty name means that it did not start properly. The process member
    // must stay declared before the name, since members are initialised in that order and the name
    // is read from the process.
    Server() : process(BUS_TEST_SERVER, {}), name(process.ReadLine()) {}
    ChildProcess process;
    std::string name;
};

class BusProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(BusConnection::Open(&client), S_OK) << "no session bus"; }
    std::unique_ptr<BusConnection> client;
};

TEST_F(BusProcessTest, AServerKilledDuringACallGivesServerDiedThenDisconnected) {
    Server server;
    ASSERT_FALSE(server.name.empty());
    std::vector<std::byte> reply;
    // An answered call shows that the server was reachable, so the later errors come from the kill
    // and not from a failed start.
    ASSERT_EQ(client->Call(server.name, "/echo", {std::byte{1}}, &reply), S_OK);
    auto call = std::async(std::launch::async, [&] {
        std::vector<std::byte> ignored;
        return client->Call(server.name, "/hold", {}, &ignored);
    });
    // The handler of /hold prints this line once the request is in its hands. Killing the server
    // before that could hit a call not yet delivered, which is a different case.
    ASSERT_EQ(server.process.ReadLine(), "arrived");
    server.process.Kill();
    // A generous bound, only so that a fault fails instead of hanging.
    ASSERT_EQ(call.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    // The call under way reports that the server died, while a new call to the same name finds
    // nobody there and reports a disconnection.
    EXPECT_EQ(call.get(), RPC_E_SERVER_DIED);
    EXPECT_EQ(client->Call(server.name, "/echo", {}, &reply), RPC_E_DISCONNECTED);
}

TEST_F(BusProcessTest, AServerKilledBeforeTheFirstCallGivesDisconnected) {
    Server server;
    ASSERT_FALSE(server.name.empty());
    server.process.Kill();
    server.process.Finish();
    std::vector<std::byte> reply;
    EXPECT_EQ(client->Call(server.name, "/echo", {}, &reply), RPC_E_DISCONNECTED);
}

class Counter : public SimpleComObject<IUnknown> {};

TEST_F(BusProcessTest, AThreadBoundCallerKeepsServingItsOwnCallsWhileItWaits) {
    Server server;
    ASSERT_FALSE(server.name.empty());
    std::promise<std::shared_ptr<detail::Apartment>> home;
    auto caller = std::async(std::launch::async, [&] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // Published before the blocking call, since this thread can hand out nothing once it waits
        // in it.
        home.set_value(detail::CurrentApartmentObject());
        std::vector<std::byte> reply;
        const HRESULT hr = client->Call(server.name, "/hold", {std::byte{9}}, &reply);
        CoUninitialize();
        return hr;
    });
    const std::shared_ptr<detail::Apartment> apartment = home.get_future().get();
    ASSERT_EQ(server.process.ReadLine(), "arrived");
    // The bound thread waits for the server; a call to its apartment runs.
    DWORD ranOn = 0;
    // The call into the apartment is made from a third thread, so that the test can put a bound on
    // it. If the waiting thread did not serve its apartment, this would not finish.
    auto local = std::async(std::launch::async, [&] {
        return detail::CallInApartment(apartment, [&] {
            ranOn = GetCurrentThreadId();
            return S_OK;
        });
    });
    ASSERT_EQ(local.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    EXPECT_EQ(local.get(), S_OK);
    // Shows that the function ran on the bound thread itself and not on the thread that asked for
    // it.
    EXPECT_EQ(ranOn, apartment->Thread());
    // The server is released only after the local call has completed, which proves that it ran
    // while the outer call was still pending.
    server.process.WriteLine("release");
    ASSERT_EQ(caller.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    EXPECT_EQ(caller.get(), S_OK);
}

class RetryingFilter : public SimpleComObject<IMessageFilter> {
public:
    DWORD HandleInComingCall(DWORD, HTASK, DWORD, INTERFACEINFO*) override { return SERVERCALL_ISHANDLED; }
    // Notes the verdict and the deciding thread before asking for another attempt. A return of -1
    // would cancel the call instead.
    DWORD RetryRejectedCall(HTASK, DWORD, DWORD rejectType) override {
        verdicts.push_back(rejectType);
        thread = GetCurrentThreadId();
        return 0;  // at once
    }
    DWORD MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }
    std::vector<DWORD> verdicts;
    DWORD thread = 0;
};

TEST_F(BusProcessTest, ARetryLaterVerdictIsRetriedByTheCallersFilter) {
    Server server;
    ASSERT_FALSE(server.name.empty());
    // The test keeps its own reference to the filter until the end, because it reads the notes
    // after the client thread has unregistered it.
    auto* filter = new RetryingFilter;
    const auto [hr, reply, thread] = std::async(std::launch::async, [&] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // A message filter belongs to the apartment of the thread that registers it, so this has
        // to happen on the calling thread, after CoInitializeEx and before the call.
        CoRegisterMessageFilter(filter, nullptr);
        std::vector<std::byte> answer;
        const HRESULT result = client->Call(server.name, "/busy", {std::byte{4}}, &answer);
        CoRegisterMessageFilter(nullptr, nullptr);
        CoUninitialize();
        return std::make_tuple(result, answer, GetCurrentThreadId());
    }).get();
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(reply, std::vector<std::byte>{std::byte{4}});
    // Exactly one verdict is expected: /busy turns away the first call it gets and echoes the
    // second, which is the retry.
    EXPECT_EQ(filter->verdicts, std::vector<DWORD>{SERVERCALL_RETRYLATER});
    EXPECT_EQ(filter->thread, thread) << "the client's own filter decided";
    filter->Release();
}

TEST(BusServerProcess, ExitsWhenItsBusConnectionDrops) {
    // A daemon of the test's own, which the test can take away.
    ChildProcess daemon("/usr/bin/dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    const std::string address = daemon.ReadLine();
    ASSERT_FALSE(address.empty()) << "no second daemon";
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    const std::string previous = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
    // A child takes its environment when it starts. The address is therefore changed just around
    // the server's start, and put back so that later connections of this process use the usual
    // bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    ChildProcess server(BUS_TEST_SERVER, {});
    setenv("DBUS_SESSION_BUS_ADDRESS", previous.c_str(), 1);
    const std::string name = server.ReadLine();
    ASSERT_FALSE(name.empty());
    // With --nofork the daemon is the child process itself, so the kill reaches it. The name read
    // above shows that the server was connected by then.
    daemon.Kill();
    // The server's input stays open: only the lost connection ends it.
    EXPECT_EQ(server.ReadLine(), "") << "the server said more, or did not end";
    // Status 3 comes from the server's disconnect handler; leaving its input loop would give 0,
    // and failing to connect 2.
    EXPECT_EQ(server.Finish(), 3);
}

}  // namespace
}  // namespace pennaro::bus
