// Run by hand: writers of one user dictionary killed at random moments, N
// times; after each kill the dictionary must read whole. Prints the count.
//   je_userdict_kill_loop FOLDER N
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/VendorFileFormat.h"
#include "engine/je/vendor/userdict/UserDictionaryStore.h"

using namespace pennaro::je;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER N\n", argv[0]);
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/loop.jud";
    const int kills = std::atoi(argv[2]);
    std::ofstream(path, std::ios::binary) << EmptyVendorFile(VendorFileKind::UserDictionary);
    std::mt19937 random(std::random_device{}());
    std::size_t most = 0;
    for (int i = 0; i < kills; ++i) {
        const pid_t child = ::fork();
        if (child < 0) return 1;
        if (child == 0) {
            // Delete-then-add replacements, as the engine makes them.
            for (unsigned n = 0;; ++n) {
                const std::string old = "w" + std::to_string(n % 7) + ";n;;old();";
                const std::string now = "w" + std::to_string(n % 7) + ";n;;new" + std::to_string(n) + "();";
                DeleteUserDictionaryEntry(path, old);
                AddUserDictionaryEntry(path, now);
                AddUserDictionaryEntry(path, old);
                DeleteUserDictionaryEntry(path, now);
            }
        }
        ::usleep(std::uniform_int_distribution<unsigned>(0, 20000)(random));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        std::vector<VendorEntry> entries;
        const int code = ReadUserDictionary(path, entries);
        if (code != kVendorSuccess) {
            std::fprintf(stderr, "kill %d: the dictionary does not read (code %d)\n", i + 1, code);
            return 1;
        }
        most = std::max(most, entries.size());
    }
    std::printf("%d kills: the dictionary read whole after each (up to %zu entries)\n", kills, most);
    return 0;
}
