#include "platform/testsupport/FullDisk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "platform/testsupport/TestHome.h"

namespace pennaro::testing {
namespace {

// Exit codes the child keeps for itself.
constexpr int kSetupFailed = 126;
constexpr int kThrew = 127;

bool WriteWhole(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// In the child: own namespaces, the tmpfs over the folder. Answers what
// failed, or an empty text.
std::string EnterFullDisk(unsigned sizeKiB, const std::string& folder) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        WriteWhole("/proc/self/setgroups", "deny");
        if (!WriteWhole("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !WriteWhole("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n")) {
            return std::string("writing the user namespace maps: ") + std::strerror(errno);
        }
    } else {
        // A user namespace needs a single-threaded caller (a sanitizer's
        // runtime may keep a thread even in a fresh child); a privileged
        // caller can do with a mount namespace alone.
        const std::string refused = std::string("unshare(CLONE_NEWUSER | CLONE_NEWNS): ") +
                                    std::strerror(errno);
        if (::unshare(CLONE_NEWNS) != 0) return refused;
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("making the mounts private: ") + std::strerror(errno);
    }
    const std::string options = "size=" + std::to_string(sizeKiB) + "k,mode=0700";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        return "mounting a tmpfs on " + folder + ": " + std::strerror(errno);
    }
    return {};
}

}  // namespace

int RunOnFullDisk(unsigned sizeKiB, const std::function<int(const std::string& folder)>& run) {
    const std::string folder = MakeTestFolder("full-disk");
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        ::close(report[0]);
        const std::string failure = EnterFullDisk(sizeKiB, folder);
        if (!failure.empty()) {
            (void)!::write(report[1], failure.data(), failure.size());
            ::_exit(kSetupFailed);
        }
        int result = kThrew;
        try {
            result = run(folder);
        } catch (const std::exception& e) {
            const std::string what = std::string("the function threw: ") + e.what();
            (void)!::write(report[1], what.data(), what.size());
        } catch (...) {
        }
        ::_exit(result);
    }
    ::close(report[1]);
    std::string message;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(report[0], buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        message.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status)) throw std::runtime_error("the full-disk child did not exit normally");
    const int code = WEXITSTATUS(status);
    if (code == kSetupFailed) {
        throw std::runtime_error("the system denies a private tmpfs for the full-disk test (" +
                                 message + ")");
    }
    if (code == kThrew) throw std::runtime_error("full-disk child: " + message);
    return code;
}

}  // namespace pennaro::testing
