#include "platform/files/FileOpening.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/FileException.h"

namespace pennaro {
namespace {

int OpenRetrying(const char* name, int flags, mode_t permissions = 0) {
    int fd;
    do {
        fd = ::open(name, flags | O_CLOEXEC, permissions);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

FILE* CreateNewFile(const char* name, const char* mode) {
    if (!name || !mode) throw FileException(name, EINVAL);
    const int fd = OpenRetrying(name, O_CREAT | O_EXCL | O_RDWR, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        if (errno == EEXIST) return nullptr;
        ThrowFileExceptionForErrno(name);
    }
    FILE* stream = ::fdopen(fd, mode);
    if (!stream) {
        const int error = errno;
        ::close(fd);
        errno = error;
        ThrowFileExceptionForErrno(name);
    }
    return stream;
}

int OpenFileForReading(const char* name) {
    const int fd = name ? OpenRetrying(name, O_RDONLY) : -1;
    if (fd < 0) throw FileException(name);
    return fd;
}

int OpenFileForUpdate(const char* name) {
    if (!name) throw FileException(name, EINVAL);
    const int fd = OpenRetrying(name, O_RDWR);
    if (fd < 0) throw FileException(name, errno);
    return fd;
}

int CreateOrTruncateFile(const char* name) {
    if (!name) throw FileException(name, EINVAL);
    const int fd = OpenRetrying(name, O_CREAT | O_TRUNC | O_RDWR, S_IRUSR | S_IWUSR);
    if (fd < 0) throw FileException(name, errno);
    return fd;
}

}  // namespace pennaro
