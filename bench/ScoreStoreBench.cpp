// Time of building the k-best store (k = 20) over the parses of the
// translator tests' sentences with the bundled grammar and dictionary. Each
// sentence is translated with ranked parses; only the store is timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "ChainOverText.h"
#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/entry/CoreData.h"

namespace {

using namespace pennaro;

const char16_t* const kSentences[] = {
    u"I read a book.",
    u"I read the book.",
    u"book I read.",
    u"John read the book.",
    u"There is a dog in the park.",
    u"There is a book on the desk.",
    u"I saw the bank.",
};

const CoreData& Bundled() {
    static const CoreData data = CoreData::Load(CoreDataPaths::InDataFolder(PENNARO_EJ_DATA_DIR));
    return data;
}

void BM_BuildScoreStore(benchmark::State& state) {
    double seconds = 0;
    std::int64_t ids = 0;
    const auto hook = [&](SentenceAnalysis& analysis) {
        const auto start = std::chrono::steady_clock::now();
        analysis.parse.BuildScoreStore();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ids += analysis.nextId;
    };
    for (auto _ : state) {
        seconds = 0;
        for (const char16_t* sentence : kSentences) {
            bench::ChainOverText chain(Bundled(), sentence);
            chain.CoreOptions().analysisMode = 20;
            chain.SetRankedHook(hook);
            chain.RunWithOptions();
        }
        state.SetIterationTime(seconds);
    }
    state.counters["graph ids per sentence"] =
        benchmark::Counter(double(ids) / double(state.iterations() * std::size(kSentences)));
}
BENCHMARK(BM_BuildScoreStore)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
