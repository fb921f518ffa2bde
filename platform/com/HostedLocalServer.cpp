#include "platform/com/detail/HostedLocalServer.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/com/Activation.h"
#include "platform/com/LocalServerEntry.h"
#include "platform/com/detail/ClassObjectTable.h"
#include "platform/com/detail/InprocServerLibrary.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/Thread.h"
#include "platform/sync/Wait.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro {
namespace detail {

namespace {

// How long the process's exit waits for its hosted servers to end.
constexpr DWORD kExitBoundMs = 10000;

// One run of a module's entry on the server's main thread (`thread`,
// signalled once it has ended). The process's exit waits on `finished`
// rather than on the handle: by then the exiting thread's own state of the
// platform layer is gone, and waits on handles need it.
struct HostedRun {
    std::atomic<bool> ended{false};
    HANDLE thread = nullptr;
    DWORD threadId = 0;
    std::thread::id runner;  // set by the thread itself as it starts
    std::mutex finishedMutex;
    std::condition_variable finishedChanged;
    bool finished = false;  // the entry has returned and its waiters were told
    ~HostedRun() {
        if (thread) CloseHandle(thread);
    }
};

std::mutex hostedMutex;
// The latest run of each module, by its path.
std::map<std::u16string, std::shared_ptr<HostedRun>>& Runs() {
    static auto* runs = new std::map<std::u16string, std::shared_ptr<HostedRun>>;
    return *runs;
}

// The process that hosts the runs: a child forked from it has none of their
// threads to wait for.
pid_t hostingProcess = 0;

void EndHostedServersAtExit() {
    if (getpid() == hostingProcess) EndHostedLocalServers(kExitBoundMs);
}

// A module's static objects were made as it was loaded, before its first
// run registers this, so the exit reaches the handler before it destroys
// them. Each module registers once (under hostedMutex): a module loaded
// after another's run started has statics the first registration would
// not be ahead of.
void EndRunsAtExit(const std::u16string& library) {
    static auto* registered = new std::set<std::u16string>;
    if (!registered->insert(library).second) return;
    if (hostingProcess == 0) hostingProcess = getpid();
    std::atexit(&EndHostedServersAtExit);
}

// Starts the entry on a thread of its own: the server's main thread, whose
// loop ends with the server's quit and takes nothing of the caller's with it.
// Null when no thread can be made.
std::shared_ptr<HostedRun> StartRun(LocalServerEntry entry, const std::u16string& library) {
    auto run = std::make_shared<HostedRun>();
    std::string path;
    if (!EncodeUtf8(library, path)) path.clear();
    EndRunsAtExit(library);
    run->thread = CreateThread(
        [entry, run, path]() mutable -> DWORD {
            {
                std::lock_guard lock(run->finishedMutex);
                run->runner = std::this_thread::get_id();
            }
            char embedding[] = "-Embedding";
            char* argv[] = {path.data(), embedding, nullptr};
            entry(2, argv);
            run->ended = true;
            NotifyClassObjectWaiters();
            std::lock_guard lock(run->finishedMutex);
            run->finished = true;
            run->finishedChanged.notify_all();
            return 0;
        },
        0, 0, &run->threadId);
    if (!run->thread) return nullptr;
    return run;
}

}  // namespace

HRESULT HostLocalServer(REFCLSID clsid, const std::u16string& library) {
    if (library.empty() || (library.front() != u'/' && library.front() != u'\\')) return CO_E_DLLNOTFOUND;
    void* address = nullptr;
    const HRESULT hr = FindLibraryEntry(library, kLocalServerEntryName, &address);
    if (FAILED(hr)) return hr;
    const auto entry = reinterpret_cast<LocalServerEntry>(address);
    // A run that ends after it served (its quit) makes room for a fresh one;
    // a run that ends without serving fails the activation.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::shared_ptr<HostedRun> run;
        {
            std::lock_guard lock(hostedMutex);
            auto& latest = Runs()[library];
            if (!latest || latest->ended) {
                // A run that ended is waited for: its thread may still be
                // leaving the entry.
                if (latest) WaitForSingleObject(latest->thread, INFINITE);
                latest = StartRun(entry, library);
                if (!latest) return CO_E_SERVER_EXEC_FAILURE;
            }
            run = latest;
        }
        if (AwaitClassObject(clsid, CLSCTX_LOCAL_SERVER, [&run] { return run->ended.load(); })) return S_OK;
    }
    return CO_E_SERVER_EXEC_FAILURE;
}

}  // namespace detail

bool EndHostedLocalServers(DWORD boundMs) {
    std::vector<std::shared_ptr<detail::HostedRun>> runs;
    {
        std::lock_guard lock(detail::hostedMutex);
        for (const auto& [library, run] : detail::Runs()) {
            std::lock_guard runLock(run->finishedMutex);
            // A server that ends the process from its own thread is not waited for.
            if (run->runner != std::this_thread::get_id()) runs.push_back(run);
        }
    }
    for (const auto& run : runs) {
        if (!run->ended) PostThreadMessage(run->threadId, WM_QUIT, 0, 0);
    }
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    bool allEnded = true;
    for (const auto& run : runs) {
        std::unique_lock lock(run->finishedMutex);
        if (!run->finishedChanged.wait_until(lock, due, [&run] { return run->finished; })) allEnded = false;
    }
    return allEnded;
}

}  // namespace pennaro
