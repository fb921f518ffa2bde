// Conversions killed at random moments while the rebuilt archive is put in
// place. A child converts an archive of the older format and tells the
// parent through a pipe when the copy begins; the parent kills it with
// SIGKILL a random time later, spread over the length of a whole copy (and
// a little past it, so that some conversions finish first). The parent then
// reopens the archive for writing and checks that it is sound and holds
// every old record, whether the old archive was put back or the conversion
// had finished; that a backup, when there is one, is the old file byte for
// byte; and that no journal is left. The rebuilt copy (and its lock file)
// stays behind a killed conversion, since it is removed after the copy; it
// is counted and removed before the next round.
//   archive_convert_crash_test [--kills N] [--seed S] [--sentences N]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "ArchiveFixture.h"
#include "ArchiveInvariants.h"
#include "EditWorkload.h"
#include "engine/ej/archive/TBECallbacks.h"
#include "engine/ej/archive/TBE_File.h"

using namespace pennaro;
using namespace pennaro::testing;

namespace {

constexpr uint32_t kVersionField = 4;

std::string OldArchiveBytes(const std::vector<FixtureSentence>& sentences) {
    std::string bytes = BuildArchiveFixture(sentences).bytes;
    PutU16At(bytes, kVersionField, 3);
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
    std::fclose(file);
}

// Steps once per block of the record area while the records are read, then
// once per 0x8000 bytes put in place: the first step past the scan is the
// start of the copy, when `report` (if any) gets one byte.
class CopyWatcher : public TBE_BusyIndicator {
public:
    CopyWatcher(long scanSteps, int report) : scanSteps_(scanSteps), report_(report) {}
    void Step() override {
        lastStep = std::chrono::steady_clock::now();
        if (++steps == scanSteps_ + 1) {
            copyStart = std::chrono::steady_clock::now();
            const char begun = 1;
            if (report_ >= 0 && write(report_, &begun, 1) != 1) _exit(4);
        }
    }
    long steps = 0;
    std::chrono::steady_clock::time_point copyStart;
    std::chrono::steady_clock::time_point lastStep;

private:
    long scanSteps_;
    int report_;
};

int Fail(int round, const std::string& what) {
    std::fprintf(stderr, "round %d: %s\n", round, what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int kills = 5;
    uint32_t seed = 3535;
    size_t sentenceCount = 20000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--kills") kills = std::atoi(argv[i + 1]);
        else if (name == "--seed") seed = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (name == "--sentences") sentenceCount = std::strtoul(argv[i + 1], nullptr, 10);
        else {
            std::fprintf(stderr, "usage: archive_convert_crash_test [--kills N] [--seed S] [--sentences N]\n");
            return 2;
        }
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string folderTemplate = std::string(tmp && *tmp ? tmp : "/tmp") + "/archive-convert-XXXXXX";
    if (!mkdtemp(folderTemplate.data())) return 1;
    const std::string folder = folderTemplate;
    const std::string path = folder + "/memory.MQMEJ";
    const std::string backup = TBE_File::BackupPathOf(path);
    const auto sentences = NumberedSentences(sentenceCount);
    const std::string old = OldArchiveBytes(sentences);
    ArchiveContents expected;
    if (!CheckArchiveInvariants(BuildArchiveFixture(sentences).bytes, &expected).empty()) return 1;

    std::mt19937 random(seed);
    int result = 0, restored = 0, converted = 0, finishedFirst = 0, withBackup = 0, leftCopies = 0;
    const std::string copyPrefix = ".memory.MQMEJ.convert-";
    try {
        // One whole conversion measures the copy.
        WriteFile(path, old);
        CopyWatcher measuring(static_cast<long>(sentenceCount), -1);
        {
            TBE_File archive(&measuring);
            archive.Open(path, true, 0);
            if (!archive.Convert(2)) return Fail(-1, "the measuring conversion failed");
        }
        const auto copyTime = std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::steady_clock::now() - measuring.copyStart)
                                  .count();
        const auto stepTime = std::chrono::duration_cast<std::chrono::microseconds>(
                                  measuring.lastStep - measuring.copyStart)
                                  .count();
        std::printf("a copy takes about %lld us in %ld steps (%lld us from its first step to its last)\n",
                    static_cast<long long>(copyTime), measuring.steps - static_cast<long>(sentenceCount),
                    static_cast<long long>(stepTime));

        for (int round = 0; round < kills && result == 0; ++round) {
            std::filesystem::remove(backup);
            WriteFile(path, old);
            const int mode = round % 2 == 0 ? 0 : 2;  // with and without a backup
            int pipeEnds[2];
            if (pipe(pipeEnds) != 0) return 1;
            const pid_t child = fork();
            if (child == 0) {
                close(pipeEnds[0]);
                try {
                    CopyWatcher watcher(static_cast<long>(sentenceCount), pipeEnds[1]);
                    TBE_File archive(&watcher);
                    archive.Open(path, true, 0);
                    _exit(archive.Convert(mode) ? 0 : 5);
                } catch (...) {
                    _exit(6);
                }
            }
            close(pipeEnds[1]);
            char byte = 0;
            const bool begun = read(pipeEnds[0], &byte, 1) == 1;
            close(pipeEnds[0]);
            if (!begun) {
                waitpid(child, nullptr, 0);
                result = Fail(round, "the conversion ended before its copy began");
                break;
            }
            // Up to a fifth past the measured copy: most kills land in it.
            usleep(static_cast<useconds_t>(random() % static_cast<uint64_t>(copyTime * 6 / 5 + 1)));
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            const bool killed = !WIFEXITED(status);
            if (!killed) {
                if (WEXITSTATUS(status) != 0) {
                    result = Fail(round, "the conversion failed (" + std::to_string(WEXITSTATUS(status)) + ")");
                    break;
                }
                ++finishedFirst;
            }

            {
                TBE_File archive;
                archive.Open(path, true, 0);
            }
            const std::string bytes = ReadWholeFile(path);
            ArchiveContents contents;
            const std::string fault = CheckArchiveInvariants(bytes, &contents);
            if (!fault.empty()) {
                result = Fail(round, fault);
                break;
            }
            if (contents != expected) {
                result = Fail(round, "the archive lost or changed records");
                break;
            }
            if (bytes == old)
                ++restored;
            else
                ++converted;
            if (std::filesystem::exists(backup)) {
                ++withBackup;
                if (mode != 0 || ReadWholeFile(backup) != old) {
                    result = Fail(round, "a backup that is not the old archive");
                    break;
                }
            } else if (mode == 0) {
                result = Fail(round, "no backup although the copy had begun");
                break;
            }
            bool leftCopy = false;
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                if (name == "memory.MQMEJ" || entry.path().string() == backup ||
                    entry.path().string() == TBE_File::LockFilePath(path))
                    continue;
                if (killed && name.starts_with(copyPrefix)) {
                    leftCopy = true;
                    std::filesystem::remove(entry.path());
                    continue;
                }
                result = Fail(round, "left in the folder: " + name);
            }
            leftCopies += leftCopy;
        }
    } catch (const std::exception& failure) {
        result = Fail(-1, failure.what());
    }
    std::printf("%d kills: %d left the old archive, %d the converted one (%d conversions finished first), "
                "%d backups checked, %d rebuilt copies left behind\n",
                kills, restored, converted, finishedFirst, withBackup, leftCopies);
    std::filesystem::remove_all(folder);
    return result;
}
