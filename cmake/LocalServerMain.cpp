// The program of a local server (pennaro_add_local_server): an object host
// whose code is all in its module, which sits beside the program. Activation
// without a session bus loads the same module into the client instead.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/com/LocalServerEntry.h"

namespace {

// The folder of the running program.
std::string ProgramFolder() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return ".";
    path.resize(static_cast<std::size_t>(length));
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string(slash == 0 ? "/" : ".") : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string module = ProgramFolder() + "/" PENNARO_SERVER_MODULE_FILE;
    void* library = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s: cannot load %s: %s\n", argv[0], module.c_str(), ::dlerror());
        return 2;
    }
    auto entry = reinterpret_cast<pennaro::LocalServerEntry>(::dlsym(library, pennaro::kLocalServerEntryName));
    if (entry == nullptr) {
        std::fprintf(stderr, "%s: %s has no server entry\n", argv[0], module.c_str());
        return 2;
    }
    return entry(argc, argv);
}
