// Time of GenerateAlternates on an in-process engine over the bundled data,
// for the everyday sentences of the translator tests: alternates of the
// whole sentence, and of one selected word (the sentence's longest).
#include <benchmark/benchmark.h>

#include <cwctype>
#include <string>
#include <vector>

#include "engine/ej/core/tests/EverydaySentences.h"
#include "engine/ej/pipeline/PreferencesJobPlanner.h"
#include "engine/ej/pipeline/tests/FakeTranslationSinks.h"
#include "engine/ej/pipeline/tests/FakeTranslationSources.h"
#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/service/ProgramFolder.h"

namespace {

using namespace pennaro;

struct Sentence {
    std::u16string text;
    UINT start = 0, end = 0;  // the longest word
};

std::vector<Sentence> Sentences() {
    std::vector<Sentence> sentences;
    for (const auto& row : testing::EverydaySentences()) {
        Sentence sentence{row.text};
        std::size_t at = 0;
        while (at < row.text.size()) {
            std::size_t end = at;
            while (end < row.text.size() && std::iswalpha(row.text[end])) ++end;
            if (end - at > sentence.end - sentence.start) {
                sentence.start = UINT(at);
                sentence.end = UINT(end);
            }
            at = end + 1;
        }
        sentences.push_back(sentence);
    }
    return sentences;
}

ComPtr<IAlternateTranslation2> Engine() {
    static ComPtr<IAlternateTranslation2> alternates = [] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        SetProgramFolderOverride(PENNARO_EJ_DATA_DIR);
        ComPtr<ITranslationEngine3> engine;
        CreateTranslationEngine(MakePreferencesJobPlanner(), &engine);
        ComPtr<IAlternateTranslation2> made;
        engine->QueryInterface(IID_IAlternateTranslation2, made.AsOutVoid());
        return made;
    }();
    return alternates;
}

void Generate(benchmark::State& state, bool selected) {
    const std::vector<Sentence> sentences = Sentences();
    const ComPtr<IAlternateTranslation2> engine = Engine();
    std::int64_t written = 0;
    for (auto _ : state) {
        for (const Sentence& sentence : sentences) {
            auto source = testing::MakeObject<testing::FakeSentenceSource>();
            source->sentences.push_back(testing::FakeSentence{sentence.text, {}});
            auto sink = testing::MakeObject<testing::FancySink>();
            engine->GenerateAlternates(static_cast<IPOSSettingTranslationSource*>(source.Get()),
                                       static_cast<IFancyTranslationSink*>(sink.Get()), nullptr, 0,
                                       selected ? sentence.start : 0xFFFFFFFF, selected ? sentence.end : 0xFFFFFFFF,
                                       nullptr);
            written += std::int64_t(sink->calls.size());
        }
    }
    state.counters["sentences"] = double(sentences.size());
    state.counters["alternates per sentence"] =
        benchmark::Counter(double(written) / double(state.iterations() * sentences.size()));
}

void BM_AlternatesOfTheWholeSentence(benchmark::State& state) { Generate(state, false); }
void BM_AlternatesOfOneWord(benchmark::State& state) { Generate(state, true); }
BENCHMARK(BM_AlternatesOfTheWholeSentence)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlternatesOfOneWord)->Unit(benchmark::kMillisecond);

}  // namespace
