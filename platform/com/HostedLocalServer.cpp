#include "platform/com/detail/HostedLocalServer.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/com/Activation.h"
#include "platform/com/LocalServerEntry.h"
#include "platform/com/detail/ClassObjectTable.h"
#include "platform/com/detail/InprocServerLibrary.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::detail {

namespace {

// One run of a module's entry.
struct HostedRun {
    std::atomic<bool> ended{false};
};

std::mutex hostedMutex;
// The latest run of each module, by its path.
std::map<std::u16string, std::shared_ptr<HostedRun>>& Runs() {
    static auto* runs = new std::map<std::u16string, std::shared_ptr<HostedRun>>;
    return *runs;
}

// Starts the entry on a thread of its own: the server's main thread, whose
// loop ends with the server's quit and takes nothing of the caller's with it.
std::shared_ptr<HostedRun> StartRun(LocalServerEntry entry, const std::u16string& library) {
    auto run = std::make_shared<HostedRun>();
    std::string path;
    if (!EncodeUtf8(library, path)) path.clear();
    std::thread([entry, run, path]() mutable {
        char embedding[] = "-Embedding";
        char* argv[] = {path.data(), embedding, nullptr};
        entry(2, argv);
        run->ended = true;
        NotifyClassObjectWaiters();
    }).detach();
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
            if (!latest || latest->ended) latest = StartRun(entry, library);
            run = latest;
        }
        if (AwaitClassObject(clsid, CLSCTX_LOCAL_SERVER, [&run] { return run->ended.load(); })) return S_OK;
    }
    return CO_E_SERVER_EXEC_FAILURE;
}

}  // namespace pennaro::detail
