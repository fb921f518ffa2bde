#pragma once
// A fuzz run of a target that includes this fails any input that takes more
// than a few seconds (a hang), unless the command line sets its own limit.
// The corpus replay in ctest does not call it.
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args(*argv, *argv + *argc);
    for (char* arg : args) {
        if (std::strncmp(arg, "-timeout=", 9) == 0) return 0;
    }
    static char limit[] = "-timeout=5";
    args.push_back(limit);
    *argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    *argv = args.data();
    return 0;
}
