// The user dictionary store: opening a file of 20,000 entries, one lookup in
// it, and adding 1,000 entries one commit each or in one batch.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/ej/userdict/UDFile_EX_50.h"

namespace {

using pennaro::UDEntryInOSS_EX;
using pennaro::UDFile_EX_50;

struct BenchFolder {
    BenchFolder() {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        path = (base / "userdict-bench-XXXXXX").string();
        if (::mkdtemp(path.data()) == nullptr) std::abort();
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

std::u16string WordNumber(int n, const std::u16string& prefix) {
    std::u16string word = prefix;
    do {
        word += static_cast<char16_t>(u'a' + n % 26);
        n /= 26;
    } while (n > 0);
    return word;
}

UDEntryInOSS_EX Noun(int n, const std::u16string& prefix = u"word") {
    UDEntryInOSS_EX entry;
    entry.SetGrossPOS(pennaro::UserEntryPOS::Noun);
    entry.SetSourceForm(0, WordNumber(n, prefix));
    entry.SetSourceForm(1, WordNumber(n, prefix) + u"s");
    entry.SetTranslation(u"単語");
    return entry;
}

const std::string& FileOf20000(const BenchFolder& folder) {
    static const std::string path = [&] {
        const std::string made = folder.path + "/BIG.MQUEJ";
        UDFile_EX_50 store(made, true);
        store.BeginChangeBatch();
        for (int i = 0; i < 20000; ++i) store.AddEntry(Noun(i));
        store.EndChangeBatch();
        return made;
    }();
    return path;
}

BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

void OpenTwentyThousand(benchmark::State& state) {
    const std::string& path = FileOf20000(Folder());
    for (auto _ : state) {
        UDFile_EX_50 store(path, false);
        benchmark::DoNotOptimize(store.EntryCount());
    }
}
BENCHMARK(OpenTwentyThousand)->Unit(benchmark::kMillisecond);

void LookupInTwentyThousand(benchmark::State& state) {
    UDFile_EX_50 store(FileOf20000(Folder()), false);
    for (auto _ : state) benchmark::DoNotOptimize(store.FindWord(u"WORDKLM"));
}
BENCHMARK(LookupInTwentyThousand);

void AddThousand(benchmark::State& state) {
    const bool batch = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = Folder().path + "/ADD.MQUEJ";
        std::filesystem::remove(path);
        {
            UDFile_EX_50 store(path, true);
            store.Flush();
            state.ResumeTiming();
            if (batch) store.BeginChangeBatch();
            for (int i = 0; i < 1000; ++i) store.AddEntry(Noun(i, u"added"));
            if (batch) store.EndChangeBatch();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(AddThousand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
