// Kills ejuserdict at random moments while it adds, updates and removes
// entries, and checks that the file always opens holding every change that
// returned and no half of the one in flight; then runs two writers adding
// different entries to one file at once and checks that both keep theirs.
//   userdict_crash_test EJUSERDICT KILLS [SEED]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/ej/userdict/UDFile_EX_50.h"
#include "engine/ej/userdict/UDUtf8.h"

namespace {

using pennaro::UDFile_EX_50;

// Operation i of a writer's run: add word i, change the translation of word
// i-1, remove word i-2 (in turn).
struct Operation {
    // The program name is not in this list; RunTool puts the tool path in front of it as argv[0].
    std::vector<std::string> arguments;
};

// The "x" keeps the two numbers apart: writer 1, word 12 is w1x12, while writer 11, word 2 is
// w11x2.
std::string Word(int writer, int i) { return "w" + std::to_string(writer) + "x" + std::to_string(i); }

// Three steps in a row work on one word: steps 6, 7 and 8 add, update and remove word 2 (6 / 3 = 7
// / 3 = 8 / 3 = 2). Apply models the same cycle with the same translations, so the two must be
// changed together.
Operation OperationAt(int writer, int step, const std::string& path) {
    const int i = step / 3;
    switch (step % 3) {
    case 0:
        return {{"add", path, "--pos", "Noun", "--forms", Word(writer, i), "--translation", "机"}};
    case 1:
        return {{"update", path, Word(writer, i), "--translation", "石"}};
    default:
        return {{"remove", path, Word(writer, i)}};
    }
}

// word -> translation after the first `steps` operations of a writer.
void Apply(std::map<std::string, std::string>& state, int writer, int steps) {
    // Replays from step 0, so `state` should come in empty. After 5 steps word 0 has come and gone
    // and word 1 is added and updated, which leaves one pair; after 3 steps the map is empty.
    for (int step = 0; step < steps; ++step) {
        const int i = step / 3;
        switch (step % 3) {
        case 0: state[Word(writer, i)] = "机"; break;
        case 1: state[Word(writer, i)] = "石"; break;
        default: state.erase(Word(writer, i)); break;
        }
    }
}

// Reads the file through the store class instead of the tool, so the check does not depend on the
// program being killed. Skipped entries and repeated words throw, because a map alone would hide
// both. An entry is known by its first source form.
std::map<std::string, std::string> FileState(const std::string& path) {
    std::map<std::string, std::string> state;
    UDFile_EX_50 store(path, false);
    if (!store.SkippedEntries().empty()) throw std::runtime_error("the file holds damaged entries");
    for (auto it = store.Begin(); !it.AtEnd(); it.Advance()) {
        const auto entry = it.Current();
        const std::string word = pennaro::WideToUtf8(entry.SourceForm(0));
        if (state.count(word)) throw std::runtime_error("two entries for " + word);
        state[word] = pennaro::WideToUtf8(entry.Translation());
    }
    return state;
}

// Gives the tool's exit status, 127 when it could not be started, and -1 when fork failed or a
// signal ended the tool. Writer takes any value but 0 as a failure.
int RunTool(const std::string& tool, const std::vector<std::string>& arguments) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        // The pointers lead into `tool` and `arguments`, which outlive the execv call; execv also
        // needs the null pointer that ends the list.
        std::vector<char*> argv{const_cast<char*>(tool.c_str())};
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        // Only the error stream is silenced; the tool's standard output still goes to the test's
        // own.
        if (null >= 0) ::dup2(null, 2);
        ::execv(tool.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    // A wait broken off by a signal is started again, so `status` is read only once the child has
    // been collected.
    while (::waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A writer process: runs the operations from `first` on, writing the
// number done so far into `countPath` after each one returns. Never returns.
[[noreturn]] void Writer(const std::string& tool, const std::string& path, int writer, int first,
                         int last, const std::string& countPath) {
    for (int step = first; step < last; ++step) {
        // The count goes up only after the tool has returned 0, so it never runs ahead of the
        // file. A kill between the tool's commit and the rename below leaves it one behind, which
        // is why KillRuns accepts two states.
        if (RunTool(tool, OperationAt(writer, step, path).arguments) != 0) ::_exit(3);
        const std::string count = std::to_string(step + 1) + "\n";
        // Written aside and renamed: a kill leaves the old count or the new one.
        const std::string aside = countPath + ".new";
        const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::write(fd, count.data(), count.size()) != static_cast<ssize_t>(count.size())) ::_exit(4);
        ::close(fd);
        if (::rename(aside.c_str(), countPath.c_str()) != 0) ::_exit(4);
    }
    ::_exit(0);
}

// The fallback covers a writer killed before it had written any count.
int ReadCount(const std::string& countPath, int fallback) {
    std::FILE* in = std::fopen(countPath.c_str(), "r");
    if (in == nullptr) return fallback;
    int count = fallback;
    if (std::fscanf(in, "%d", &count) != 1) count = fallback;
    std::fclose(in);
    return count;
}

// Each round starts a writer, kills it and compares the file with the two states it may hold, then
// starts the next writer from the state found. The file and the count carry over from round to
// round, so an error in one would spoil those after it.
bool KillRuns(const std::string& tool, const std::string& folder, int kills, unsigned seed) {
    const std::string path = folder + "/CRASH.MQUEJ";
    const std::string countPath = folder + "/count";
    { UDFile_EX_50(path, true).Flush(); }
    std::mt19937 random(seed);
    int done = 0;
    for (int kill = 0; kill < kills; ++kill) {
        // Parent and child both call setpgid, as either may run first after the fork. Killing the
        // group also reaches the tool process that the writer has started.
        const pid_t child = ::fork();
        if (child < 0) return false;
        if (child == 0) {
            ::setpgid(0, 0);
            Writer(tool, path, 0, done, done + 1000, countPath);
        }
        ::setpgid(child, child);
        // The kill moment: somewhere within the first few operations.
        ::usleep(std::uniform_int_distribution<unsigned>(0, 40000)(random));
        ::kill(-child, SIGKILL);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A writer ended by SIGKILL has not "exited", so it passes here. Status 3 means the tool
        // failed and 4 that the count could not be saved.
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "writer failed with %d\n", WEXITSTATUS(status));
            return false;
        }
        const int returned = ReadCount(countPath, done);
        std::map<std::string, std::string> before, after;
        // With 4 operations returned, `before` has word 1 as added and `after` has it with the new
        // translation. Each step changes the map, so two neighbouring states are never equal and
        // the match below is unambiguous.
        Apply(before, 0, returned);
        Apply(after, 0, returned + 1);
        std::map<std::string, std::string> now;
        try {
            now = FileState(path);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "after kill %d: %s\n", kill, e.what());
            return false;
        }
        if (now == after) {
            done = returned + 1;  // the change in flight was complete
        } else if (now == before) {
            done = returned;
        } else {
            std::fprintf(stderr, "after kill %d (%d operations returned): the file is neither\n", kill,
                         returned);
            return false;
        }
        // The next writer goes on from what the file holds.
        const std::string count = std::to_string(done) + "\n";
        // Brings a lagging count up to date. Suppose the file holds 5 operations and the count
        // says 4: a next writer killed after committing one more, but before saving its count,
        // would leave 6 against 4, and a good file would be rejected. No writer runs now, so a
        // plain write will do.
        if (std::FILE* out = std::fopen(countPath.c_str(), "w")) {
            std::fputs(count.c_str(), out);
            std::fclose(out);
        }
    }
    std::printf("%d kills, %d operations committed\n", kills, done);
    return true;
}

