// The running object table spans the session: an object one process
// registers is found, listed and compared by name in another, goes with its
// process, passes to a second registration of the same name when the first
// process ends, and a strong registration keeps its server running.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/com/Activation.h"
#include "platform/com/ComPtr.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/com/bus/BusConnection.h"
#include "platform/com/bus/SessionRunningObjects.h"
#include "platform/com/bus/tests/onbus/ProbeProcesses.h"
#include "platform/com/bus/tests/onbus/RoundTrip.h"
#include "platform/com/tests/ProbeServer.h"
#include "platform/sync/Event.h"
#include "platform/sync/Wait.h"
#include "platform/testsupport/ChildProcess.h"
#include "platform/testsupport/TestHome.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::bus {
namespace {

using testing::ChildProcess;
constexpr DWORD kBoundMs = 60000;

// The class moniker of `clsid` followed by the file moniker of `file`.
ComPtr<IMoniker> DocumentName(REFCLSID clsid, const std::u16string& file) {
    ComPtr<IMoniker> byClass, byFile, name;
    EXPECT_EQ(CreateClassMoniker(clsid, &byClass), S_OK);
    EXPECT_EQ(CreateFileMoniker(file.c_str(), &byFile), S_OK);
    EXPECT_EQ(CreateGenericComposite(byClass.Get(), byFile.Get(), &name), S_OK);
    return name;
}

ComPtr<IRunningObjectTable> Table() {
    ComPtr<IRunningObjectTable> table;
    EXPECT_EQ(GetRunningObjectTable(0, &table), S_OK);
    return table;
}

// The process id of the RoundTrip object registered under `name`, or 0.
LONG RunningProcess(IMoniker* name) {
    ComPtr<IUnknown> object;
    ComPtr<IRoundTripCallbacks> callbacks;
    LONG pid = 0;
    if (Table()->GetObject(name, &object) != S_OK ||
        FAILED(object->QueryInterface(IID_IRoundTripCallbacks, callbacks.AsOutVoid())) ||
        FAILED(callbacks->Process(&pid))) {
        return 0;
    }
    return pid;
}

bool Listed(IMoniker* name) {
    ComPtr<IEnumMoniker> monikers;
    EXPECT_EQ(Table()->EnumRunning(&monikers), S_OK);
    ComPtr<IMoniker> one;
    while (monikers->Next(1, &one, nullptr) == S_OK) {
        if (one->IsEqual(name) == S_OK) return true;
        one.Reset();
    }
    return false;
}

// Starts a process that keeps a RoundTrip object registered under the file
// name `file`; answers its registration's result.
std::string StartRegistration(ChildProcess& process) {
    const std::string line = process.ReadLine();
    EXPECT_EQ(line.rfind("running ", 0), 0u) << line;
    return line.size() > 8 ? line.substr(8) : std::string();
}

// Sets its event when the owner of `name` changes as asked, from the moment
// it is made.
class OwnerChange {
public:
    OwnerChange(const std::string& name, bool lost) : event_(CreateEvent(TRUE, FALSE)) {
        BusConnection* connection = BusConnection::ForProcess();
        watch_ = connection->WatchName(name, event_, lost);
        std::string owner;
        connection->NameOwner(name, &owner);  // the watch is in place at the bus
    }
    ~OwnerChange() { CloseHandle(event_); }
    bool Happens() { return WaitForSingleObject(event_, kBoundMs) == WAIT_OBJECT_0; }

private:
    HANDLE event_;
    std::shared_ptr<void> watch_;
};

std::string DisplayNameOf(IMoniker* name) {
    std::u16string text;
    EXPECT_EQ(MonikerDisplayName(name, &text), S_OK);
    std::string narrow;
    EXPECT_TRUE(EncodeUtf8(text, narrow));
    return narrow;
}

class RunningObjects : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK); }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(RunningObjects, AnObjectOfAnotherProcessIsFoundListedAndGoesWithIt) {
    const std::string file = testing::TestHome() + "/Report One.txt";
    ChildProcess registering(ROUND_TRIP_SERVER, {"--running", file});
    ASSERT_EQ(StartRegistration(registering), "00000000");
    const ComPtr<IMoniker> name = DocumentName(PennaroRoundTripLib::CLSID_RoundTrip, Utf16(file));
    EXPECT_EQ(Table()->IsRunning(name.Get()), S_OK);
    const LONG pid = RunningProcess(name.Get());
    EXPECT_NE(pid, 0);
    EXPECT_NE(pid, static_cast<LONG>(getpid()));
    // Names compare as monikers do, ASCII case folded.
    std::string upper = file;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(RunningProcess(DocumentName(PennaroRoundTripLib::CLSID_RoundTrip, Utf16(upper)).Get()), pid);
    // Another document of the class is not running.
    const ComPtr<IMoniker> other = DocumentName(PennaroRoundTripLib::CLSID_RoundTrip, Utf16(file + ".bak"));
    EXPECT_EQ(Table()->IsRunning(other.Get()), S_FALSE);
    ComPtr<IUnknown> none;
    EXPECT_EQ(Table()->GetObject(other.Get(), &none), MK_E_UNAVAILABLE);
    EXPECT_TRUE(Listed(name.Get()));
    EXPECT_FALSE(Listed(other.Get()));

