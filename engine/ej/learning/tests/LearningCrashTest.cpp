// Kills a process in the middle of its flushes and checks what it leaves.
//
//   learning_crash_test <kills> [seed]
//
// Each round forks a child that opens the store of one learning file and
// goes on setting a new key and flushing, telling the parent on a pipe after
// each flush. The parent reads a random number of those reports, kills the
// child with SIGKILL (wherever it is), and checks that the file reads back
// whole with every reported key, and that after its own flush no temporary
// file is left beside it. Exit status 0 when every round passes.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "engine/ej/learning/LearningFile.h"
#include "engine/ej/learning/StatsFile.h"

namespace {

using namespace pennaro;

LearningKey KeyOf(long long n) {
    const std::string text = std::to_string(n);
    return {std::u16string(u"word") + std::u16string(text.begin(), text.end()), u"N/",
            std::u16string(text.begin(), text.end())};
}

[[noreturn]] void RunChild(const std::string& path, long long first, int reportFd) {
    try {
        StatsFile store(path, Dictionary_EX());
        for (long long n = first;; ++n) {
            store.SetLearned(KeyOf(n), 0.5f);
            store.Flush();
            const std::string line = std::to_string(n) + "\n";
            if (::write(reportFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
                ::_exit(3);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "child: %s\n", e.what());
    }
    ::_exit(2);
}

// The next report, or -1 when the child stopped (or said nothing for a minute).
long long ReadReport(int fd, std::string& buffered) {
    while (true) {
        const std::size_t end = buffered.find('\n');
        if (end != std::string::npos) {
            const long long n = std::atoll(buffered.substr(0, end).c_str());
            buffered.erase(0, end + 1);
            return n;
        }
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, 60000) <= 0) return -1;
        char chunk[256];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) return -1;
        buffered.append(chunk, static_cast<std::size_t>(n));
    }
}

bool NoTemporaryFiles(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <kills> [seed]\n", argv[0]);
        return 2;
    }
    const int kills = std::atoi(argv[1]);
    std::mt19937 random(argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 63);
    std::string folder =
        (std::filesystem::temp_directory_path() / "learning-crash-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) return 2;
    const std::string path = folder + "/crash- Weights.xml";
    std::set<long long> reported;
    long long next = 0;
    bool passed = true;
    for (int round = 0; round < kills && passed; ++round) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return 2;
        const pid_t child = ::fork();
        if (child < 0) return 2;
        if (child == 0) {
            ::close(pipeFds[0]);
            RunChild(path, next, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        std::string buffered;
        const int reports = static_cast<int>(random() % 12);
        for (int i = 0; i < reports && passed; ++i) {
            const long long n = ReadReport(pipeFds[0], buffered);
            if (n < 0) {
                std::fprintf(stderr, "round %d: the child stopped reporting\n", round);
                passed = false;
            }
            reported.insert(n);
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        for (long long n; passed && (n = ReadReport(pipeFds[0], buffered)) >= 0;) reported.insert(n);
        ::close(pipeFds[0]);
        next += 100000;  // each child learns keys of its own
        if (!passed) break;

        const LearningFileContents contents = ReadLearningFile(path);
        if (contents.status == LearningFileContents::kUnreadable ||
            contents.status == LearningFileContents::kTooLarge ||
            (contents.status == LearningFileContents::kMissing && !reported.empty())) {
            std::fprintf(stderr, "round %d: the file does not read back whole\n", round);
            passed = false;
            break;
        }
        for (long long n : reported) {
            if (contents.values.count(KeyOf(n)) == 0) {
                std::fprintf(stderr, "round %d: flushed key %lld is lost\n", round, n);
                passed = false;
            }
        }
        StatsFile store(path, Dictionary_EX());
        store.SetLearned(KeyOf(-1 - round), 0.25f);
        store.Flush();
        if (!NoTemporaryFiles(folder)) {
            std::fprintf(stderr, "round %d: a temporary file is left\n", round);
            passed = false;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::printf("%d kills, %zu flushes reported: %s\n", kills, reported.size(),
                passed ? "passed" : "FAILED");
    return passed ? 0 : 1;
}
