/*
 * Builds one flock request per operation and hands it to fcntl. A conflicting lock is an ordinary
 * false result, while other failures are thrown carrying the errno of the call.
 */
#include "platform/files/OfdLock.h"

#include <fcntl.h>

#include <cerrno>
#include <system_error>

namespace pennaro {
namespace {

struct flock MakeLock(short type, off_t start, off_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    lock.l_pid = 0;  // must be zero for OFD locks
    return lock;
}

short TypeOf(RangeLockKind kind) { return kind == RangeLockKind::Shared ? F_RDLCK : F_WRLCK; }

[[noreturn]] void Fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

bool TryLockRange(int fd, RangeLockKind kind, off_t start, off_t length) {
    struct flock lock = MakeLock(TypeOf(kind), start, length);
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
    // POSIX allows either number for a conflicting lock, so both mean that another holder is in
    // the way.
    if (errno == EAGAIN || errno == EACCES) return false;
    Fail("F_OFD_SETLK");
}

void LockRange(int fd, RangeLockKind kind, off_t start, off_t length) {
    struct flock lock = MakeLock(TypeOf(kind), start, length);
    while (fcntl(fd, F_OFD_SETLKW, &lock) != 0) {
        // A signal handler can interrupt the wait; the request is then made again.
        if (errno != EINTR) Fail("F_OFD_SETLKW");
    }
}

void UnlockRange(int fd, off_t start, off_t length) {
    struct flock lock = MakeLock(F_UNLCK, start, length);
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0) Fail("F_OFD_SETLK unlock");
}

bool CanLockRange(int fd, RangeLockKind kind, off_t start, off_t length) {
    struct flock lock = MakeLock(TypeOf(kind), start, length);
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0) Fail("F_OFD_GETLK");
    // The kernel sets the type to F_UNLCK when nothing conflicts, and otherwise overwrites the
    // request with a conflicting lock.
    return lock.l_type == F_UNLCK;
}

}  // namespace pennaro
