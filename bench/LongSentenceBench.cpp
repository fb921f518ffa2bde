// Translation time of the long-sentence corpus with the bundled data, with
// long-sentence segmentation and without it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "ChainOverText.h"
#include "engine/ej/entry/CoreData.h"
#include "platform/text/TextConversions.h"

namespace {

using namespace pennaro;

const CoreData& Bundled() {
    static const CoreData data = CoreData::Load(CoreDataPaths::InDataFolder(PENNARO_EJ_DATA_DIR));
    return data;
}

std::vector<std::u16string> Corpus() {
    std::ifstream file(PENNARO_LONG_SENTENCES);
    std::vector<std::u16string> lines;
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(ConvertCp932ToWideString(line.c_str()));
    return lines;
}

// Each line through the engine's chain, as the command line hands a line.
void BM_TranslateLongSentences(benchmark::State& state) {
    const std::vector<std::u16string> corpus = Corpus();
    for (auto _ : state) {
        for (const std::u16string& line : corpus) {
            bench::ChainOverText chain(Bundled(), line);
            chain.CoreOptions().segmentLongSentences = std::uint8_t(state.range(0));
            chain.RunWithOptions();
        }
    }
    state.counters["sentences"] = double(corpus.size());
}
BENCHMARK(BM_TranslateLongSentences)->ArgName("segmented")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
