// A randomized sequence of additions, replacements and removals on one
// archive, checked against an oracle: after every step the sentence touched
// and one other are looked up; every 100 steps and at the end the whole
// archive is read back and checked (every rule of the format, and the same
// sentences as the oracle).
//   archive_edit_random [--steps N] [--sentences M] [--seed S]
// Runs on a private in-memory file system where the system allows one, so
// that the many commits to disk cost nothing; elsewhere in a temporary
// folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "EditWorkload.h"
#include "engine/ej/archive/ArchiveFormat.h"
#include "platform/testsupport/FullDisk.h"

using namespace pennaro;
using namespace pennaro::testing;

namespace {

struct Settings {
    size_t steps = 3000;
    size_t sentences = 1200;
    uint32_t seed = 20261217;
};

int Fail(size_t step, const std::string& what) {
    std::fprintf(stderr, "step %zu: %s\n", step, what.c_str());
    return 1;
}

int Run(const Settings& settings, const std::string& folder) {
    const std::string path = folder + "/random.MQMEJ";
    { std::FILE* created = std::fopen(path.c_str(), "wb"); if (!created) return Fail(0, "cannot create " + path); std::fclose(created); }
    TBE_File archive;
    archive.Open(path, true, 0);
    EditWorkload workload(settings.sentences, settings.seed);
    ArchiveContents oracle;
    uint32_t mostNodes = 0;
    size_t refused = 0;
    for (size_t step = 1; step <= settings.steps; ++step) {
        // Mostly additions first, so the archive grows; then an even mix.
        const EditStep edit = workload.Next(oracle, step * 100 < settings.steps * 55 ? 85 : 50);
        ArchiveContents expected = oracle;
        ApplyToOracle(edit, workload.Sentences(), expected);
        const bool changed = ApplyToArchive(edit, workload.Sentences(), archive);
        if (!changed) ++refused;
        if (changed == (expected == oracle) && edit.kind != EditKind::kAdd)
            return Fail(step, changed ? "a step the oracle ignores changed the archive" : "a step was refused");
        oracle = std::move(expected);
        const std::string touched = StepSource(edit, workload.Sentences());
        std::string fault = CheckLookup(archive, oracle, touched);
        if (fault.empty()) fault = CheckLookup(archive, oracle, workload.Sentences()[workload.AnyOther()]);
        if (!fault.empty()) return Fail(step, fault);
        if (step % 100 == 0 || step == settings.steps) {
            const std::string bytes = ReadWholeFile(path);
            ArchiveContents contents;
            fault = CheckArchiveInvariants(bytes, &contents);
            if (!fault.empty()) return Fail(step, fault);
            if (!(contents == oracle)) return Fail(step, "the archive holds other sentences than the oracle");
            const uint32_t nodeEnd = uint32_t(uint8_t(bytes[16])) << 24 | uint32_t(uint8_t(bytes[17])) << 16 |
                                     uint32_t(uint8_t(bytes[18])) << 8 | uint8_t(bytes[19]);
            mostNodes = std::max(mostNodes, (nodeEnd - 48) / 20);
        }
    }
    std::printf("%zu steps over %zu sentences (seed %u): %zu sentences stored at the end, %zu steps refused, "
                "node area %u nodes\n",
                settings.steps, settings.sentences, settings.seed, oracle.size(), refused, mostNodes);
    std::fflush(stdout);
    // The run must have made the node area grow past the new archive's.
    if (settings.sentences >= 1200 && settings.steps >= 3000 && mostNodes <= archive_format::kNodesPerGrowth)
        return Fail(settings.steps, "the node area never grew");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const unsigned long value = std::strtoul(argv[i + 1], nullptr, 10);
        if (name == "--steps") settings.steps = value;
        else if (name == "--sentences") settings.sentences = value;
        else if (name == "--seed") settings.seed = static_cast<uint32_t>(value);
        else {
            std::fprintf(stderr, "usage: archive_edit_random [--steps N] [--sentences M] [--seed S]\n");
            return 2;
        }
    }
    if (settings.sentences == 0) return 2;
    auto guarded = [&](const std::string& folder) {
        try {
            return Run(settings, folder);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "failed: %s\n", failure.what());
            return 1;
        }
    };
    try {
        return RunOnFullDisk(512 * 1024, guarded);
    } catch (const std::runtime_error& refused) {
        std::fprintf(stderr, "no private file system (%s); using a temporary folder\n", refused.what());
    }
    char folder[] = "/tmp/archive-random-XXXXXX";
    if (!::mkdtemp(folder)) return 1;
    const int result = guarded(folder);
    std::filesystem::remove_all(folder);
    return result;
}
