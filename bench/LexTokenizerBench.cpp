// Tokens per second of the word tokenizer over a large English text handed
// over a line at a time, as a source reader does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/common/LexTokenizer.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListBuilder.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"

namespace {

const char16_t* const kLines[] = {
    u"The quick brown fox jumps over the lazy dog, doesn't it?\n",
    u"On 5/12/2004 Mr. Smith paid $1,250.50 for 3.5kg of coffee at 10:30am.\n",
    u"Call (555) 123-4567 or write to john.doe@example.com before the 21st.\n",
    u"\"Well-known\" results (see http://www.example.com/results) were 99.5% accurate.\n",
    u"U.S.A. and e.g. the U.K. joined; others---notably France---did not.\n",
};

void BM_LexTokenizer(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    std::size_t tokens = 0;
    std::size_t characters = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pennaro::TokenIdAllocator allocator;
        pennaro::TokenTextTable texts;
        pennaro::TokenListBuilder builder(allocator, texts);
        for (int i = 0; i < lines; ++i) {
            builder.Word(kLines[i % std::size(kLines)]);
            characters += std::char_traits<char16_t>::length(kLines[i % std::size(kLines)]);
        }
        pennaro::TokenListProducer source(builder.Ids());
        pennaro::LexTokenizer tokenizer;
        tokenizer.SetProducer(&source);
        tokenizer.SetTokenIdAllocator(&allocator);
        tokenizer.SetTokenTextTable(&texts);
        state.ResumeTiming();
        for (;;) {
            pennaro::TokenId id = 0;
            tokenizer.Produce(id);
            if (pennaro::TokenTypeOf(id) == pennaro::TokenType::Eof) break;
            ++tokens;
        }
    }
    state.counters["tokens/s"] =
        benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
    state.counters["chars/s"] =
        benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LexTokenizer)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
