// Tokens per second through the word tokenizer and the sentence-end stage
// (the plain ender, and the English finder without dictionaries) over a
// long English text handed over a line at a time.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/common/EnglishSentenceEndFinder.h"
#include "engine/common/EnglishSentenceEnder.h"
#include "engine/common/LexTokenizer.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListBuilder.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"

namespace {

const char16_t* const kLines[] = {
    u"The committee met on Monday. It reviewed the budget and the plans for next year.\n",
    u"Dr. Brown said the results were \"very encouraging\", and nobody disagreed.\n",
    u"1. Introduction\n",
    u"Sales rose 4.5% in the U.S. market; exports (mostly to Europe) fell.\n",
    u"\n",
    u"Is it ready? Not yet, but it will be by 5 p.m. on Friday.\n",
};

template <typename Ender>
void RunEnder(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    std::size_t tokens = 0;
    std::size_t sentences = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pennaro::TokenIdAllocator allocator;
        pennaro::TokenTextTable texts;
        pennaro::TokenListBuilder builder(allocator, texts);
        for (int i = 0; i < lines; ++i) builder.Word(kLines[i % std::size(kLines)]);
        pennaro::TokenListProducer source(builder.Ids());
        source.SetTokenIdAllocator(&allocator);
        pennaro::LexTokenizer tokenizer;
        tokenizer.SetProducer(&source);
        tokenizer.SetTokenIdAllocator(&allocator);
        tokenizer.SetTokenTextTable(&texts);
        Ender ender;
        ender.SetProducer(&tokenizer);
        ender.SetTokenIdAllocator(&allocator);
        ender.SetTokenTextTable(&texts);
        state.ResumeTiming();
        for (;;) {
            pennaro::TokenId id = 0;
            ender.Produce(id);
            const unsigned type = pennaro::TokenTypeOf(id);
            if (type == pennaro::TokenType::Eof) break;
            if (type == pennaro::TokenType::EndOfSentence) ++sentences;
            ++tokens;
        }
    }
    state.counters["tokens/s"] =
        benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
    state.counters["sentences/s"] =
        benchmark::Counter(static_cast<double>(sentences), benchmark::Counter::kIsRate);
}

void BM_TokenizerAndSentenceEnder(benchmark::State& state) {
    RunEnder<pennaro::EnglishSentenceEnder>(state);
}
BENCHMARK(BM_TokenizerAndSentenceEnder)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_TokenizerAndSentenceEndFinder(benchmark::State& state) {
    RunEnder<pennaro::EnglishSentenceEndFinder>(state);
}
BENCHMARK(BM_TokenizerAndSentenceEndFinder)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
