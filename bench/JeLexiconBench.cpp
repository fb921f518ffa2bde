// The J-to-E dictionary index built from the full EDICT: the time to open it
// (the engine restarts the library with every server start), lookups per
// second by the analysed words' base forms, and word translation per
// sentence of the bench text.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/je/vendor/analysis/JapaneseWords.h"
#include "engine/je/vendor/analysis/SentenceSplitter.h"
#include "engine/je/vendor/lexicon/LexiconIndex.h"
#include "engine/je/vendor/lexicon/WordTranslation.h"

namespace {

using namespace pennaro::je;

const std::string kIndexPath = PENNARO_JE_INDEX;

// The bench text's sentences, normalised, in code page 932.
const std::vector<std::string>& Sentences() {
    static const std::vector<std::string> sentences = [] {
        std::ifstream in(PENNARO_JE_BENCH_TEXT);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(NormalisedText(Cp932OfUtf8(line)));
        return out;
    }();
    return sentences;
}

const std::vector<std::vector<JapaneseWord>>& AnalysedSentences() {
    static const std::vector<std::vector<JapaneseWord>> analysed = [] {
        JapaneseAnalyzer analyzer;
        std::vector<std::vector<JapaneseWord>> out;
        for (const auto& s : Sentences()) out.push_back(analyzer.Words(s));
        return out;
    }();
    return analysed;
}

void BM_IndexOpen(benchmark::State& state) {
    for (auto _ : state) {
        auto index = LexiconIndex::Open(kIndexPath);
        benchmark::DoNotOptimize(index.get());
    }
}
BENCHMARK(BM_IndexOpen)->Unit(benchmark::kMicrosecond);

void BM_Lookup(benchmark::State& state) {
    auto index = LexiconIndex::Open(kIndexPath);
    std::vector<std::string> keys;
    for (const auto& words : AnalysedSentences())
        for (const auto& w : words)
            if (!w.label.empty()) keys.push_back(w.baseForm.empty() || w.baseForm == "*" ? w.text : Cp932OfUtf8(w.baseForm));
    std::size_t found = 0;
    for (auto _ : state) {
        for (const auto& key : keys) found += index->Find(key).size();
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
    state.counters["lookups"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_Lookup)->Unit(benchmark::kMillisecond);

void BM_WordTransfer(benchmark::State& state) {
    auto index = LexiconIndex::Open(kIndexPath);
    JeDictionaries dictionaries;
    dictionaries.SetSystem(index.get(), "jesystem");
    const auto& analysed = AnalysedSentences();
    for (auto _ : state)
        for (const auto& words : analysed) benchmark::DoNotOptimize(TransferWords(words, dictionaries, {}));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * analysed.size()));
}
BENCHMARK(BM_WordTransfer)->Unit(benchmark::kMillisecond);

}  // namespace
