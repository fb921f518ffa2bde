#include "platform/files/AtomicFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>

#include "platform/files/FileException.h"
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

void AtomicFileWriter::Commit() {
    if (committed_ || !fd_.IsOpen()) throw FileException(path_, EBADF);
    if (::fsync(fd_.Get()) != 0) ThrowFileExceptionForErrno(path_);
    if (::close(fd_.Release()) != 0) {
        const int error = errno;
        ::unlink(temporaryPath_.c_str());
        errno = error;
        ThrowFileExceptionForErrno(path_);
    }
    if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporaryPath_.c_str());
        errno = error;
        ThrowFileExceptionForErrno(path_);
    }
    committed_ = true;
    SyncFolderOf(path_);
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
        if (std::string_view(entry->d_name).substr(0, prefix.size()) == prefix) {
            ::unlink(JoinPath(folder, entry->d_name).c_str());
        }
    }
    ::closedir(dir);
}

}  // namespace pennaro