// Both writers work on one file at the same time with words of their own, so a change lost between
// them shows up as a missing word.
bool TwoWriters(const std::string& tool, const std::string& folder) {
    const std::string path = folder + "/TWO.MQUEJ";
    { UDFile_EX_50(path, true).Flush(); }
    constexpr int kAdds = 30;
    pid_t writers[2];
    for (int writer = 0; writer < 2; ++writer) {
        writers[writer] = ::fork();
        if (writers[writer] < 0) return false;
        if (writers[writer] == 0) {
            for (int i = 0; i < kAdds; ++i) {
                // Step 3 * i has remainder 0, so OperationAt gives only adds, one for each i.
                if (RunTool(tool, OperationAt(writer + 1, 3 * i, path).arguments) != 0) ::_exit(3);
            }
            ::_exit(0);
        }
    }
    for (pid_t writer : writers) {
        int status = 0;
        ::waitpid(writer, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "a concurrent writer failed\n");
            return false;
        }
    }
    std::map<std::string, std::string> expected;
    for (int writer = 1; writer <= 2; ++writer) {
        for (int i = 0; i < kAdds; ++i) expected[Word(writer, i)] = "机";
    }
    // Comparing whole maps also catches an extra word or a wrong translation, not just a lost
    // entry.
    if (FileState(path) != expected) {
        std::fprintf(stderr, "two writers: an entry was lost\n");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: userdict_crash_test EJUSERDICT KILLS [SEED]\n");
        return 2;
    }
    const std::string tool = argv[1];
    const int kills = std::atoi(argv[2]);
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u;
    char pattern[] = "/tmp/userdict-crash-XXXXXX";
    // The shorter pattern fits in the array sized by the longer one. mkdtemp then replaces the X's
    // in place, so `pattern` becomes the folder name.
    if (std::filesystem::is_directory("/dev/shm")) std::snprintf(pattern, sizeof pattern, "/dev/shm/udcrash-XXXXXX");
    if (::mkdtemp(pattern) == nullptr) return 2;
    const std::string folder = pattern;
    bool passed = false;
    try {
        passed = KillRuns(tool, folder, kills, seed) && TwoWriters(tool, folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    // With an error code passed in, remove_all reports a failed cleanup there instead of throwing,
    // and the test's result stands.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return passed ? 0 : 1;
}
