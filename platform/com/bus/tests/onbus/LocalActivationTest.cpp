// Activation of a local server that runs already: its class object is found
// by the class's name on the bus. One process serves every client of a
// multiple-use class; a single-use class serves one creation; a second
// server of a class exits; a suspended or revoked registration hands out no
// object.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>

#include "platform/com/Activation.h"
#include "platform/com/bus/ClassNames.h"
#include "platform/com/bus/RemoteObjects.h"
#include "platform/com/bus/tests/onbus/RoundTrip.h"
#include "platform/testsupport/ChildProcess.h"

namespace pennaro::bus {
namespace {

using pennaro::testing::ChildProcess;

constexpr auto kBound = std::chrono::minutes(1);

// A server of RoundTrip for local activation; `pid` is 0 when it did not
// register.
struct ClassServer {
    explicit ClassServer(const char* mode = "--class") : process(ROUND_TRIP_SERVER, {mode}) {
        const std::string line = process.ReadLine();
        if (line.rfind("registered ", 0) == 0) pid = std::atol(line.c_str() + 11);
    }
    ChildProcess process;
    long pid = 0;
};

// Creates a RoundTrip object by local activation; the process serving it.
HRESULT CreateAndAskProcess(LONG* pid, IRoundTripCallbacks** kept = nullptr) {
    *pid = 0;
    ComPtr<IRoundTripCallbacks> object;
    HRESULT hr = CoCreateInstance(PennaroRoundTripLib::CLSID_RoundTrip, nullptr, CLSCTX_LOCAL_SERVER, IID_IRoundTripCallbacks,
                                  object.AsOutVoid());
    if (SUCCEEDED(hr)) hr = object->Process(pid);
    if (kept) *kept = object.Detach();
    return hr;
}

class LocalActivation : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK); }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(LocalActivation, TwoClientsReleasedTogetherReachOneServerProcess) {
    ClassServer server;
    ASSERT_NE(server.pid, 0) << "the server did not register";
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
    auto client = [&released] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        released.wait();
        LONG pid = 0;
        const HRESULT hr = CreateAndAskProcess(&pid);
        CoUninitialize();
        return std::make_pair(hr, pid);
    };
    auto first = std::async(std::launch::async, client);
    auto second = std::async(std::launch::async, client);
    go.set_value();
    ASSERT_EQ(first.wait_for(kBound), std::future_status::ready);
    ASSERT_EQ(second.wait_for(kBound), std::future_status::ready);
    const auto [firstResult, firstPid] = first.get();
    const auto [secondResult, secondPid] = second.get();
    EXPECT_EQ(firstResult, S_OK);
    EXPECT_EQ(secondResult, S_OK);
    EXPECT_EQ(firstPid, server.pid);
    EXPECT_EQ(secondPid, server.pid);
}

TEST_F(LocalActivation, ASecondServerOfAClassExitsWithAFailureAndTheFirstKeepsServing) {
    ClassServer first;
    ASSERT_NE(first.pid, 0);
    ClassServer second;
    EXPECT_EQ(second.pid, 0);
    EXPECT_EQ(second.process.Finish(), 4) << "the second server did not say the class is taken";
    LONG pid = 0;
    EXPECT_EQ(CreateAndAskProcess(&pid), S_OK);
    EXPECT_EQ(pid, first.pid);
}

TEST_F(LocalActivation, ASingleUseServerServesOneCreation) {
    ClassServer server("--single-use");
    ASSERT_NE(server.pid, 0);
    ComPtr<IRoundTripCallbacks> made;
    LONG pid = 0;
    ASSERT_EQ(CreateAndAskProcess(&pid, &made), S_OK);
    EXPECT_EQ(pid, server.pid);
    // The name went with the first creation: nothing else serves the class
    // (no program is registered to start), while the object made still works.
    EXPECT_EQ(CreateAndAskProcess(&pid), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(made->Process(&pid), S_OK);
    EXPECT_EQ(pid, server.pid);
}

TEST_F(LocalActivation, AClassObjectHeldAcrossASuspensionHandsOutNoObject) {
    ClassServer server;
    ASSERT_NE(server.pid, 0);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(PennaroRoundTripLib::CLSID_RoundTrip, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                               factory.AsOutVoid()),
              S_OK);
    ComPtr<IRoundTripCallbacks> before;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IRoundTripCallbacks, before.AsOutVoid()), S_OK);
    server.process.WriteLine("suspend");
    ASSERT_EQ(server.process.ReadLine(), "suspended");
    ComPtr<IRoundTripCallbacks> during;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IRoundTripCallbacks, during.AsOutVoid()), CO_E_SERVER_STOPPING);
    EXPECT_FALSE(during);
    LONG pid = 0;
    EXPECT_EQ(CreateAndAskProcess(&pid), REGDB_E_CLASSNOTREG) << "a suspended class was found by its name";
    server.process.WriteLine("resume");
    ASSERT_EQ(server.process.ReadLine(), "resumed");
    EXPECT_EQ(CreateAndAskProcess(&pid), S_OK);
    EXPECT_EQ(pid, server.pid);
    server.process.WriteLine("revoke");
    ASSERT_EQ(server.process.ReadLine(), "revoked");
    EXPECT_EQ(CreateAndAskProcess(&pid), REGDB_E_CLASSNOTREG);
    // An object made before keeps working through the server's own name.
    EXPECT_EQ(before->Process(&pid), S_OK);
    EXPECT_EQ(pid, server.pid);
}

TEST_F(LocalActivation, AnotherInstallationsServerIsNotFound) {
    const std::string ours = ClassBusName(PennaroRoundTripLib::CLSID_RoundTrip);
    const char* home = std::getenv("PENNARO_HOME");
    ASSERT_NE(home, nullptr);
    const std::string saved = home;
    // The child inherits the environment as it is when it starts.
    setenv("PENNARO_HOME", (saved + "/elsewhere").c_str(), 1);
    const std::string theirs = ClassBusName(PennaroRoundTripLib::CLSID_RoundTrip);
    ClassServer other;
    setenv("PENNARO_HOME", saved.c_str(), 1);
    ASSERT_NE(other.pid, 0);
    EXPECT_NE(ours, theirs);
    LONG pid = 0;
    EXPECT_EQ(CreateAndAskProcess(&pid), REGDB_E_CLASSNOTREG);
    // Its own installation's server of the class registers beside it.
    ClassServer mine;
    EXPECT_NE(mine.pid, 0);
}

}  // namespace
}  // namespace pennaro::bus
