// The translation benchmark, one named case per kind of input, each through
// the command line's engine path with the bundled data.
//   hostile: lines built to stall the translator (thousands of quotes,
//   brackets and semicolons, a line of a megabyte, a token of 70,000
//   characters, a NUL, quotes one token short of the parser's maximum), each
//   followed by an ordinary sentence. Reports the time of one pass and the
//   process's peak memory.
//   wordnet: 2,000 usage examples of the installed WordNet (the quoted
//   examples of its glosses, verbs first), single thread: sentences per
//   second and peak memory; wordnet_startup: loading the bundled data and
//   making the engine's chain over it.
//   engine: 5 MB of generated lines (everyday sentences, refused and
//   hostile lines among them) through the command line and its jobs: MB
//   per second and peak memory.
//   chain: everyday sentences (EverydayText.txt) through the engine's basic
//   chain, sentence ends found by the English sentence-end finder:
//   sentences per second.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChainOverText.h"
#include "apps/translate/EngineCommandLine.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/pipeline/BasicTranslator.h"
#include "engine/ej/pipeline/SentenceOutcomeObserver.h"
#include "engine/ej/service/TranslationOptions.h"
#include "platform/text/TextConversions.h"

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

// The command line over its input, with the bundled data.
std::string RunCommandLine(const std::string& input) {
    TranslateArguments arguments;
    arguments.dataFolder = PENNARO_EJ_DATA_DIR;
    std::istringstream in(input);
    std::ostringstream out, err;
    RunEngineCommandLine(arguments, in, out, err);
    return out.str();
}

// The command line's jobs run on worker threads, so these two measure real
// time: the calling thread's CPU time would only count its waiting.
void BM_TranslateHostile(benchmark::State& state) {
    const std::string input = HostileInput();
    const double before = PeakMegabytes();
    for (auto _ : state) benchmark::DoNotOptimize(RunCommandLine(input));
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["peak_MB_before"] = before;
}
BENCHMARK(BM_TranslateHostile)->Name("translate/hostile")->UseRealTime()->Unit(benchmark::kMillisecond);

// The quoted usage examples of WordNet's glosses ("| gloss; \"example\""),
// in file order, verbs first.
std::vector<std::string> WordNetExamples(std::size_t count) {
    std::vector<std::string> examples;
    for (const char* part : {"data.verb", "data.noun", "data.adj", "data.adv"}) {
        std::ifstream file(std::string(PENNARO_WORDNET_DIR) + "/" + part);
        for (std::string line; examples.size() < count && std::getline(file, line);) {
            if (line.empty() || line[0] == ' ') continue;  // the licence header
            const std::size_t gloss = line.find(" | ");
            if (gloss == std::string::npos) continue;
            for (std::size_t open = line.find('"', gloss); open != std::string::npos && examples.size() < count;) {
                const std::size_t close = line.find('"', open + 1);
                if (close == std::string::npos) break;
                if (close > open + 1) examples.push_back(line.substr(open + 1, close - open - 1));
                open = line.find('"', close + 1);
            }
        }
    }
    return examples;
}

void BM_TranslateWordNet(benchmark::State& state) {
    const std::vector<std::string> examples = WordNetExamples(2000);
    if (examples.size() < 2000) {
        state.SkipWithError("fewer than 2,000 WordNet examples (is wordnet-base installed?)");
        return;
    }
    std::string input;
    for (const std::string& example : examples) input += example + "\n";
    for (auto _ : state) benchmark::DoNotOptimize(RunCommandLine(input));
    state.counters["sentences/s"] =
        benchmark::Counter(double(examples.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_TranslateWordNet)->Name("translate/wordnet")->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StartUp(benchmark::State& state) {
    for (auto _ : state) {
        const CoreData data = CoreData::Load(CoreDataPaths::InDataFolder(PENNARO_EJ_DATA_DIR));
        bench::ChainOverText chain(data, u"");
        benchmark::DoNotOptimize(&chain);
    }
}
BENCHMARK(BM_StartUp)->Name("translate/wordnet_startup")->Unit(benchmark::kMillisecond);

// 5 MB of lines: everyday sentences, every so often a line the engine
// refuses and a hostile line, through the command line's jobs.
void BM_TranslateEngine(benchmark::State& state) {
    std::ifstream file(PENNARO_EVERYDAY_TEXT);
    std::vector<std::string> everyday;
    for (std::string line; std::getline(file, line);)
        if (!line.empty()) everyday.push_back(line);
    if (everyday.empty()) {
        state.SkipWithError("EverydayText.txt is missing");
        return;
    }
    std::string input;
    for (std::size_t i = 0; input.size() < (std::size_t{5} << 20); ++i) {
        input += everyday[i % everyday.size()] + "\n";
        if (i % 500 == 499) input += Repeat("word ", 130) + "\n" + Repeat("' ", 2000) + "\n";
    }
    for (auto _ : state) benchmark::DoNotOptimize(RunCommandLine(input));
    state.counters["MB/s"] = benchmark::Counter(double(input.size()) / (1 << 20) * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_TranslateEngine)->Name("translate/engine")->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

class SentenceCounter : public SentenceOutcomeObserver {
public:
    void SentenceDone(const SentenceOutcome& outcome) override {
        ++sentences;
        if (outcome.kind == SentenceOutcome::Kind::Translated || outcome.kind == SentenceOutcome::Kind::Fallback)
            ++translated;
    }
    std::size_t sentences = 0;
    std::size_t translated = 0;
};

void BM_TranslateChain(benchmark::State& state) {
    std::ifstream file(PENNARO_EVERYDAY_TEXT);
    std::stringstream read;
    read << file.rdbuf();
    const std::string utf8 = read.str();
    if (utf8.empty()) {
        state.SkipWithError("EverydayText.txt is missing");
        return;
    }
    const std::u16string text = ConvertNarrowToWide(utf8, 65001);
    const DecorePrefs prefs = DefaultDecorePrefs(Bundled().dictionaries);
    SentenceCounter counter;
    for (auto _ : state) {
        bench::ChainOverText chain(Bundled(), prefs, text, false);
        chain.SetOutcomeObserver(&counter);
        chain.RunWithOptions();
    }
    state.counters["sentences/s"] = benchmark::Counter(double(counter.sentences), benchmark::Counter::kIsRate);
    state.counters["translated_share"] =
        counter.sentences ? double(counter.translated) / double(counter.sentences) : 0.0;
}
BENCHMARK(BM_TranslateChain)->Name("translate/chain")->Unit(benchmark::kMillisecond);

}  // namespace
