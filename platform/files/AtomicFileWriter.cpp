#include "platform/files/AtomicFileWriter.h"

#include <mutex>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>
#include <system_error>

#include "platform/files/FileException.h"
#include "platform/files/OfdLock.h"
#include "platform/files/PathHelpers.h"

namespace pennaro {
namespace {

constexpr const char kTemporarySuffix[] = ".tmp-";

std::string TemporaryName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random(std::random_device{}());
    return path + kTemporarySuffix + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(random() % 1000000);
}

void SyncFolderOf(const std::string& path) {
    std::string folder(FolderOf(path));
    if (folder.empty()) folder = ".";
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The rename itself has happened; a folder that cannot be synced only
    // weakens durability across a power cut.
    if (dir.IsOpen()) ::fsync(dir.Get());
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path, std::optional<mode_t> mode) : path_(std::move(path)) {
    struct stat existing {};
    const bool exists = ::stat(path_.c_str(), &existing) == 0;
    for (int attempt = 0; attempt < 100 && !fd_.IsOpen(); ++attempt) {
        temporaryPath_ = TemporaryName(path_);
        // 0666 lets the umask decide, as for any newly created file; a given
        // mode holds from the start, so the contents are never more open.
        fd_.Reset(::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                         mode.value_or(0666)));
        if (!fd_.IsOpen() && errno != EEXIST && errno != EINTR) ThrowFileExceptionForErrno(path_);
        // The lock marks the file as live until the rename. A cleaner that
        // found it unlocked in the moment between the open and the lock holds
        // it now and removes it: this name is given up for another.
        try {
            if (fd_.IsOpen() && !TryLockRange(fd_.Get(), RangeLockKind::Exclusive, 0, 0)) fd_.Reset();
        } catch (const std::system_error&) {
            // A file system without such locks: no cleaner can take one there either.
        }
    }
    if (!fd_.IsOpen()) ThrowFileExceptionForErrno(path_);
    // A rewrite keeps the permissions the file had, unless told otherwise.
    if (mode) ::fchmod(fd_.Get(), *mode);
    else if (exists) ::fchmod(fd_.Get(), existing.st_mode & 07777);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) Discard();
}

void AtomicFileWriter::Discard() {
    if (fd_.IsOpen()) {
        fd_.Reset();
        ::unlink(temporaryPath_.c_str());
    }
}

void AtomicFileWriter::Write(std::string_view bytes) {
    if (committed_ || !fd_.IsOpen()) throw FileException(path_, EBADF);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_.Get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            ThrowFileExceptionForErrno(path_);
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

namespace {

std::mutex& RenameHookLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}
std::function<void(const std::string&)>& RenameHook() {
    static auto* hook = new std::function<void(const std::string&)>;
    return *hook;
}

}  // namespace

void SetAtomicFileRenameTestHook(std::function<void(const std::string& target)> hook) {
    std::lock_guard guard(RenameHookLock());
    RenameHook() = std::move(hook);
}

void AtomicFileWriter::Commit() {
    if (committed_ || !fd_.IsOpen()) throw FileException(path_, EBADF);
    if (::fsync(fd_.Get()) != 0) ThrowFileExceptionForErrno(path_);
    // A second descriptor of the same open file description keeps the lock
    // through the rename once the first is closed.
    const FileDescriptor lock(::fcntl(fd_.Get(), F_DUPFD_CLOEXEC, 0));
    if (!lock.IsOpen()) ThrowFileExceptionForErrno(path_);
    if (::close(fd_.Release()) != 0) {
        const int error = errno;
        ::unlink(temporaryPath_.c_str());
        errno = error;
        ThrowFileExceptionForErrno(path_);
    }
    {
        std::function<void(const std::string&)> hook;
        {
            std::lock_guard guard(RenameHookLock());
            hook = RenameHook();
        }
        if (hook) hook(path_);
    }
    if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporaryPath_.c_str());
        errno = error;
        ThrowFileExceptionForErrno(path_);
    }
    committed_ = true;
    SyncFolderOf(path_);
    RemoveStaleTemporaryFiles(path_);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, std::optional<mode_t> mode) {
    AtomicFileWriter writer(path, mode);
    writer.Write(bytes);
    writer.Commit();
}

void RemoveStaleTemporaryFiles(const std::string& path) {
    std::string folder(FolderOf(path));
    if (folder.empty()) folder = ".";
    const std::string prefix = std::string(FileNameOf(path)) + kTemporarySuffix;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::string_view(entry->d_name).substr(0, prefix.size()) != prefix) continue;
        const std::string name = JoinPath(folder, entry->d_name);
        const FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd.IsOpen()) {
            // A link left where a file was expected is no one's.
            if (errno == ELOOP) ::unlink(name.c_str());
            continue;
        }
        struct stat opened {}, named {};
        try {
            // Held by its writer: live. Taken here, it stays taken until the
            // name is gone, so no writer can start using it meanwhile.
            if (!TryLockRange(fd.Get(), RangeLockKind::Shared, 0, 0)) continue;
        } catch (const std::system_error&) {
            continue;
        }
        if (::fstat(fd.Get(), &opened) == 0 && ::lstat(name.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            ::unlink(name.c_str());
    }
    ::closedir(dir);
}

}  // namespace pennaro
