// A local server's registration names its program and its module; without
// a session bus, activating it loads the module into the client, where it
// runs on a thread of its own over the client's one platform layer.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/com/Activation.h"
#include "platform/com/ClassesRoot.h"
#include "platform/com/ComPtr.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/tests/ProbeServer.h"
#include "platform/registry/Registrar.h"
#include "platform/sync/Event.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/Thread.h"
#include "platform/sync/TickCount.h"
#include "platform/sync/Wait.h"
#include "platform/testsupport/ChildProcess.h"
#include "platform/testsupport/TestHome.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::testing {
namespace {

constexpr DWORD kBoundMs = 60000;

std::u16string Utf16(const std::string& text) {
    std::u16string wide;
    DecodeUtf8(text, wide);
    return wide;
}

std::u16string Canonical(const char* path) { return Utf16(std::filesystem::canonical(path).string()); }

std::u16string ClassKey() { return u"CLSID\\" + GuidToText(PennaroProbeLib::CLSID_Probe); }

int RunProbeProgram(const std::string& command) {
    ChildProcess program(PROBE_SERVER, {command});
    return program.Finish();
}

// Sets its event when the server's run has ended.
class EndSink final : public SimpleComObject<IProbeEndSink> {
public:
    EndSink() : ended(CreateEvent(TRUE, FALSE)) {}
    HRESULT Ended() override {
        SetEvent(ended);
        return S_OK;
    }
    HANDLE ended;

private:
    ~EndSink() override { CloseHandle(ended); }
};

TEST(LocalServerRegistration, NamesTheProgramAndItsModule) {
    ASSERT_EQ(RunProbeProgram("-RegServer"), 0);
    EXPECT_EQ(ReadClassesRootText(ClassKey() + u"\\LocalServer32"), Canonical(PROBE_SERVER));
    EXPECT_EQ(ReadClassesRootText(ClassKey() + u"\\LocalServerLibrary"), Canonical(PROBE_SERVER_MODULE));
    EXPECT_EQ(ReadClassesRootText(u"PennaroTest.Probe\\CLSID"), GuidToText(PennaroProbeLib::CLSID_Probe));
    ASSERT_EQ(RunProbeProgram("-UnregServer"), 0);
    EXPECT_FALSE(ReadClassesRootText(ClassKey() + u"\\LocalServerLibrary"));
    EXPECT_FALSE(ReadClassesRootText(u"PennaroTest.Probe\\CLSID"));
}

// The scenario of the test below, in a child process with no bus at all;
// an empty answer when everything held, else what did not.
std::string HostedScenario(const std::string& emptyRuntime) {
    setenv("XDG_RUNTIME_DIR", emptyRuntime.c_str(), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return "cannot join";
    EnsureMessageQueue();  // a quit sent to the wrong thread would land here
    ManualTickClock clock(4242000);
    ScopedTickClock useClock(clock);

    CLSID clsid{};
    if (CLSIDFromProgID(u"PennaroTest.Probe", &clsid) != S_OK) return "no ProgID";
    ComPtr<IProbe> probe;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IProbe, probe.AsOutVoid());
    if (hr != S_OK) return "activation failed: " + std::to_string(hr);
    LONG pid = 0, thread = 0, ticks = 0;
    probe->Process(&pid);
    probe->ServerThread(&thread);
    if (pid != getpid()) return "the server is another process";
    if (thread == 0 || static_cast<DWORD>(thread) == GetCurrentThreadId()) return "the server runs on the client's thread";
    probe->Ticks(&ticks);
    if (ticks != 4242000) return "the hosted module reads a clock of its own: " + std::to_string(ticks);
    clock.Advance(5);
    probe->Ticks(&ticks);
    if (ticks != 4242005) return "the hosted module does not follow the client's clock";
    const std::u16string typeLibrary = u"TypeLib\\" + GuidToText(LIBID_PennaroProbeLib) + u"\\1.0\\409\\win64";
    if (ReadClassesRootText(typeLibrary) != Canonical(PROBE_SERVER_MODULE)) {
        return "the type library is not registered at the hosted start";
    }

    // A second activation reaches the same hosted server.
    ComPtr<IProbe> second;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IProbe, second.AsOutVoid());
    LONG secondThread = 0;
    if (hr != S_OK || FAILED(second->ServerThread(&secondThread)) || secondThread != thread) {
        return "a second activation did not reuse the hosted server";
    }

    // The last object's release ends the server's thread, not the client's loop.
    auto* sink = new EndSink;
    probe->TellAtEnd(sink);
    probe.Reset();
    second.Reset();
    const DWORD waited = WaitForSingleObject(sink->ended, kBoundMs);
    sink->Release();
    if (waited != WAIT_OBJECT_0) return "the hosted server did not end with its last object";
    MSG msg;
    while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return "the hosted server's quit reached the client's thread";
    }

    // After its end a new activation hosts it afresh.
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IProbe, probe.AsOutVoid());
    if (hr != S_OK || FAILED(probe->Process(&pid)) || pid != getpid()) return "no fresh hosted server";
    sink = new EndSink;
    probe->TellAtEnd(sink);
    probe.Reset();
    const bool endedAgain = WaitForSingleObject(sink->ended, kBoundMs) == WAIT_OBJECT_0;
    sink->Release();
    if (!endedAgain) return "the fresh hosted server did not end";

    // A class registered with its program only has nothing to load.
    static constexpr std::u16string_view script =
        u"HKCR\n{\n NoRemove CLSID\n {\n  ForceRemove {6B2E9C10-4A7D-4E3F-8C21-5D6E7F809AFF} = s 'Program only'\n"
        u"  {\n   LocalServer32 = s '%Module%'\n  }\n }\n}\n";
    Registrar registrar;
    registrar.AddReplacement(u"Module", Utf16(PROBE_SERVER));
    if (registrar.RegisterScript(script) != ERROR_SUCCESS) return "cannot register the program-only class";
    const CLSID programOnly = *GuidFromText(std::u16string_view(u"{6B2E9C10-4A7D-4E3F-8C21-5D6E7F809AFF}"));
    hr = CoCreateInstance(programOnly, nullptr, CLSCTX_LOCAL_SERVER, IID_IProbe, probe.AsOutVoid());
    if (hr != REGDB_E_CLASSNOTREG) return "a class without its library gave " + std::to_string(hr);
    CoUninitialize();
    return "";
}

