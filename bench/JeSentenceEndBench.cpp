// The J-to-E sentence-end detector over Japanese prose: characters per
// second through both scanners.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/je/sentences/tests/DetectorRun.h"

namespace {

using namespace pennaro;

std::u16string Prose(std::size_t characters) {
    const std::u16string piece = u"私は学生です。「彼は先生です。」 猫が魚を食べました！\n本当ですか？\n\n■次の章\n";
    std::u16string text;
    while (text.size() < characters) text += piece;
    return text;
}

template <typename Detector>
void BM_Detector(benchmark::State& state) {
    const std::u16string text = Prose(1 << 20);
    for (auto _ : state) {
        je::testing::DetectorRun run;
        benchmark::DoNotOptimize(run.Run<Detector>(text, 4096, 1 << 30).size());
    }
    state.counters["characters/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(text.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Detector<je::EOSDetector>)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Detector<je::EOSDetectorNoEndAtNewlines>)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
