// The cost of the J-to-E analysis over mecab: sentences per second through
// the whole analysis (sentences, words, chunks, predicates) and through a
// whole translation (words, transfer, clause tree, English) next to mecab's
// own parse of the same text, and the time to load mecab's model.
#include <benchmark/benchmark.h>
#include <mecab.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/je/vendor/analysis/Bunsetsu.h"
#include "engine/je/vendor/analysis/SentenceSplitter.h"
#include "engine/je/vendor/generate/EnglishGenerator.h"
#include "engine/je/vendor/lexicon/JeDictionaries.h"
#include "engine/je/vendor/lexicon/LexiconIndex.h"
#include "engine/je/vendor/lexicon/WordTranslation.h"
#include "engine/je/vendor/rules/ClauseRules.h"
#include "engine/je/vendor/structure/ClauseBuilder.h"
#include "platform/text/CodePage.h"

namespace {

using namespace pennaro;
using namespace pennaro::je;

// The bench text (UTF-8, one sentence a line), in code page 932.
const std::string& BenchText() {
    static const std::string text = [] {
        std::ifstream in(PENNARO_JE_BENCH_TEXT, std::ios::binary);
        const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto wide = DecodeCodePage(utf8, kCodePageUtf8);
        return wide ? EncodeCodePage(*wide, kCodePageShiftJis).value_or("") : std::string();
    }();
    return text;
}

std::vector<std::string> Utf8Lines() {
    std::ifstream in(PENNARO_JE_BENCH_TEXT);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

MeCab::Model* LoadModel() {
    const std::string folder = MecabDictionaryFolder();
    const char* argv[] = {"mecab", "-r", "/dev/null", "-d", folder.c_str()};
    return MeCab::createModel(5, const_cast<char**>(argv));
}

void BM_MecabModelLoad(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<MeCab::Model> model(LoadModel());
        benchmark::DoNotOptimize(model.get());
    }
}
BENCHMARK(BM_MecabModelLoad)->Unit(benchmark::kMillisecond);

void BM_MecabParse(benchmark::State& state) {
    const std::vector<std::string> lines = Utf8Lines();
    std::unique_ptr<MeCab::Model> model(LoadModel());
    std::unique_ptr<MeCab::Tagger> tagger(model->createTagger());
    std::unique_ptr<MeCab::Lattice> lattice(model->createLattice());
    std::size_t sentences = 0;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            lattice->set_sentence(line.c_str());
            tagger->parse(lattice.get());
            std::size_t nodes = 0;
            for (const MeCab::Node* node = lattice->bos_node(); node; node = node->next) ++nodes;
            benchmark::DoNotOptimize(nodes);
        }
        sentences += lines.size();
    }
    state.counters["sentences/s"] = benchmark::Counter(static_cast<double>(sentences), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MecabParse)->Unit(benchmark::kMillisecond);

void BM_Analysis(benchmark::State& state) {
    const std::string& text = BenchText();
    JapaneseAnalyzer analyzer;
    std::size_t sentences = 0;
    for (auto _ : state) {
        for (std::size_t at = 0;;) {
            const SourceSentence sentence = NextSentence(text, at);
            if (sentence.normalised.empty()) break;
            const std::vector<JapaneseWord> words = analyzer.Words(sentence.normalised);
            benchmark::DoNotOptimize(ChunkWords(words, &analyzer));
            ++sentences;
            at = sentence.end;
        }
    }
    state.counters["sentences/s"] = benchmark::Counter(static_cast<double>(sentences), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Analysis)->Unit(benchmark::kMillisecond);

void BM_Translation(benchmark::State& state) {
    const std::string& text = BenchText();
    JapaneseAnalyzer analyzer;
    const auto index = LexiconIndex::Open(PENNARO_JE_INDEX);
    JeDictionaries dictionaries;
    dictionaries.SetSystem(index.get(), "jesystem");
    const ClauseRules rules = LoadClauseRules(PENNARO_JE_RULES);
    const EnglishForms forms(index.get());
    std::size_t sentences = 0;
    for (auto _ : state) {
        for (std::size_t at = 0;;) {
            const SourceSentence sentence = NextSentence(text, at);
            if (sentence.normalised.empty()) break;
            const std::vector<JapaneseWord> words = analyzer.Words(sentence.normalised);
            const SentenceTransfer transfer = TransferWords(words, dictionaries, {});
            const Clause tree = BuildClauseTree(words, ChunkWords(words, &analyzer), transfer, rules);
            benchmark::DoNotOptimize(GenerateEnglish(tree, rules, forms, {}));
            ++sentences;
            at = sentence.end;
        }
    }
    state.counters["sentences/s"] = benchmark::Counter(static_cast<double>(sentences), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Translation)->Unit(benchmark::kMillisecond);

}  // namespace
