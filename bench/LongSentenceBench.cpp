// Translation time of the long-sentence corpus with the bundled data, with
// long-sentence segmentation and without it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/ej/entry/CoreData.h"
#include "engine/ej/entry/LineTranslator.h"
#include "engine/ej/service/TranslationOptions.h"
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

void BM_TranslateLongSentences(benchmark::State& state) {
    LineTranslator translator(Bundled(), DefaultTranslationFor(Bundled().dictionaries));
    translator.Options().segmentLongSentences = std::uint8_t(state.range(0));
    const std::vector<std::u16string> corpus = Corpus();
    for (auto _ : state)
        for (const std::u16string& line : corpus) benchmark::DoNotOptimize(translator.TranslateLine(line));
    state.counters["sentences"] = double(corpus.size());
}
BENCHMARK(BM_TranslateLongSentences)->ArgName("segmented")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
