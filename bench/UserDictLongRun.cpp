// A long randomized run of the user dictionary store against its model:
// 5,000 changes, checked after each one and again after reopening the file.
//   userdict_long_run [STEPS] [SEED]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/ej/userdict/tests/UDFileOracle.h"

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::atoi(argv[1]) : 5000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;
    std::string folder = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/userdict-run-XXXXXX"
                                                                   : "/tmp/userdict-run-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) return 2;
    const std::string path = folder + "/RUN.MQUEJ";
    pennaro::test::UDFileOracle oracle(seed);
    std::string failure;
    {
        pennaro::UDFile_EX_50 store(path, true);
        for (int step = 1; step <= steps && failure.empty(); ++step) {
            failure = oracle.Step(store);
            if (failure.empty()) failure = oracle.Check(store);
            if (!failure.empty()) failure = "step " + std::to_string(step) + ": " + failure;
        }
    }
    if (failure.empty()) {
        pennaro::UDFile_EX_50 reopened(path, false);
        failure = oracle.Check(reopened);
        if (!failure.empty()) failure = "after reopening: " + failure;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    std::printf("%d changes checked, %zu entries at the end\n", steps, oracle.Size());
    return 0;
}
