#include "servers/webpage/OptionsLauncher.h"

#include <limits.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

extern char** environ;

namespace pennaro {

std::string SettingsProgramPath() {
    char resolved[PATH_MAX];
    if (realpath("/proc/self/exe", resolved) == nullptr) return {};
    std::string path = resolved;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1) + "ProxySettings";
}

SettingsProgramLauncher::SettingsProgramLauncher(std::string program) : program_(std::move(program)) {}

bool SettingsProgramLauncher::LaunchOnce() {
    std::lock_guard hold(lock_);
    if (running_ > 0) {
        int status = 0;
        if (waitpid(running_, &status, WNOHANG) == 0) return false;  // still running
        running_ = -1;
    }
    if (program_.empty() || access(program_.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "WebPageTranslator: the proxy settings program is not installed (%s)\n",
                     program_.empty() ? "no path" : program_.c_str());
        return false;
    }
    char* argv[] = {program_.data(), nullptr};
    pid_t child = -1;
    if (posix_spawn(&child, program_.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    running_ = child;
    return true;
}

}  // namespace pennaro
