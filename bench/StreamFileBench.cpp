// The cost of committing a container: one commit of a 1 MB and a 10 MB file
// (each after one small change), and a batch of 10,000 stream writes
// committed once.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/ej/streamfile/MultiStreamFile.h"

namespace {

using pennaro::MultiStreamFile;

constexpr std::uint32_t kKind = 0x2FAD0807;

struct BenchFolder {
    BenchFolder() {
        path = (std::filesystem::temp_directory_path() / "streamfile-bench-XXXXXX").string();
        if (::mkdtemp(path.data()) == nullptr) std::abort();
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

void Write(MultiStreamFile& file, const std::string& bytes) {
    int written = 0;
    file.Write(bytes.data(), static_cast<unsigned>(bytes.size()), &written);
}

void CommitOfAFile(benchmark::State& state) {
    BenchFolder folder;
    const std::string path = folder.path + "/bench.dic";
    MultiStreamFile file(kKind, path, MultiStreamFile::kCreateNew);
    Write(file, std::string(static_cast<std::size_t>(state.range(0)), 'x'));
    file.CloseStream();
    unsigned id = file.CreateStream();
    Write(file, "small");
    file.CloseStream();
    for (auto _ : state) {
        file.DeleteStream(id);  // a small change; the commit writes the whole file
        id = file.CreateStream();
        Write(file, "small");
        file.CloseStream();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.FileSize()));
}
BENCHMARK(CommitOfAFile)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BatchOfTenThousandStreamWrites(benchmark::State& state) {
    BenchFolder folder;
    const std::string record(100, 'r');
    int round = 0;
    for (auto _ : state) {
        const std::string path = folder.path + "/batch" + std::to_string(round++) + ".dic";
        MultiStreamFile file(kKind, path, MultiStreamFile::kCreateNew);
        MultiStreamFile::ChangeBatch batch(file);
        for (int i = 0; i < 10000; ++i) {
            file.CreateStream();
            Write(file, record);
        }
        file.CloseStream();
        batch.Complete();
    }
}
BENCHMARK(BatchOfTenThousandStreamWrites)->Unit(benchmark::kMillisecond);

}  // namespace
