// The probe: a local server built with pennaro_add_local_server, for the
// activation tests. "-RegServer" / "-UnregServer" apply its registrar
// script (with LocalServerLibrary, for activation without a session bus);
// otherwise it serves Probe for multiple use through the scaffolding's run
// loop until its last object goes. PROBE_UNUSED_MS in its environment sets
// how long a server started with "-Embedding" waits for its first client.
// Hosted in a client, the module ends that client with status 3 when its
// static objects are destroyed while its run is still going.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/com/CoClass.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/com/ServerModule.h"
#include "platform/com/TypeLibrary.h"
#include "platform/com/tests/ProbeServer.h"
#include "platform/com/tests/ProbeTicks.h"
#include "platform/sync/Event.h"
#include "platform/sync/Wait.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::testing {
namespace {

constexpr char16_t kScript[] = uR"(
HKCR
{
    ForceRemove PennaroTest.Probe = s 'Probe'
    {
        CLSID = s '%ClsID%'
    }
    NoRemove CLSID
    {
        ForceRemove %ClsID% = s 'Probe'
        {
            ProgID = s 'PennaroTest.Probe'
            LocalServer32 = s '%Module%'
            LocalServerLibrary = s '%ModuleLibrary%'
        }
    }
}
)";

constexpr int kRunOutlivedItsModuleStatus = 3;
constexpr DWORD kExitWaitBoundMs = 60000;

CExeModule module;
std::mutex sinkMutex;
ComPtr<IProbeEndSink> endSink;

// Whether a run of the entry has started and not yet returned.
std::atomic<bool> runGoing{false};

// Destroyed before the module above: a run still going would go on using
// what the process's exit is destroying.
struct RunOutlivesModuleCheck {
    ~RunOutlivesModuleCheck() {
        if (!runGoing) return;
        std::fputs("probe: the host destroys the module while its run is still going\n", stderr);
        std::fflush(stderr);
        _exit(kRunOutlivedItsModuleStatus);
    }
} runOutlivesModuleCheck;

// Set by an exit handler of the host process (see EndAfterExitBegins).
std::atomic<HANDLE> exitBegan{nullptr};

void NoteExitBegan() {
    if (HANDLE event = exitBegan.load()) SetEvent(event);
}

class Probe : public CComObjectRootEx<CComMultiThreadModel>,
              public CComCoClass<Probe, &PennaroProbeLib::CLSID_Probe>,
              public IProbe {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<Probe, IProbe>(), InterfaceMapEnd()};
        return map;
    }
    static HRESULT UpdateRegistry(bool registering) {
        const RegistrarReplacement replacements[] = {{u"ClsID", GuidToText(PennaroProbeLib::CLSID_Probe)}};
        return module.UpdateRegistryFromScript(kScript, registering, replacements);
    }

    HRESULT Process(LONG* id) override {
        *id = static_cast<LONG>(getpid());
        return S_OK;
    }
    HRESULT ServerThread(LONG* id) override {
        *id = static_cast<LONG>(module.m_dwMainThreadID);
        return S_OK;
    }
    HRESULT Home(BSTR* folder) override {
        *folder = nullptr;
        const char* home = std::getenv("PENNARO_HOME");
        std::u16string wide;
        if (home != nullptr && DecodeUtf8(home, wide)) *folder = Bstr(std::u16string_view(wide)).Detach();
        return S_OK;
    }
    HRESULT Ticks(LONG* ticks) override {
        *ticks = static_cast<LONG>(ProbeTicks() & 0x7fffffff);
        return S_OK;
    }
    HRESULT DescriptorsOpenOn(BSTR path, LONG* count) override {
        *count = 0;
        std::string wanted;
        if (path == nullptr || !EncodeUtf8(std::u16string_view(path, SysStringLen(path)), wanted)) return E_INVALIDARG;
        std::error_code error;
        const auto target = std::filesystem::canonical(wanted, error);
        if (error) return E_INVALIDARG;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
            std::error_code ignored;
            if (std::filesystem::read_symlink(entry.path(), ignored) == target) ++*count;
        }
        return S_OK;
    }
    HRESULT TellAtEnd(IProbeEndSink* sink) override {
        std::lock_guard lock(sinkMutex);
        endSink = sink;
        return S_OK;
    }
    HRESULT RegisterRunning(BSTR file) override {
        ComPtr<IMoniker> byClass, byFile, name;
        ComPtr<IRunningObjectTable> table;
        HRESULT hr = GetRunningObjectTable(0, &table);
        if (SUCCEEDED(hr)) hr = CreateClassMoniker(PennaroProbeLib::CLSID_Probe, &byClass);
        if (SUCCEEDED(hr)) hr = CreateFileMoniker(file, &byFile);
        if (SUCCEEDED(hr)) hr = CreateGenericComposite(byClass.Get(), byFile.Get(), &name);
        if (FAILED(hr)) return hr;
        std::lock_guard lock(runningMutex_);
        if (runningCookie_ != 0) return E_UNEXPECTED;
        return table->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, static_cast<IProbe*>(this), name.Get(), &runningCookie_);
    }
    HRESULT RevokeRunning() override {
        DWORD cookie = 0;
        {
            std::lock_guard lock(runningMutex_);
            std::swap(cookie, runningCookie_);
        }
        ComPtr<IRunningObjectTable> table;
        GetRunningObjectTable(0, &table);
        return cookie == 0 ? E_UNEXPECTED : table->Revoke(cookie);
    }

    HRESULT EndAfterExitBegins() override {
        HANDLE expected = nullptr;
        HANDLE event = CreateEvent(TRUE, FALSE);
        if (!exitBegan.compare_exchange_strong(expected, event)) {
            CloseHandle(event);
            return E_UNEXPECTED;
        }
        std::atexit(&NoteExitBegan);
        return S_OK;
    }

private:
    std::mutex runningMutex_;
    DWORD runningCookie_ = 0;
};

const ObjectMapEntry kObjectMap[] = {ObjectEntry<Probe>()};

int ServerMain(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    runGoing = true;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    module.Init(kObjectMap, &LIBID_PennaroProbeLib);
    int status = 0;
    if (command == "-RegServer" || command == "-UnregServer") {
        status = SUCCEEDED(command == "-RegServer" ? module.RegisterServer() : module.UnregisterServer()) ? 0 : 1;
    } else {
        // The type library, registered as at every start.
        ComPtr<ITypeLib> library;
        std::u16string self;
        DecodeUtf8(argv[0], self);
        if (FAILED(TypeLibraryOf(TypeLibrary_PennaroProbeLib(), &library)) ||
            FAILED(RegisterTypeLib(library.Get(), self.c_str(), nullptr))) {
            status = 2;
        } else {
            LocalServerRun run;
            run.embedding = command == "-Embedding";
            if (const char* unused = std::getenv("PROBE_UNUSED_MS")) run.unusedLimitMs = std::strtoull(unused, nullptr, 10);
            status = module.Run(run);
        }
    }
    if (HANDLE event = exitBegan.load()) WaitForSingleObject(event, kExitWaitBoundMs);
    module.Term();
    ComPtr<IProbeEndSink> sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = std::move(endSink);
    }
    if (sink) sink->Ended();
    sink.Reset();
    CoUninitialize();
    runGoing = false;
    return status;
}

}  // namespace
}  // namespace pennaro::testing

PENNARO_LOCAL_SERVER_ENTRY(pennaro::testing::ServerMain)
