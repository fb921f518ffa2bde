// Exact and similar lookups per second on a 100,000-sentence translation
// memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ArchiveFixture.h"
#include "engine/ej/archive/MemoryLookupContext.h"
#include "engine/ej/archive/TBE_File.h"

namespace {

constexpr size_t kSentences = 100000;

struct BenchArchive {
    BenchArchive() {
        const char* folder = std::getenv("TMPDIR");
        path = std::string(folder && *folder ? folder : "/tmp") + "/archive_bench_XXXXXX";
        const int fd = mkstemp(path.data());
        sentences = pennaro::testing::NumberedSentences(kSentences);
        const std::string bytes = pennaro::testing::BuildArchiveFixture(sentences).bytes;
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
        close(fd);
        archive.Open(path, false, 0);
    }
    ~BenchArchive() {
        archive.Close();
        unlink(path.c_str());
        unlink(pennaro::TBE_File::LockFilePath(path).c_str());
    }
    std::string path;
    std::vector<pennaro::testing::FixtureSentence> sentences;
    pennaro::TBE_File archive;
};

void BM_FindExact(benchmark::State& state) {
    static BenchArchive bench;
    const bool forward = state.range(0) != 0;
    size_t i = 0;
    for (auto _ : state) {
        std::string key = bench.sentences[(i * 7919) % kSentences].source;
        pennaro::TBEMatch match;
        if (!bench.archive.FindExact(key, match, forward)) state.SkipWithError("a stored sentence was not found");
        ++i;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_FindExact)->Arg(1)->Arg(0)->ArgNames({"forward"});

// A stored sentence with one more word: similar to it and to its
// neighbours at the usual threshold of 60.
void BM_FindSimilar(benchmark::State& state) {
    static BenchArchive bench;
    const bool forward = state.range(0) != 0;
    size_t i = 0;
    size_t found = 0;
    for (auto _ : state) {
        std::string sentence = bench.sentences[(i * 7919) % kSentences].source + " today";
        pennaro::MemoryLookupContext context;
        pennaro::MemoryMatchArray matches;
        pennaro::IntArray tried;
        found += bench.archive.FindSimilar(sentence, matches, tried, 60, forward, context);
        ++i;
    }
    if (found == 0) state.SkipWithError("no similar sentence was found");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_FindSimilar)->Arg(1)->Arg(0)->ArgNames({"forward"});

}  // namespace
