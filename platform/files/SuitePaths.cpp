/*
 * Works out the suite's folders from the environment and creates folders on request. The lookups
 * only build text, so a folder they name may not exist until EnsureFolder has run.
 */
#include "platform/files/SuitePaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace pennaro {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset.
    return value && *value ? value : "";
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    return home.empty() ? "/tmp" : home;
}

std::string Resolve(const char* underSuiteHome, const char* xdgVariable,
                    const std::string& fallback) {
    if (std::string root = Env("PENNARO_HOME"); !root.empty()) return root + "/" + underSuiteHome;
    if (std::string xdg = Env(xdgVariable); !xdg.empty()) return xdg + "/pennaro";
    return fallback;
}

}  // namespace

std::string ConfigFolder() {
    return Resolve("config", "XDG_CONFIG_HOME", HomeFolder() + "/.config/pennaro");
}

std::string UserDataFolder() {
    return Resolve("data", "XDG_DATA_HOME", HomeFolder() + "/.local/share/pennaro");
}

std::string RuntimeFolder() {
    return Resolve("run", "XDG_RUNTIME_DIR", "/tmp/pennaro-" + std::to_string(getuid()));
}

const std::string& EnsureFolder(const std::string& path) {
    // Starting at 1 skips the root slash, so "/a/b" makes "/a" and then "/a/b".
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        std::string prefix = path.substr(0, pos);
        // EEXIST is normal for the upper folders and when another process creates one first.
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            throw std::system_error(errno, std::generic_category(), "cannot create " + prefix);
    }
    // This refers to the argument, so the result for a temporary must not be kept by reference.
    return path;
}

}  // namespace pennaro