TEST(LocalServerFallback, WithoutABusTheServersModuleServesInProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(RunProbeProgram("-RegServer"), 0);
    const std::string emptyRuntime = MakeTestFolder("runtime");
    EXPECT_EXIT(
        {
            const std::string failure = HostedScenario(emptyRuntime);
            if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
            std::fflush(stderr);
            _exit(failure.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// How the client leaves its hosted probe before it exits.
enum class Leaving {
    // Released its last object: the server's loop ends, and its run waits
    // until the exit has begun, so the exit meets it still ending.
    ReleasedJustBeforeExit,
    // Still holds an object: the server serves when the exit begins.
    HoldingAnObject,
    // Ended its servers itself: EndHostedLocalServers, with an object held.
    EndedItsServers,
    // Hosted a second module (a copy of the probe's, loaded after the first
    // one's server started), and released its object just before the exit.
    SecondModuleReleasedJustBeforeExit,
};

// Points the probe's class at a copy of its module, a module of its own.
std::string UseModuleCopy() {
    const std::string copy = MakeTestFolder("second-module") + "/libprobe_copy.so";
    std::error_code error;
    std::filesystem::copy_file(PROBE_SERVER_MODULE, copy, error);
    if (error) return "";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, (ClassKey() + u"\\LocalServerLibrary").c_str(), 0, KEY_ALL_ACCESS, &key) !=
        ERROR_SUCCESS) {
        return "";
    }
    const std::u16string wide = Utf16(copy);
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                   static_cast<DWORD>((wide.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return copy;
}

// What the client still holds as it exits (reachable, so not a leak).
IProbe* heldAtExit = nullptr;

// A client with no bus that hosts the probe and then leaves as told. An
// empty answer when everything held, else what did not; the exit itself is
// judged by the caller (the probe ends it with status 3 when the exit
// destroys the module while its run is still going).
std::string LeavingScenario(const std::string& emptyRuntime, Leaving leaving) {
    setenv("XDG_RUNTIME_DIR", emptyRuntime.c_str(), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return "cannot join";
    CLSID clsid{};
    if (CLSIDFromProgID(u"PennaroTest.Probe", &clsid) != S_OK) return "no ProgID";
    ComPtr<IProbe> probe;
    if (CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IProbe, probe.AsOutVoid()) != S_OK) {
        return "activation failed";
    }
    switch (leaving) {
        case Leaving::SecondModuleReleasedJustBeforeExit:
            probe.Reset();
            if (UseModuleCopy().empty()) return "cannot copy the module";
            if (CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IProbe, probe.AsOutVoid()) != S_OK) {
                return "activation of the copy failed";
            }
            if (probe->EndAfterExitBegins() != S_OK) return "cannot hold the copy's end";
            probe.Reset();
            break;
        case Leaving::ReleasedJustBeforeExit:
            if (probe->EndAfterExitBegins() != S_OK) return "cannot hold the run's end";
            probe.Reset();
            break;
        case Leaving::HoldingAnObject:
            heldAtExit = probe.Detach();
            break;
        case Leaving::EndedItsServers: {
            auto* sink = new EndSink;
            probe->TellAtEnd(sink);
            const bool ended = EndHostedLocalServers(kBoundMs);
            // The run has returned: it told the sink on its way out.
            const bool told = WaitForSingleObject(sink->ended, 0) == WAIT_OBJECT_0;
            sink->Release();
            heldAtExit = probe.Detach();  // its server is gone; nothing to release it to
            if (!ended) return "the hosted server did not end";
            if (!told) return "EndHostedLocalServers answered before the run ended";
            // Nothing is left to end.
            if (!EndHostedLocalServers(0)) return "an ended server is waited for again";
            break;
        }
    }
    CoUninitialize();
    return "";
}

TEST(LocalServerFallback, TheExitOfTheClientWaitsForItsHostedServersToEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(RunProbeProgram("-RegServer"), 0);
    const std::string emptyRuntime = MakeTestFolder("runtime");
    for (const Leaving leaving : {Leaving::ReleasedJustBeforeExit, Leaving::HoldingAnObject, Leaving::EndedItsServers,
                                  Leaving::SecondModuleReleasedJustBeforeExit}) {
        SCOPED_TRACE(static_cast<int>(leaving));
        // A normal exit, which destroys the static objects of the program
        // and of every module it loaded.
        EXPECT_EXIT(
            {
                const std::string failure = LeavingScenario(emptyRuntime, leaving);
                if (!failure.empty()) {
                    std::fprintf(stderr, "%s\n", failure.c_str());
                    std::fflush(stderr);
                    _exit(1);
                }
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
}  // namespace pennaro::testing
