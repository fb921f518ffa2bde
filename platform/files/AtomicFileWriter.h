#pragma once
// Rewrites a file so that readers and a crash see either the old or the new
// whole file, never a mixture: the new contents go to a temporary file in
// the same folder, which is flushed to disk and renamed over the old one.
// For files no lock is held on: the rename replaces the inode, so a lock that
// must outlive the rewrite belongs on a stable side file. The temporary file
// itself is held under an OFD lock from its creation to the rename, which
// tells a live writer's temporary file from one a killed writer left; each
// successful rewrite removes the latter.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/FileDescriptor.h"

namespace pennaro {

class AtomicFileWriter {
public:
    // Creates the temporary file beside `path`. Throws a FileException. The
    // new file gets `mode` when given (exactly, whatever the umask), else the
    // permissions the file had, else 0666 less the umask.
    explicit AtomicFileWriter(std::string path, std::optional<mode_t> mode = std::nullopt);
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFileWriter();

    // Appends bytes. Throws a FileException (FileNoSpaceError when the disk
    // is full); the old file is untouched either way.
    void Write(std::string_view bytes);

    // Flushes to disk and renames over the target. Throws a FileException,
    // leaving the old file as it was.
    void Commit();

    const std::string& TargetPath() const { return path_; }
    const std::string& TemporaryPath() const { return temporaryPath_; }

private:
    void Discard();

    std::string path_;
    std::string temporaryPath_;
    FileDescriptor fd_;
    bool committed_ = false;
};

// For crash tests: called by every Commit of the process after the new
// contents are on disk and before the rename, with the target path; an empty
// function removes it.
void SetAtomicFileRenameTestHook(std::function<void(const std::string& target)> hook);

// Writes the whole file through an AtomicFileWriter.
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         std::optional<mode_t> mode = std::nullopt);

// Removes the temporary files that writers of `path` killed before their
// rename left behind: those no writer holds locked. A live writer's
// temporary file is kept.
void RemoveStaleTemporaryFiles(const std::string& path);

}  // namespace pennaro
