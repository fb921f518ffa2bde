// Kills a writing container at random moments and checks what it leaves.
//
//   streamfile_crash_test <kills> [seed]
//
// Each round forks a child that opens one container file (open or make) and
// goes on creating streams of self-checking content and deleting streams,
// committing after every step and telling the parent on a pipe what it has
// committed. The parent reads a random number of those reports, kills the
// child with SIGKILL (wherever it is), and checks that the file opens, that
// every stream reported committed reads back whole (unless it was being
// deleted), and that every stream in the file is whole. Exit status 0 when
// every round passes.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ej/streamfile/MultiStreamFile.h"
#include "engine/ej/streamfile/tests/StreamFileBytes.h"

namespace {

using pennaro::MultiStreamFile;

constexpr std::uint32_t kKind = 0x2FAD0807;
constexpr int kReportWaitMs = 60000;

// Content of a stream: step and size, then a pattern both decide.
std::string Content(std::uint32_t step, std::uint32_t size) {
    std::string bytes(8 + size, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((step >> (8 * i)) & 0xFF);
        bytes[4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    }
    for (std::uint32_t i = 0; i < size; ++i) bytes[8 + i] = static_cast<char>((step * 131 + i) & 0xFF);
    return bytes;
}

// The step of whole content; -1 when the content is not whole.
long long StepOfWhole(const std::string& bytes) {
    if (bytes.size() < 8) return -1;
    std::uint32_t step = 0, size = 0;
    for (int i = 0; i < 4; ++i) {
        step |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
        size |= std::uint32_t{static_cast<unsigned char>(bytes[4 + i])} << (8 * i);
    }
    return bytes == Content(step, size) ? static_cast<long long>(step) : -1;
}

// Every stream but 1, by id, with its content.
std::map<unsigned, std::string> AllStreams(MultiStreamFile& file) {
    std::map<unsigned, std::string> streams;
    file.OpenStream(1);
    for (std::size_t guard = 0; guard <= file.FileSize() / 64; ++guard) {
        file.NextStream();
        const unsigned id = file.GetCurrentStreamID();
        if (id == 1) break;
        streams[id] = pennaro::test::ReadWholeStream(file);
    }
    return streams;
}

void Report(int fd, const std::string& line) {
    const std::string text = line + "\n";
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(3);
}

[[noreturn]] void RunChild(const std::string& path, unsigned seed, int reportFd) {
    try {
        MultiStreamFile file(kKind, path, MultiStreamFile::kOpenOrCreate);
        std::vector<unsigned> ids;
        for (const auto& [id, content] : AllStreams(file)) ids.push_back(id);
        std::mt19937 random(seed);
        for (std::uint32_t step = seed * 100000u;; ++step) {
            if (!ids.empty() && random() % 3 == 0) {
                const std::size_t which = random() % ids.size();
                const unsigned id = ids[which];
                Report(reportFd, "deleting " + std::to_string(id));
                file.DeleteStream(id);
                file.Commit();
                ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(which));
                Report(reportFd, "deleted " + std::to_string(id));
            } else {
                const std::string content = Content(step, static_cast<std::uint32_t>(random() % 400));
                const unsigned id = file.CreateStream();
                for (std::size_t at = 0; at < content.size(); at += 50) {
                    int written = 0;
                    const unsigned n = static_cast<unsigned>(std::min<std::size_t>(50, content.size() - at));
                    file.Write(content.data() + at, n, &written);
                }
                file.CloseStream();  // commits
                ids.push_back(id);
                Report(reportFd, "created " + std::to_string(id) + " " + std::to_string(step));
            }
        }
    } catch (const std::exception& e) {
        Report(reportFd, std::string("error ") + e.what());
    }
    ::_exit(2);
}

// Reads one line within the bound; empty at the end of the pipe or on time-out.
std::string ReadLine(int fd, std::string& buffered) {
    while (true) {
        const std::size_t end = buffered.find('\n');
        if (end != std::string::npos) {
            std::string line = buffered.substr(0, end);
            buffered.erase(0, end + 1);
            return line;
        }
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, kReportWaitMs) <= 0) return {};
        char chunk[256];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) return {};
        buffered.append(chunk, static_cast<std::size_t>(n));
    }
}

struct Expectations {
    std::map<unsigned, long long> committed;  // id -> step
    std::set<unsigned> beingDeleted;
};

bool Apply(const std::string& line, Expectations& expect) {
    std::istringstream words(line);
    std::string verb;
    unsigned id = 0;
    words >> verb >> id;
    if (verb == "created") {
        long long step = 0;
        words >> step;
        expect.committed[id] = step;
        expect.beingDeleted.erase(id);
    } else if (verb == "deleting") {
        expect.beingDeleted.insert(id);
    } else if (verb == "deleted") {
        expect.committed.erase(id);
        expect.beingDeleted.erase(id);
    } else {
        std::fprintf(stderr, "child: %s\n", line.c_str());
        return false;
    }
    return true;
}

bool Check(const std::string& path, Expectations& expect, int round) {
    try {
        MultiStreamFile file(kKind, path, MultiStreamFile::kOpenExisting);
        const std::map<unsigned, std::string> streams = AllStreams(file);
        for (const auto& [id, content] : streams) {
            if (StepOfWhole(content) < 0) {
                std::fprintf(stderr, "round %d: stream %u is not whole\n", round, id);
                return false;
            }
        }
        for (const auto& [id, step] : expect.committed) {
            const auto found = streams.find(id);
            const bool mayBeGone = expect.beingDeleted.count(id) != 0;
            const bool kept = found != streams.end() && StepOfWhole(found->second) == step;
            if (!kept && !mayBeGone) {
                std::fprintf(stderr, "round %d: committed stream %u (step %lld) is lost\n", round,
                             id, step);
                return false;
            }
        }
        // What the file holds now is what the next round starts from.
        expect.committed.clear();
        expect.beingDeleted.clear();
        for (const auto& [id, content] : streams) expect.committed[id] = StepOfWhole(content);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "round %d: the file does not open: %s\n", round, e.what());
        return false;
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
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 64;
    std::string folder = (std::filesystem::temp_directory_path() / "streamfile-crash-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) return 2;
    const std::string path = folder + "/crash.dic";
    std::mt19937 random(seed);
    Expectations expect;
    bool passed = true;
    int steps = 0;
    for (int round = 0; round < kills && passed; ++round) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return 2;
        const pid_t child = ::fork();
        if (child < 0) return 2;
        if (child == 0) {
            ::close(pipeFds[0]);
            RunChild(path, seed * 1000u + static_cast<unsigned>(round) + 1u, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        std::string buffered;
        const int reports = static_cast<int>(random() % 25);
        for (int i = 0; i < reports && passed; ++i) {
            const std::string line = ReadLine(pipeFds[0], buffered);
            if (line.empty()) {
                std::fprintf(stderr, "round %d: the child stopped reporting\n", round);
                passed = false;
            } else {
                passed = Apply(line, expect);
                ++steps;
            }
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Reports written before the kill but not yet read still count.
        for (std::string line; passed && !(line = ReadLine(pipeFds[0], buffered)).empty();) {
            passed = Apply(line, expect);
            ++steps;
        }
        ::close(pipeFds[0]);
        if (passed) passed = Check(path, expect, round);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::printf("%d kills, %d committed steps: %s\n", kills, steps, passed ? "passed" : "FAILED");
    return passed ? 0 : 1;
}
