// Activation that starts a local server: the program LocalServer32 names is
// started once for clients racing to it, inherits the client's
// PENNARO_HOME, and every way a start can fail gives its code.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

#include "platform/com/Activation.h"
#include "platform/com/ComPtr.h"
#include "platform/com/bus/ServerStart.h"
#include "platform/com/bus/tests/onbus/ProbeProcesses.h"
#include "platform/com/bus/tests/onbus/RoundTrip.h"
#include "platform/registry/Registrar.h"
#include "platform/sync/TickCount.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::bus {
namespace {

constexpr auto kBound = std::chrono::minutes(1);

// Registers `program` as the local server of RoundTrip, through a registrar
// script as a server's own registration does; an empty one removes the class.
void RegisterProgram(const std::string& program) {
    static constexpr std::u16string_view script =
        u"HKCR\n{\n NoRemove CLSID\n {\n  ForceRemove {3E1F6A70-5B2C-4D8E-9F01-2A3B4C5D6E73} = s 'RoundTrip'\n"
        u"  {\n   LocalServer32 = s '%Module%'\n  }\n }\n}\n";
    Registrar registrar;
    registrar.AddReplacement(u"Module", Utf16(program));
    if (program.empty()) {
        ASSERT_EQ(registrar.UnregisterScript(script), ERROR_SUCCESS) << registrar.ErrorText();
    } else {
        ASSERT_EQ(registrar.RegisterScript(script), ERROR_SUCCESS) << registrar.ErrorText();
    }
}

HRESULT Create(ComPtr<IRoundTripCallbacks>& object) {
    return CoCreateInstance(PennaroRoundTripLib::CLSID_RoundTrip, nullptr, CLSCTX_LOCAL_SERVER, IID_IRoundTripCallbacks,
                            object.AsOutVoid());
}

class ServerStart : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK); }
    void TearDown() override {
        SetServerStartedHookForTest(nullptr);
        SetClassObjectFoundHookForTest(nullptr);
        CoUninitialize();
    }
};

TEST_F(ServerStart, TwoClientsReleasedTogetherStartOneServerThatSeesTheirHome) {
    RegisterProgram(ROUND_TRIP_SERVER);
    std::atomic<int> starts{0};
    SetServerStartedHookForTest([&starts](pid_t) { ++starts; });
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
    // Both keep their object until both have one: the server ends with its
    // last object.
    std::atomic<int> holding{0};
    std::promise<void> bothHold;
    std::shared_future<void> bothHolding = bothHold.get_future().share();
    auto client = [&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        released.wait();
        ComPtr<IRoundTripCallbacks> object;
        LONG pid = 0;
        Bstr home;
        HRESULT hr = Create(object);
        if (SUCCEEDED(hr)) hr = object->Process(&pid);
        if (SUCCEEDED(hr)) hr = object->Home(&home);
        if (++holding == 2) bothHold.set_value();
        bothHolding.wait_for(kBound);
        object.Reset();
        CoUninitialize();
        return std::make_tuple(hr, pid, std::u16string(home.View()));
    };
    auto first = std::async(std::launch::async, client);
    auto second = std::async(std::launch::async, client);
    go.set_value();
    ASSERT_EQ(first.wait_for(kBound), std::future_status::ready);
    ASSERT_EQ(second.wait_for(kBound), std::future_status::ready);
    const auto [firstResult, firstPid, firstHome] = first.get();
    const auto [secondResult, secondPid, secondHome] = second.get();
    ASSERT_EQ(firstResult, S_OK);
    ASSERT_EQ(secondResult, S_OK);
    EXPECT_NE(firstPid, static_cast<LONG>(getpid()));
    EXPECT_EQ(firstPid, secondPid);
    EXPECT_EQ(starts.load(), 1) << "the second client started a server of its own";
    EXPECT_EQ(firstHome, Utf16(std::getenv("PENNARO_HOME")));
    EXPECT_EQ(secondHome, firstHome);
}

// The server started exits once its last object goes; a later client
// starts a fresh one.
TEST_F(ServerStart, AClientAfterTheLastOneWentGetsAFreshProcess) {
    RegisterProgram(ROUND_TRIP_SERVER);
    LONG first = 0;
    LONG second = 0;
    {
        ComPtr<IRoundTripCallbacks> object;
        ASSERT_EQ(Create(object), S_OK);
        ASSERT_EQ(object->Process(&first), S_OK);
    }
    // The release reaches the server before it decides to quit; a client
    // quicker than that decision is served by the old process still, so the
    // fresh start is looked at once the old process has gone.
    ASSERT_TRUE(ProcessEnds(first)) << "the server kept running after its last object went";
    ComPtr<IRoundTripCallbacks> object;
    ASSERT_EQ(Create(object), S_OK);
    ASSERT_EQ(object->Process(&second), S_OK);
    EXPECT_NE(first, second);
}

