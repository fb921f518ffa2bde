// The translation benchmark, one named case per kind of input, each through
// the command line's filter with the bundled data.
//   hostile: lines built to stall the translator (thousands of quotes,
//   brackets and semicolons, a line of a megabyte, a token of 70,000
//   characters, a NUL, quotes one token short of the parser's maximum), each
//   followed by an ordinary sentence. Reports the time of one pass and the
//   process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <sstream>
#include <string>

#include "apps/translate/TranslateFilter.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/entry/LineTranslator.h"
#include "engine/ej/service/TranslationOptions.h"

namespace {

using namespace pennaro;

const CoreData& Bundled() {
    static const CoreData data = CoreData::Load(CoreDataPaths::InDataFolder(PENNARO_EJ_DATA_DIR));
    return data;
}

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

std::string HostileInput() {
    const std::string lines[] = {
        Repeat("' ", 5000),
        Repeat("( ", 5000),
        Repeat("[", 2000) + Repeat("]", 2000),
        Repeat("; ", 10000),
        Repeat(", ", 10000),
        Repeat("' ( [ ; ", 1 << 17),
        "The " + Repeat("a", 70000) + " sat.",
        std::string("The cat\0sat on the mat.", 23),
        Repeat("' ", kMaxParserTokens - 1) + ".",
    };
    std::string input;
    for (const std::string& line : lines) input += line + "\nThe cat sat on the mat.\n";
    return input;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_TranslateHostile(benchmark::State& state) {
    LineTranslator translator(Bundled(), DefaultTranslationFor(Bundled().dictionaries));
    const std::string input = HostileInput();
    const double before = PeakMegabytes();
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out, err;
        RunTranslateFilter(in, out, err, translator, false);
        benchmark::DoNotOptimize(out.str());
    }
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["peak_MB_before"] = before;
}
BENCHMARK(BM_TranslateHostile)->Name("translate/hostile")->Unit(benchmark::kMillisecond);

}  // namespace
