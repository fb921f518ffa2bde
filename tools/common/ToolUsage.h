#pragma once
// The command-line conventions every tool of the suite follows: "--help"
// (or "-h") among the arguments prints the usage on standard output and
// exits 0; a usage error prints the message and the usage on standard error
// and exits 2. Header-only, so that every tool can use it whatever it links.
#include <cstdio>
#include <cstring>

namespace pennaro::tools {

inline constexpr int kUsageErrorStatus = 2;

// True when the arguments ask for help; the usage has then been printed.
// Arguments after "--" are never switches.
inline bool PrintHelpIfAsked(int argc, char** argv, const char* usage) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return false;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return true;
        }
    }
    return false;
}

// Prints the message (when not null) and the usage on standard error;
// returns the status a usage error exits with.
inline int UsageError(const char* usage, const char* message = nullptr) {
    if (message) std::fprintf(stderr, "%s\n", message);
    std::fputs(usage, stderr);
    return kUsageErrorStatus;
}

}  // namespace pennaro::tools
