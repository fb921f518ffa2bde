#include "servers/mailfile/MailResultSaver.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "engine/common/UserDataFolder.h"

extern char** environ;

namespace pennaro {

namespace {

constexpr unsigned kLastNumber = 0xFFFFFE;

// True when the name was free and is now ours (an empty file).
bool ClaimName(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

std::string ResultFileName(unsigned number) {
    char name[32];
    std::snprintf(name, sizeof name, "OE%06x.eml", number);
    return name;
}

std::optional<std::string> SaveResultMail(const EMail2& mail, const std::string& folder) {
    if (folder.empty() || !MakeFolderLevels(folder)) return std::nullopt;
    const std::string base = folder.back() == '/' ? folder : folder + "/";
    for (unsigned i = 0; i <= kLastNumber; ++i) {
        const std::string path = base + ResultFileName(i);
        if (!ClaimName(path)) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        if (mail.SaveToFile(path)) return path;
        ::unlink(path.c_str());
        return std::nullopt;
    }
    return std::nullopt;
}

void OpenWithDesktop(const std::string& path) {
    std::vector<char*> argv{const_cast<char*>("xdg-open"), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) return;
    // The opener hands the file on and ends; reap it so no zombie stays.
    int status = 0;
    ::waitpid(pid, &status, 0);
}

}  // namespace pennaro
