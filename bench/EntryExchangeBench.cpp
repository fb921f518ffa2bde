// Export and import of 10,000 user entries as the exchange text, through a
// browsing manager in process: the export of the lookup results of a user
// dictionary, and the import of that text into an empty one.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/common/PreferencesAccessor.h"
#include "engine/common/UserDataFolder.h"
#include "engine/ej/browse/DictionaryBrowsingManager.h"
#include "engine/ej/browse/LookupResultCollector.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/TranslationPreferences.h"
#include "engine/ej/service/UserDataLocations.h"
#include "engine/ej/userdict/UDFile_EX_50.h"
#include "platform/com/Activation.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/SafeArray.h"
#include "platform/files/SuitePaths.h"

namespace {

using namespace pennaro;

constexpr int kEntries = 10000;

struct Exchange {
    Exchange() {
        char folder[] = "/tmp/exchange-bench-XXXXXX";
        if (::mkdtemp(folder) == nullptr) std::abort();
        ::setenv("PENNARO_HOME", folder, 1);
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        SetProgramFolderOverride(PENNARO_EJ_DATA_DIR);
        users = GetUserDataFolder(kUserDictionaryFolder);
        EnsureFolder(users);
        {
            UDFile_EX_50 store(users + "/source.MQUEJ", true);
            store.BeginChangeBatch();
            for (int i = 0; i < kEntries; ++i) {
                char word[32];
                std::snprintf(word, sizeof word, "benchword%05d", i);
                UDEntryInOSS_EX entry;
                entry.SetGrossPOS(3);
                entry.SetSourceForm(0, std::u16string(word, word + std::char_traits<char>::length(word)));
                entry.SetTranslation(u"語");
                store.AddEntry(entry);
            }
            store.EndChangeBatch();
            store.Flush();
        }
        CComObject<TranslationPreferences>* made = nullptr;
        CComObject<TranslationPreferences>::CreateInstance(&made);
        preferences = ComPtr<IDispatch>(static_cast<ITranslationPreferences2*>(made));
        PreferencesAccessor(preferences.Get()).PutDictionaryList({u"file:///source.MQUEJ"});
        browse::DictionaryBrowsingManager::Create(preferences.Get(), &manager);
        const auto collector = browse::LookupResultCollector::Make();
        ComPtr<IDictionaryBrowsing_Lookup> lookup;
        manager->QueryInterface(IID_IDictionaryBrowsing_Lookup, lookup.AsOutVoid());
        lookup->Lookup(Bstr(u"").Get(), Bstr(u"SourceText").Get(), Bstr(u"AllEntries").Get(), Bstr(u"AnyPOS").Get(),
                       collector->AsCallback());
        results = collector->WaitForEnd();
        manager->QueryInterface(IID_IDictionaryBrowsing_ExportImport, exchange.AsOutVoid());
    }
    std::string users;
    ComPtr<IDispatch> preferences, manager;
    ComPtr<IDictionaryBrowsing_ExportImport> exchange;
    std::vector<ComPtr<IDispatch>> results;
};

Exchange& TheExchange() {
    static Exchange* exchange = new Exchange;
    return *exchange;
}

Bstr ExportAll(Exchange& e) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(e.results.size()));
    for (LONG i = 0; i < static_cast<LONG>(e.results.size()); ++i) SafeArrayPutElement(array, &i, e.results[i].Get());
    VARIANT list;
    list.vt = VT_ARRAY | VT_DISPATCH;
    list.parray = array;
    Bstr text;
    e.exchange->Export(list, nullptr, &text);
    SafeArrayDestroy(array);
    return text;
}

void BM_ExportTenThousandEntries(benchmark::State& state) {
    Exchange& e = TheExchange();
    for (auto _ : state) {
        const Bstr text = ExportAll(e);
        if (text.Length() == 0) state.SkipWithError("nothing exported");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(e.results.size()));
}
BENCHMARK(BM_ExportTenThousandEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportTenThousandEntries(benchmark::State& state) {
    Exchange& e = TheExchange();
    const Bstr text = ExportAll(e);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::u16string name = u"target" + std::u16string(1, static_cast<char16_t>(u'a' + round % 26)) +
                                    std::u16string(1, static_cast<char16_t>(u'a' + round / 26 % 26));
        ++round;
        UDFile_EX_50(e.users + "/" + std::string(name.begin(), name.end()) + ".MQUEJ", true).Flush();
        PreferencesAccessor(e.preferences.Get()).PutDictionaryList({u"file:///" + name + u".MQUEJ"});
        state.ResumeTiming();
        if (FAILED(e.exchange->Import(Bstr(u"file:///" + name + u".MQUEJ").Get(), text.Get(), nullptr, nullptr)))
            state.SkipWithError("import failed");
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ImportTenThousandEntries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
