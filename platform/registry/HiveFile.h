#pragma once
// One hive kept in a file of its own, shared by every process of the suite.
//
// Readers read the file without a lock: it is only ever replaced whole
// (written aside and renamed over), so a reader sees one whole version.
// Writers take an exclusive lock on a stable side file "<hive>.lock", re-read
// the hive under it (another process may have written since), apply their
// change, and replace the file; before the replacement the current good file
// is kept as "<hive>.bak". A damaged file (cut short, not parseable) is moved
// aside as "<hive>.damaged-<time>-<pid>", reported, and the backup put back.
//
// Not thread-safe: the registry store serialises access.
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/files/FileDescriptor.h"
#include "platform/registry/RegistryTree.h"

namespace pennaro::registry {

class HiveFile {
public:
    // The hive "<folder>/<rootName>.reg"; the folder is created on the first write.
    HiveFile(std::string folder, std::u16string rootName);

    const std::string& Folder() const { return folder_; }
    const std::string& FileName() const { return fileName_; }
    const std::string& Path() const { return path_; }

    // The freshest contents: the file is re-read when it was replaced or
    // changed since it was last read.
    const RegistryKey& Current();

    // Applies `change` to the freshest contents under the writers' lock and
    // writes the hive when `change` returns true. Returns false when the hive
    // could not be written; the contents then stay as they were on disk.
    bool Modify(const std::function<bool(RegistryKey&)>& change);

    // Grows whenever the contents this object holds may have changed.
    std::uint64_t Version() const { return version_; }

private:
    bool IsStale() const;
    void Load(bool lockHeld);
    bool ReadAndParse(FileDescriptor& fd, RegistryKey& tree, std::string& error);
    void Recover(const std::string& error, FileDescriptor damaged, const struct stat& damagedInfo);
    void Empty();
    std::string AsidePath() const;

    std::string folder_;
    std::u16string rootName_;
    std::string fileName_;
    std::string path_;
    RegistryKey tree_;
    FileDescriptor loaded_;  // the file tree_ came from; held so its inode stays unique
    struct stat loadedStat_ {};
    bool loadedOnce_ = false;
    bool stale_ = false;
    // The file in place could not be read nor moved aside: what is held
    // came from the backup, and the file must not become the backup.
    bool damagedInPlace_ = false;
    std::uint64_t version_ = 0;
};

// Replaces the rename the hive writer uses to move files aside and to keep
// backups (null puts ::rename back), so that tests can make it fail.
void SetHiveRenameForTesting(int (*rename)(const char*, const char*));

}  // namespace pennaro::registry