    OwnerChange gone(RunningObjectBusName(Utf16(DisplayNameOf(name.Get()))), true);
    registering.Kill();
    ASSERT_TRUE(gone.Happens());
    EXPECT_EQ(Table()->IsRunning(name.Get()), S_FALSE);
    ComPtr<IUnknown> object;
    EXPECT_EQ(Table()->GetObject(name.Get(), &object), MK_E_UNAVAILABLE);
    EXPECT_FALSE(Listed(name.Get()));
}

TEST_F(RunningObjects, ASecondRegistrationTakesOverWhenTheFirstProcessEnds) {
    const std::string file = testing::TestHome() + "/shared.doc";
    const ComPtr<IMoniker> name = DocumentName(PennaroRoundTripLib::CLSID_RoundTrip, Utf16(file));
    ChildProcess first(ROUND_TRIP_SERVER, {"--running", file});
    ASSERT_EQ(StartRegistration(first), "00000000");
    const LONG firstPid = RunningProcess(name.Get());
    ChildProcess second(ROUND_TRIP_SERVER, {"--running", file});
    ASSERT_EQ(StartRegistration(second), "000401E7");  // MK_S_MONIKERALREADYREGISTERED
    EXPECT_EQ(RunningProcess(name.Get()), firstPid);

    OwnerChange passed(RunningObjectBusName(Utf16(DisplayNameOf(name.Get()))), false);
    EXPECT_EQ(first.Finish(), 0);
    ASSERT_TRUE(passed.Happens());
    const LONG secondPid = RunningProcess(name.Get());
    EXPECT_NE(secondPid, 0);
    EXPECT_NE(secondPid, firstPid);

    // Revoked, the entry goes although its process lives on.
    OwnerChange gone(RunningObjectBusName(Utf16(DisplayNameOf(name.Get()))), true);
    second.WriteLine("revoke");
    ASSERT_EQ(second.ReadLine(), "revoked");
    ASSERT_TRUE(gone.Happens());
    EXPECT_EQ(Table()->IsRunning(name.Get()), S_FALSE);
}

TEST_F(RunningObjects, AnObjectOfThisProcessComesBackAsItself) {
    const std::string file = testing::TestHome() + "/mine.doc";
    const ComPtr<IMoniker> name = DocumentName(PennaroRoundTripLib::CLSID_RoundTrip, Utf16(file));
    ComPtr<IMoniker> byClass;
    ASSERT_EQ(CreateClassMoniker(PennaroRoundTripLib::CLSID_RoundTrip, &byClass), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(Table()->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, byClass.Get(), name.Get(), &cookie), S_OK);
    ComPtr<IUnknown> found;
    ASSERT_EQ(Table()->GetObject(name.Get(), &found), S_OK);
    ComPtr<IUnknown> identity;
    ASSERT_EQ(byClass->QueryInterface(IID_IUnknown, identity.AsOutVoid()), S_OK);
    EXPECT_EQ(found.Get(), identity.Get());
    // Another process finds it through the bus.
    ChildProcess second(ROUND_TRIP_SERVER, {"--running", file});
    EXPECT_EQ(StartRegistration(second), "000401E7");
    EXPECT_EQ(second.Finish(), 0);
    EXPECT_EQ(Table()->Revoke(cookie), S_OK);
}

// The probe server registers its object strongly: it keeps serving after
// its last client went, until the registration is revoked.
TEST_F(RunningObjects, AStrongRegistrationKeepsItsServerRunningUntilRevoked) {
    RegisterProbe();
    const std::u16string file = Utf16(testing::TestHome() + "/kept.doc");
    const ComPtr<IMoniker> name = DocumentName(PennaroProbeLib::CLSID_Probe, file);
    LONG pid = 0;
    {
        ComPtr<IProbe> probe;
        ASSERT_EQ(CoCreateInstance(PennaroProbeLib::CLSID_Probe, nullptr, CLSCTX_LOCAL_SERVER, IID_IProbe, probe.AsOutVoid()), S_OK);
        ASSERT_EQ(probe->Process(&pid), S_OK);
        ASSERT_EQ(probe->RegisterRunning(Bstr(std::u16string_view(file)).Get()), S_OK);
    }
    // Its last client went; the server still serves, its class included.
    ComPtr<IUnknown> found;
    ASSERT_EQ(Table()->GetObject(name.Get(), &found), S_OK);
    ComPtr<IProbe> kept;
    ASSERT_EQ(found->QueryInterface(IID_IProbe, kept.AsOutVoid()), S_OK);
    found.Reset();
    LONG again = 0;
    ASSERT_EQ(kept->Process(&again), S_OK);
    EXPECT_EQ(again, pid);
    {
        ComPtr<IProbe> another;
        ASSERT_EQ(CoCreateInstance(PennaroProbeLib::CLSID_Probe, nullptr, CLSCTX_LOCAL_SERVER, IID_IProbe, another.AsOutVoid()), S_OK);
        ASSERT_EQ(another->Process(&again), S_OK);
        EXPECT_EQ(again, pid) << "the server had quit";
    }
    ASSERT_EQ(kept->RevokeRunning(), S_OK);
    kept.Reset();
    EXPECT_TRUE(ProcessEnds(static_cast<pid_t>(pid))) << "the server outlived its registration";
    EXPECT_EQ(Table()->IsRunning(name.Get()), S_FALSE);
}

}  // namespace
}  // namespace pennaro::bus
