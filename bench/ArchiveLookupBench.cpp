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

// A stored sentence of six to nine words, changed so that the trie searched
// still reaches it: for the forward trie one more word at the end (its
// beginning kept), for the backward trie another first word (its ending
// kept). Either is similar to the stored sentence at the usual threshold of
// 60 (at least 36/49 of the measure).
std::string SimilarQuery(const BenchArchive& bench, size_t i, bool forward) {
    const size_t index = ((i * 7919) % (kSentences / 5)) * 5 + 3 + i % 2;
    const std::string& source = bench.sentences[index].source;
    if (forward) return source + " today";
    return "Line" + source.substr(source.find(' '));
}

void BM_FindSimilar(benchmark::State& state) {
    static BenchArchive bench;
    const bool forward = state.range(0) != 0;
    size_t i = 0;
    size_t found = 0;
    for (auto _ : state) {
        std::string sentence = SimilarQuery(bench, i, forward);
        pennaro::MemoryLookupContext context;
        pennaro::MemoryMatchArray matches;
        pennaro::IntArray tried;
        found += bench.archive.FindSimilar(sentence, matches, tried, 60, forward, context);
        ++i;
    }
    // Every query is similar to the sentence it was made from.
    if (found != static_cast<size_t>(state.iterations())) state.SkipWithError("a similar sentence was not found");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_FindSimilar)->Arg(1)->Arg(0)->ArgNames({"forward"});

}  // namespace
