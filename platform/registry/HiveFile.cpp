#include "platform/registry/HiveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileException.h"
#include "platform/files/OfdLock.h"
#include "platform/files/SuitePaths.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/RegistryReports.h"

namespace pennaro::registry {
namespace {

// The writers' lock, on a file that is never replaced.
class SideLock {
public:
    explicit SideLock(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_.IsOpen()) LockRange(fd_.Get(), RangeLockKind::Exclusive, 0, 0);
    }
    bool Held() const { return fd_.IsOpen(); }

private:
    FileDescriptor fd_;  // closing it releases the lock
};

// Hives hold the user's own configuration: only the user reads them.
constexpr mode_t kHiveMode = 0600;

int (*renameFile)(const char*, const char*) = ::rename;

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts {};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

}  // namespace

void SetHiveRenameForTesting(int (*rename)(const char*, const char*)) {
    renameFile = rename ? rename : ::rename;
}

HiveFile::HiveFile(std::string folder, std::u16string rootName)
    : folder_(std::move(folder)), rootName_(std::move(rootName)), tree_(rootName_) {
    std::string root;
    EncodeUtf8(rootName_, root);
    fileName_ = root + ".reg";
    path_ = folder_ + "/" + fileName_;
}

const RegistryKey& HiveFile::Current() {
    if (IsStale()) Load(false);
    return tree_;
}

bool HiveFile::IsStale() const {
    if (!loadedOnce_ || stale_) return true;
    struct stat now {};
    if (::stat(path_.c_str(), &now) != 0) return loaded_.IsOpen();  // removed since
    return !loaded_.IsOpen() || !SameFile(now, loadedStat_);
}

void HiveFile::Empty() {
    tree_ = RegistryKey(rootName_);
    loaded_.Reset();
    loadedStat_ = {};
    damagedInPlace_ = false;
}

std::string HiveFile::AsidePath() const {
    return path_ + ".damaged-" + Timestamp() + "-" + std::to_string(getpid());
}

bool HiveFile::ReadAndParse(FileDescriptor& fd, RegistryKey& tree, std::string& error) {
    std::string text;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd.Get(), buffer, sizeof buffer)) != 0) {
        if (got < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            return false;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    return ParseHive(text, rootName_, tree, error);
}

void HiveFile::Load(bool lockHeld) {
    loadedOnce_ = true;
    stale_ = false;
    ++version_;
    FileDescriptor fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        // No file yet is an empty hive. A file that cannot be read is kept as
        // it is and seen as empty; writes will report the failure.
        Empty();
        return;
    }
    struct stat info {};
    ::fstat(fd.Get(), &info);
    RegistryKey parsed(rootName_);
    std::string error;
    if (ReadAndParse(fd, parsed, error)) {
        tree_ = std::move(parsed);
        loaded_ = std::move(fd);
        loadedStat_ = info;
        damagedInPlace_ = false;
        return;
    }
    if (lockHeld) {
        Recover(error, std::move(fd), info);
        return;
    }
    // Look again under the writers' lock: a writer may have put a good file
    // in place meanwhile, and recovery must not race another recovery.
    SideLock lock(path_ + ".lock");
    if (!lock.Held()) {
        Empty();
        return;
    }
    Load(true);
}

void HiveFile::Recover(const std::string& error, FileDescriptor damaged,
                       const struct stat& damagedInfo) {
    const std::string aside = AsidePath();
    std::string problem = "the hive file " + path_ + " is damaged (" + error + ")";
    const bool movedAside = renameFile(path_.c_str(), aside.c_str()) == 0;
    if (movedAside) {
        problem += "; it was kept as " + aside;
    } else {
        problem += "; it could not be moved aside (" + std::string(std::strerror(errno)) +
                   "), so it is left in place, never written over nor kept as the backup";
    }

    const std::string backup = path_ + ".bak";
    FileDescriptor fd(::open(backup.c_str(), O_RDONLY | O_CLOEXEC));
    RegistryKey restored(rootName_);
    std::string backupError;
    Empty();
    if (!movedAside) {
        // Seen as the backup (or empty) until the file changes.
        if (fd.IsOpen() && ReadAndParse(fd, restored, backupError)) tree_ = std::move(restored);
        loaded_ = std::move(damaged);
        loadedStat_ = damagedInfo;
        damagedInPlace_ = true;
    } else if (fd.IsOpen() && ReadAndParse(fd, restored, backupError)) {
        try {
            WriteFileAtomically(path_, FormatHive(restored), kHiveMode);
            tree_ = std::move(restored);
            problem += "; the previous copy was restored";
            FileDescriptor reopened(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
            if (reopened.IsOpen()) {
                ::fstat(reopened.Get(), &loadedStat_);
                loaded_ = std::move(reopened);
            }
        } catch (const FileException& e) {
            tree_ = std::move(restored);
            stale_ = true;
            problem += std::string("; the previous copy could not be restored: ") + e.what();
        }
    } else {
        problem += "; no good previous copy was found, the hive starts empty";
    }
    Report(problem);
}

bool HiveFile::Modify(const std::function<bool(RegistryKey&)>& change) {
    try {
        EnsureFolder(folder_);
    } catch (const std::system_error&) {
        return false;
    }
    SideLock lock(path_ + ".lock");
    if (!lock.Held()) return false;
    if (IsStale()) Load(true);
    if (!change(tree_)) return true;

    ++version_;
    if (damagedInPlace_) {
        // A damaged file still in place is moved aside first; it never
        // becomes the backup, and it is never written over.
        const std::string aside = AsidePath();
        if (renameFile(path_.c_str(), aside.c_str()) != 0) {
            Report("the hive file " + path_ + " is damaged and could not be moved aside (" +
                   std::strerror(errno) + "); nothing was written, the file and its backup are kept");
            stale_ = true;
            return false;
        }
        Report("the damaged hive file " + path_ + " was kept as " + aside);
        loaded_.Reset();
        damagedInPlace_ = false;
    }
    // The file in place is a good one (it was just read): keep it as the
    // backup before it is replaced. Without a backup the write still goes
    // on: the older backup stays as it was.
    if (loaded_.IsOpen()) {
        const std::string backup = path_ + ".bak";
        const std::string linking = backup + ".tmp-" + std::to_string(getpid());
        ::unlink(linking.c_str());
        if (::link(path_.c_str(), linking.c_str()) != 0 ||
            renameFile(linking.c_str(), backup.c_str()) != 0) {
            Report("the hive file " + path_ + " could not be kept as " + backup + " (" +
                   std::strerror(errno) + "); the previous backup is kept");
            ::unlink(linking.c_str());
        }
        // Under the writers' lock every other backup link is a killed writer's.
        RemoveStaleTemporaryFiles(backup);
    }
    try {
        WriteFileAtomically(path_, FormatHive(tree_), kHiveMode);
    } catch (const FileException&) {
        stale_ = true;  // re-read what is on disk
        return false;
    }
    FileDescriptor written(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (written.IsOpen() && ::fstat(written.Get(), &loadedStat_) == 0) {
        loaded_ = std::move(written);
    } else {
        stale_ = true;
    }
    return true;
}

}  // namespace pennaro::registry
