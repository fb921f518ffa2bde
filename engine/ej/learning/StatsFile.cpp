#include "engine/ej/learning/StatsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/ej/features/CoreDiagnostics.h"
#include "engine/ej/learning/LearningFile.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/FileException.h"
#include "platform/files/OfdLock.h"
#include "platform/files/AtomicFileWriter.h"

namespace pennaro {
namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

StatsFile::StatsFile(std::string path, const Dictionary_EX& dictionary) : path_(std::move(path)) {
    LearningFileContents contents = ReadLearningFile(path_, dictionary);
    switch (contents.status) {
    case LearningFileContents::kTooLarge:
        RecordCoreDiagnostic("learning file " + path_ + " is larger than its reader accepts",
                             "learning file too large");
        throw FileException(path_, EFBIG);
    case LearningFileContents::kUnreadable:
        unreadable_ = true;
        fileExists_ = true;
        break;
    case LearningFileContents::kRead:
        fileExists_ = true;
        values_ = std::move(contents.values);
        olderVersion_ = !contents.currentVersion && !values_.empty();
        break;
    case LearningFileContents::kMissing:
        break;
    }
}

bool StatsFile::GetLearned(const LearningKey& key, float* value) {
    std::lock_guard guard(lock_);
    const auto found = values_.find(key);
    if (found == values_.end()) return false;
    *value = found->second;
    return true;
}

void StatsFile::SetLearned(const LearningKey& key, float value) {
    std::lock_guard guard(lock_);
    values_.insert_or_assign(key, value);
    changes_.insert_or_assign(key, value);
}

void StatsFile::Forget(const LearningKey& key) {
    std::lock_guard guard(lock_);
    if (values_.erase(key) == 0) return;
    changes_.insert_or_assign(key, std::nullopt);
}

void StatsFile::ClearAll() {
    std::lock_guard guard(lock_);
    values_.clear();
    changes_.clear();
    cleared_ = true;
}

std::size_t StatsFile::Size() {
    std::lock_guard guard(lock_);
    return values_.size();
}

void StatsFile::MoveUnreadableAside() {
    std::string aside = path_ + ".unreadable";
    for (int n = 1; Exists(aside); ++n) aside = path_ + ".unreadable." + std::to_string(n);
    if (::rename(path_.c_str(), aside.c_str()) != 0 && errno != ENOENT) {
        ThrowFileExceptionForErrno(path_);
    }
    RecordCoreDiagnostic("learning file " + path_ + " could not be read; kept as " + aside,
                         "unreadable learning file kept aside");
}

bool StatsFile::LockedElsewhere() {
    const std::string lockPath = path_ + ".lock";
    FileDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CLOEXEC));
    // No side file yet: nobody holds it.
    if (!lock.IsOpen()) return false;
    return !CanLockRange(lock.Get(), RangeLockKind::Exclusive, 0, 0);
}

void StatsFile::Flush() {
    std::lock_guard guard(lock_);
    if (changes_.empty() && !cleared_ && fileExists_ && !unreadable_) return;

    const std::string lockPath = path_ + ".lock";
    FileDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock.IsOpen()) ThrowFileExceptionForErrno(lockPath);
    LockRange(lock.Get(), RangeLockKind::Exclusive, 0, 0);
    RemoveStaleTemporaryFiles(path_);

    LearnedValues merged;
    if (unreadable_) {
        MoveUnreadableAside();
        unreadable_ = false;
    } else {
        LearningFileContents onDisk = ReadLearningFile(path_);
        switch (onDisk.status) {
        case LearningFileContents::kTooLarge:
            throw FileException(path_, EFBIG);
        case LearningFileContents::kUnreadable:
            // Spoiled since it was read: keep it, as at opening.
            MoveUnreadableAside();
            break;
        case LearningFileContents::kRead:
            // A document of an older version is what this store read (and
            // re-derived) when it opened: its own values stand for it.
            merged = onDisk.currentVersion || !olderVersion_ ? std::move(onDisk.values) : values_;
            break;
        case LearningFileContents::kMissing:
            break;
        }
    }
    if (cleared_) merged.clear();
    for (const auto& [key, value] : changes_) {
        if (value) {
            merged.insert_or_assign(key, *value);
        } else {
            merged.erase(key);
        }
    }
    const std::size_t skipped = WriteLearningFile(path_, merged);
    if (skipped != 0) {
        RecordCoreDiagnostic(FormatBounded(kCoreDiagnosticArea,
                                           "learning file %s: %zu keys hold characters XML cannot "
                                           "carry and were left out",
                                           path_.c_str(), skipped),
                             "learning keys left out");
    }
    values_ = std::move(merged);
    changes_.clear();
    cleared_ = false;
    fileExists_ = true;
    olderVersion_ = false;
}

}  // namespace pennaro
