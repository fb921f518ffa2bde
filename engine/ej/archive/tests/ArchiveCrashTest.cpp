// Writers killed at random moments. A child process adds, replaces and
// removes sentences in a loop, telling the parent through a pipe after each
// step returns, and is killed with SIGKILL at a random moment. The parent
// then reopens the archive for writing: it must be sound, hold every step
// reported done, and hold the step in flight wholly or not at all. Every
// other round a second child is killed while it reopens (and so perhaps in
// the middle of rolling a change back) before the parent reopens.
//   archive_crash_test [--kills N] [--seed S]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "EditWorkload.h"
#include "engine/ej/archive/ArchiveJournal.h"

using namespace pennaro;
using namespace pennaro::testing;

namespace {

constexpr size_t kSentences = 300;
constexpr int kAddShare = 60;

int Fail(int round, const std::string& what) {
    std::fprintf(stderr, "round %d: %s\n", round, what.c_str());
    return 1;
}

[[noreturn]] void RunWriter(const std::string& path, uint32_t seed, ArchiveContents oracle, int report) {
    try {
        TBE_File archive;
        archive.Open(path, true, 0);
        if (!archive.IsWritable()) _exit(3);
        EditWorkload workload(kSentences, seed);
        for (;;) {
            const EditStep step = workload.Next(oracle, kAddShare);
            ApplyToArchive(step, workload.Sentences(), archive);
            ApplyToOracle(step, workload.Sentences(), oracle);
            const char done = 1;
            if (write(report, &done, 1) != 1) _exit(4);
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "writer: %s\n", failure.what());
        _exit(5);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int kills = 20;
    uint32_t seed = 4242;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--kills") kills = std::atoi(argv[i + 1]);
        else if (name == "--seed") seed = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        else {
            std::fprintf(stderr, "usage: archive_crash_test [--kills N] [--seed S]\n");
            return 2;
        }
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string folderTemplate = std::string(tmp && *tmp ? tmp : "/tmp") + "/archive-crash-XXXXXX";
    if (!mkdtemp(folderTemplate.data())) return 1;
    const std::string folder = folderTemplate;
    const std::string path = folder + "/crash.MQMEJ";
    std::mt19937 random(seed);
    int result = 0, rolledBack = 0, inFlightPresent = 0, reopenKills = 0;
    size_t steps = 0;
    try {
        {
            std::FILE* created = std::fopen(path.c_str(), "wb");
            if (!created) return 1;
            std::fclose(created);
            TBE_File archive;
            archive.Open(path, true, 0);
        }
        ArchiveContents oracle;
        for (int round = 0; round < kills && result == 0; ++round) {
            int pipeEnds[2];
            if (pipe(pipeEnds) != 0) return 1;
            const uint32_t roundSeed = seed * 1000 + static_cast<uint32_t>(round);
            const pid_t writer = fork();
            if (writer == 0) {
                close(pipeEnds[0]);
                RunWriter(path, roundSeed, oracle, pipeEnds[1]);
            }
            close(pipeEnds[1]);
            // The kill moment: after a few reported steps, then a little more.
            const int reportsFirst = static_cast<int>(random() % 4);
            char byte;
            for (int i = 0; i < reportsFirst && read(pipeEnds[0], &byte, 1) == 1; ++i) {
            }
            usleep(random() % 30000);
            kill(writer, SIGKILL);
            int status = 0;
            waitpid(writer, &status, 0);
            if (!WIFSIGNALED(status)) {
                result = Fail(round, "the writer ended before it was killed (status " + std::to_string(status) + ")");
                break;
            }
            size_t reported = static_cast<size_t>(reportsFirst);
            while (read(pipeEnds[0], &byte, 1) == 1) ++reported;
            close(pipeEnds[0]);
            steps += reported;

            // What the parent knows: every reported step, and the one after.
            EditWorkload workload(kSentences, roundSeed);
            for (size_t i = 0; i < reported; ++i)
                ApplyToOracle(workload.Next(oracle, kAddShare), workload.Sentences(), oracle);
            ArchiveContents withInFlight = oracle;
            ApplyToOracle(workload.Next(oracle, kAddShare), workload.Sentences(), withInFlight);

            if (access(JournalPathOf(path).c_str(), F_OK) == 0) ++rolledBack;
            if (round % 2 == 1) {
                // A reopening writer killed too, perhaps in its rollback.
                const pid_t reopener = fork();
                if (reopener == 0) {
                    try {
                        TBE_File archive;
                        archive.Open(path, true, 0);
                    } catch (...) {
                    }
                    _exit(0);
                }
                usleep(random() % 3000);
                kill(reopener, SIGKILL);
                waitpid(reopener, nullptr, 0);
                ++reopenKills;
            }

            TBE_File archive;  // the base helper: a salvage would throw
            archive.Open(path, true, 0);
            if (!archive.IsWritable() || archive.NeedsRepair()) {
                result = Fail(round, "the archive did not reopen writable");
                break;
            }
            if (access(JournalPathOf(path).c_str(), F_OK) == 0) {
                result = Fail(round, "a journal is left after the reopen");
                break;
            }
            archive.Close();
            ArchiveContents contents;
            const std::string fault = CheckArchiveInvariants(ReadWholeFile(path), &contents);
            if (!fault.empty()) {
                result = Fail(round, fault);
                break;
            }
            if (contents == withInFlight && !(contents == oracle)) {
                ++inFlightPresent;
                oracle = std::move(withInFlight);
            } else if (!(contents == oracle)) {
                result = Fail(round, "the archive holds neither the reported steps nor those and the one in flight");
                break;
            }
        }
    } catch (const std::exception& failure) {
        result = Fail(-1, failure.what());
    }
    std::printf("%d kills over %zu reported steps: %d found a change under way, %d kept the step in flight, "
                "%d reopens killed\n",
                kills, steps, rolledBack, inFlightPresent, reopenKills);
    std::filesystem::remove_all(folder);
    return result;
}
