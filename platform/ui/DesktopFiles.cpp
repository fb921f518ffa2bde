#include "platform/ui/detail/DesktopFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/files/OfdLock.h"
#include "platform/files/SuitePaths.h"

namespace pennaro::ui_detail {

std::string DesktopFolder() { return EnsureFolder(RuntimeFolder() + "/desktop"); }

std::string ReadWholeFile(const std::string& path) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

DesktopTableLock::DesktopTableLock(const std::string& folder, std::string_view table)
    : fd_(open((folder + "/" + std::string(table) + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ < 0) return;
    try {
        LockRange(fd_, RangeLockKind::Exclusive, 0, 0);
    } catch (const std::system_error&) {
        close(fd_);
        fd_ = -1;
    }
}

DesktopTableLock::~DesktopTableLock() {
    if (fd_ >= 0) close(fd_);  // the lock goes with the description
}

void ReplaceDesktopTable(const std::string& path, std::string_view bytes) {
    // The lock is held, so the side name is this writer's alone.
    const std::string temporary = path + ".new";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot write " + temporary);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = errno;
            close(fd);
            unlink(temporary.c_str());
            throw std::system_error(error, std::generic_category(), "cannot write " + temporary);
        }
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        throw std::system_error(error, std::generic_category(), "cannot replace " + path);
    }
}

}  // namespace pennaro::ui_detail
