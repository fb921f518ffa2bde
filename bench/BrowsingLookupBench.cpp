// A StartsWith lookup of a common prefix over the bundled system dictionary
// through a browsing manager: results delivered to a callback in the same
// process, and to one in another process (the lookup run by the engine
// server that activation starts). The second needs a bus of its own:
//   dbus-run-session -- build/bench/browsing_lookup_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#include "engine/common/PreferencesAccessor.h"
#include "engine/ej/browse/DictionaryBrowsingManager.h"
#include "engine/ej/browse/tests/bus/BrowsingBusClient.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/TranslationPreferences.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"

namespace {

using namespace pennaro;

constexpr char16_t kPrefix[] = u"con";

// Counts results and waits for the end marker.
class CountingCallback : public CComObjectRootEx<CComMultiThreadModel>,
                         public IDispatchImpl<CountingCallback, IDictionaryBrowsingLookupResultCallback> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        using S = CountingCallback;
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<S, IDictionaryBrowsingLookupResultCallback>(),
                                                 InterfaceEntryOf<S, IDispatch, IDictionaryBrowsingLookupResultCallback>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT LookupResult(IDispatch* item) override {
        std::lock_guard guard(lock_);
        if (item == nullptr) {
            ended_ = true;
            changed_.notify_all();
        } else {
            ++results_;
        }
        return S_OK;
    }
    long WaitForEnd() {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return ended_; });
        ended_ = false;
        return std::exchange(results_, 0);
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool ended_ = false;
    long results_ = 0;
};

ComPtr<CountingCallback> MakeCallback() {
    CComObject<CountingCallback>* made = nullptr;
    CComObject<CountingCallback>::CreateInstance(&made);
    return ComPtr<CountingCallback>(made);
}

void Lookup(benchmark::State& state, IDispatch* manager) {
    ComPtr<IDictionaryBrowsing_Lookup> lookup;
    if (FAILED(manager->QueryInterface(IID_IDictionaryBrowsing_Lookup, lookup.AsOutVoid()))) {
        state.SkipWithError("no manager");
        return;
    }
    const auto callback = MakeCallback();
    long results = 0;
    for (auto _ : state) {
        if (FAILED(lookup->Lookup(Bstr(kPrefix).Get(), Bstr(u"SourceText").Get(), Bstr(u"StartsWith").Get(),
                                  Bstr(u"AnyPOS").Get(),
                                  static_cast<IDictionaryBrowsingLookupResultCallback*>(callback.Get())))) {
            state.SkipWithError("lookup refused");
            return;
        }
        results += callback->WaitForEnd();
    }
    state.SetItemsProcessed(results);
}

void BM_LookupToACallbackInProcess(benchmark::State& state) {
    SetProgramFolderOverride(PENNARO_EJ_DATA_DIR);
    CComObject<TranslationPreferences>* made = nullptr;
    CComObject<TranslationPreferences>::CreateInstance(&made);
    ComPtr<IDispatch> preferences(static_cast<ITranslationPreferences2*>(made));
    PreferencesAccessor(preferences.Get()).PutDictionaryList({browse::bus::kMainLocation});
    ComPtr<IDispatch> manager;
    browse::DictionaryBrowsingManager::Create(preferences.Get(), &manager);
    Lookup(state, manager.Get());
}
BENCHMARK(BM_LookupToACallbackInProcess)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_LookupToACallbackInAnotherProcess(benchmark::State& state) {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        state.SkipWithError("no session bus (run under dbus-run-session)");
        return;
    }
    const std::string registration = std::string("'") + EJ_ENGINE_SERVER + "' -RegServer";
    if (std::system(registration.c_str()) != 0) {
        state.SkipWithError("the engine server cannot be registered");
        return;
    }
    browse::bus::BrowsingClient client;
    client.Connect({browse::bus::kMainLocation});
    if (FAILED(client.failure)) {
        state.SkipWithError("no engine server");
        return;
    }
    Lookup(state, client.manager.Get());
}
BENCHMARK(BM_LookupToACallbackInAnotherProcess)->UseRealTime()->Unit(benchmark::kMillisecond);

// The suite's writes go to a folder of the run's own.
struct Setup {
    Setup() {
        char folder[] = "/tmp/browsing-bench-XXXXXX";
        if (::mkdtemp(folder) == nullptr) std::abort();
        ::setenv("PENNARO_HOME", folder, 1);
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    }
} setup;

}  // namespace