// A client finds the class object of a server whose last object is going;
// the server suspends before the client asks it: the creation starts over
// and gets its object from a fresh process.
TEST_F(ServerStart, ACreationThatMeetsAQuittingServerGetsAnObjectFromAFreshOne) {
    RegisterProgram(ROUND_TRIP_SERVER);
    ComPtr<IRoundTripCallbacks> last;
    ASSERT_EQ(Create(last), S_OK);
    LONG old = 0;
    ASSERT_EQ(last->Process(&old), S_OK);
    std::promise<void> found;
    std::promise<void> proceed;
    std::shared_future<void> proceeding = proceed.get_future().share();
    std::atomic<int> finds{0};
    SetClassObjectFoundHookForTest([&] {
        if (++finds == 1) {
            found.set_value();
            proceeding.wait();
        }
    });
    auto creation = std::async(std::launch::async, [] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ComPtr<IRoundTripCallbacks> object;
        LONG pid = 0;
        HRESULT hr = Create(object);
        if (SUCCEEDED(hr)) hr = object->Process(&pid);
        object.Reset();
        CoUninitialize();
        return std::make_pair(hr, pid);
    });
    ASSERT_EQ(found.get_future().wait_for(kBound), std::future_status::ready);
    // The old server's last object goes: it suspends before the release is
    // answered.
    last.Reset();
    proceed.set_value();
    ASSERT_EQ(creation.wait_for(kBound), std::future_status::ready);
    const auto [hr, pid] = creation.get();
    EXPECT_EQ(hr, S_OK);
    EXPECT_NE(pid, 0);
    EXPECT_NE(pid, old) << "the object came from the quitting server";
    EXPECT_EQ(finds.load(), 2) << "the creation did not start over";
}

TEST_F(ServerStart, EachWayAStartFailsGivesItsCode) {
    const std::string home = std::getenv("PENNARO_HOME");
    // A path with a space and a non-ASCII letter, to the test server.
    const std::string odd = home + "/a folder/s\xc3\xa9rver";
    std::filesystem::create_directories(home + "/a folder");
    std::filesystem::create_symlink(ROUND_TRIP_SERVER, odd);
    const struct {
        const char* name;
        std::string program;  // empty: the class is not registered
        HRESULT expected;
    } cases[] = {
        {"no such program", home + "/no such program", CO_E_CREATEPROCESS_FAILURE},
        {"a program that exits at once", "/bin/true", CO_E_SERVER_EXEC_FAILURE},
        {"a class not registered", "", REGDB_E_CLASSNOTREG},
        // Last: the server it starts keeps serving the class.
        {"a path with a space and a non-ASCII letter", odd, S_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterProgram(c.program);
        ComPtr<IRoundTripCallbacks> object;
        EXPECT_EQ(Create(object), c.expected);
        EXPECT_EQ(static_cast<bool>(object), c.expected == S_OK);
    }
}

TEST_F(ServerStart, AServerThatNeverRegistersFailsOnceTheClockPassesTheLimitAndNotBefore) {
    RegisterProgram(ROUND_TRIP_SERVER);
    ManualTickClock clock(1000);
    ScopedTickClock useIt(clock);
    setenv("ROUND_TRIP_START", "never", 1);  // inherited by the server started
    std::promise<pid_t> started;
    SetServerStartedHookForTest([&started](pid_t pid) { started.set_value(pid); });
    auto activation = std::async(std::launch::async, [] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ComPtr<IRoundTripCallbacks> object;
        const HRESULT hr = Create(object);
        CoUninitialize();
        return hr;
    });
    auto pid = started.get_future();
    ASSERT_EQ(pid.wait_for(kBound), std::future_status::ready);
    const pid_t server = pid.get();
    unsetenv("ROUND_TRIP_START");
    clock.Advance(kServerStartLimitMs - 1);
    EXPECT_NE(activation.wait_for(std::chrono::seconds(0)), std::future_status::ready)
        << "the start gave up before the limit";
    clock.Advance(1);
    ASSERT_EQ(activation.wait_for(kBound), std::future_status::ready);
    EXPECT_EQ(activation.get(), CO_E_SERVER_EXEC_FAILURE);
    ::kill(server, SIGKILL);
}

}  // namespace
}  // namespace pennaro::bus
