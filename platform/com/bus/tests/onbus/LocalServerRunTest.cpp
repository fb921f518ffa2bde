// Local servers built with the scaffolding's run loop (the probe server) and
// how their class objects meet clients on the bus: a start hands the server
// no descriptor of its client, a second server of a class exits with a
// failure, a server nobody comes to ends by itself, and a suspended
// registration claims its name only on resume.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/com/Activation.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ServerModule.h"
#include "platform/com/bus/BusConnection.h"
#include "platform/com/bus/ClassNames.h"
#include "platform/com/bus/ClassPublishing.h"
#include "platform/com/bus/ServerStart.h"
#include "platform/com/bus/tests/onbus/ProbeProcesses.h"
#include "platform/com/bus/tests/onbus/RoundTrip.h"
#include "platform/com/tests/ProbeServer.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::bus {
namespace {

using testing::ChildProcess;

HRESULT CreateProbe(ComPtr<IProbe>& probe) {
    return CoCreateInstance(PennaroProbeLib::CLSID_Probe, nullptr, CLSCTX_LOCAL_SERVER, IID_IProbe, probe.AsOutVoid());
}

class LocalServerRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK); }
    void TearDown() override {
        SetServerStartedHookForTest(nullptr);
        unsetenv("PROBE_UNUSED_MS");
        CoUninitialize();
    }
};

TEST_F(LocalServerRun, AStartedServerInheritsNoDescriptorOfItsClient) {
    RegisterProbe();
    // Open across exec and locked, as a registry hive or a named mutex is.
    const std::string held = testing::TestHome() + "/held";
    const int fd = ::open(held.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    ComPtr<IProbe> probe;
    ASSERT_EQ(CreateProbe(probe), S_OK);
    LONG pid = 0;
    ASSERT_EQ(probe->Process(&pid), S_OK);
    EXPECT_NE(pid, static_cast<LONG>(getpid()));
    LONG count = -1;
    ASSERT_EQ(probe->DescriptorsOpenOn(Bstr(std::u16string_view(Utf16(held))).Get(), &count), S_OK);
    EXPECT_EQ(count, 0) << "the server holds the client's descriptor";
    ASSERT_EQ(probe->DescriptorsOpenOn(Bstr(std::u16string_view(u"/dev/null")).Get(), &count), S_OK);
    EXPECT_GE(count, 1) << "the server's standard input is not /dev/null";
    probe.Reset();
    EXPECT_TRUE(ProcessEnds(pid)) << "the server outlived its last object";
    ::close(fd);
}

TEST_F(LocalServerRun, ASecondServerOfTheClassExitsWithAFailureAndTheFirstKeepsServing) {
    RegisterProbe();
    ComPtr<IProbe> probe;
    ASSERT_EQ(CreateProbe(probe), S_OK);
    LONG first = 0;
    ASSERT_EQ(probe->Process(&first), S_OK);
    ChildProcess second(PROBE_SERVER, {"-Embedding"});
    EXPECT_EQ(second.Finish(), kServerNotRegisteredStatus);
    LONG again = 0;
    EXPECT_EQ(probe->Process(&again), S_OK);
    EXPECT_EQ(again, first);
    ComPtr<IProbe> another;
    ASSERT_EQ(CreateProbe(another), S_OK);
    ASSERT_EQ(another->Process(&again), S_OK);
    EXPECT_EQ(again, first);
}

// Its client started it and was killed before it connected: the server
// waits its unused period (set short here), revokes its class object and
// ends. A later client starts a fresh one.
TEST_F(LocalServerRun, AServerWhoseClientDiedBeforeConnectingEndsByItself) {
    RegisterProbe();
    setenv("PROBE_UNUSED_MS", "200", 1);  // inherited by the client and its server
    ChildProcess client(ROUND_TRIP_SERVER, {"--start", "{6B2E9C10-4A7D-4E3F-8C21-5D6E7F809A13}", PROBE_SERVER});
    const std::string started = client.ReadLine();
    ASSERT_EQ(started.rfind("started ", 0), 0u) << started;
    const pid_t server = static_cast<pid_t>(std::stol(started.substr(8)));
    ASSERT_EQ(client.ReadLine(), "00000000");  // the server registered
    client.Kill();
    EXPECT_TRUE(ProcessEnds(server)) << "an unused server kept running";
    std::string owner;
    EXPECT_EQ(BusConnection::ForProcess()->NameOwner(ClassBusName(PennaroProbeLib::CLSID_Probe), &owner), S_FALSE);
    ComPtr<IProbe> probe;
    ASSERT_EQ(CreateProbe(probe), S_OK);
    LONG pid = 0;
    ASSERT_EQ(probe->Process(&pid), S_OK);
    EXPECT_NE(pid, static_cast<LONG>(server));
}

TEST_F(LocalServerRun, ASuspendedRegistrationClaimsItsNameOnResume) {
    ChildProcess server(ROUND_TRIP_SERVER, {"--suspended"});
    const std::string registered = server.ReadLine();
    ASSERT_EQ(registered.rfind("registered ", 0), 0u) << registered;
    const LONG serverPid = std::stol(registered.substr(11));
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(ConnectToRunningClass(PennaroRoundTripLib::CLSID_RoundTrip, IID_IClassFactory, factory.AsOutVoid()), S_FALSE)
        << "a suspended class object was found";
    server.WriteLine("resume");
    ASSERT_EQ(server.ReadLine(), "resumed");
    ComPtr<IRoundTripCallbacks> object;
    ASSERT_EQ(CoCreateInstance(PennaroRoundTripLib::CLSID_RoundTrip, nullptr, CLSCTX_LOCAL_SERVER, IID_IRoundTripCallbacks,
                               object.AsOutVoid()),
              S_OK);
    LONG pid = 0;
    ASSERT_EQ(object->Process(&pid), S_OK);
    EXPECT_EQ(pid, serverPid);
    server.WriteLine("suspend");
    ASSERT_EQ(server.ReadLine(), "suspended");
    EXPECT_EQ(ConnectToRunningClass(PennaroRoundTripLib::CLSID_RoundTrip, IID_IClassFactory, factory.AsOutVoid()), S_FALSE);
    object.Reset();
    EXPECT_EQ(server.Finish(), 0);
}

}  // namespace
}  // namespace pennaro::bus
