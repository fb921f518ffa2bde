/*
 * Opens a descriptor without truncating, locks the whole file, empties it if the mode asks, and
 * then wraps the descriptor in a C stream. That order matters: O_TRUNC at the open would destroy
 * the contents before the lock could refuse the caller. The share flag picks the lock kind, and
 * the lock kind may widen the access the descriptor is opened with.
 */
#include "platform/files/SharedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/files/FileDescriptor.h"
#include "platform/files/FileException.h"
#include "platform/files/OfdLock.h"

namespace pennaro {
namespace {

struct OpenMode {
    int access = O_RDONLY;
    bool truncate = false;
    bool append = false;
    char streamMode[4] = {};
};

bool ParseMode(const char* mode, OpenMode& out) {
    if (!mode) return false;
    // Only the first letter and a plus anywhere count, so "r+bc" becomes "r+b" and "wt" becomes
    // "wb".
    const bool plus = std::string(mode).find('+') != std::string::npos;
    switch (mode[0]) {
        case 'r': out.access = plus ? O_RDWR : O_RDONLY; break;
        case 'w': out.access = plus ? O_RDWR : O_WRONLY; out.truncate = true; break;
        case 'a': out.access = plus ? O_RDWR : O_WRONLY; out.append = true; break;
        default: return false;
    }
    out.streamMode[0] = mode[0];
    out.streamMode[1] = plus ? '+' : 'b';
    out.streamMode[2] = plus ? 'b' : '\0';
    return true;
}

RangeLockKind LockKindFor(ShareFlag share) {
    return share == ShareFlag::DenyRead || share == ShareFlag::DenyReadWrite
               ? RangeLockKind::Exclusive
               : RangeLockKind::Shared;
}

// A shared lock needs a descriptor open for reading, an exclusive one a
// descriptor open for writing.
int AccessFor(RangeLockKind kind, int access) {
    if (kind == RangeLockKind::Shared && access == O_WRONLY) return O_RDWR;
    if (kind == RangeLockKind::Exclusive && access == O_RDONLY) return O_RDWR;
    return access;
}

int OpenCreating(const char* name, int access, bool append) {
    // O_CREAT creates only a missing file; it never empties an existing one.
    int flags = access | O_CREAT | O_CLOEXEC | (append ? O_APPEND : 0);
    int fd;
    do {
        fd = ::open(name, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

FILE* OpenSharedFile(const char* name, const char* mode, ShareFlag share) {
    OpenMode parsed;
    if (!name || !ParseMode(mode, parsed)) throw FileException(name, EINVAL);

    RangeLockKind kind = LockKindFor(share);
    int access = AccessFor(kind, parsed.access);
    FileDescriptor fd(OpenCreating(name, access, parsed.append));
    if (!fd.IsOpen() && access != parsed.access && (errno == EACCES || errno == EROFS)) {
        // The file does not allow the extra access the lock would need: open
        // it as asked and hold the lock that descriptor can carry.
        access = parsed.access;
        // A read-only descriptor can carry just a shared lock and a write-only one just an
        // exclusive lock, whatever the share flag chose.
        kind = access == O_RDONLY ? RangeLockKind::Shared : RangeLockKind::Exclusive;
        fd.Reset(OpenCreating(name, access, parsed.append));
    }
    if (!fd.IsOpen()) ThrowFileExceptionForErrno(name);

    bool locked = false;
    try {
        locked = TryLockRange(fd.Get(), kind, 0, 0);
    } catch (const std::system_error& e) {
        // The throwing helper takes its number from errno, so the one kept in the exception is put
        // back first.
        errno = e.code().value();
        ThrowFileExceptionForErrno(name);
    }
    if (!locked) throw FileAccessDenied(name);

    if (parsed.truncate && ::ftruncate(fd.Get(), 0) != 0) ThrowFileExceptionForErrno(name);

    // Unlike fopen, fdopen does not truncate for "w".
    FILE* stream = ::fdopen(fd.Get(), parsed.streamMode);
    if (!stream) throw TooManyFilesOpened(name);
    // From here fclose closes the descriptor, so the wrapper must give up ownership.
    fd.Release();
    return stream;
}

}  // namespace pennaro
