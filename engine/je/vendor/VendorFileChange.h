#pragma once
// Reading and rewriting the library's files whose content follows the
// header (user dictionaries and memories from format version 2 on). A
// change is one atomic step: under an exclusive lock on the file's folder
// that a second writer waits for, the whole new file is written beside the
// old one, flushed and renamed over it, so a process that dies at any moment
// leaves the old or the new file whole.
#include <string>
#include <string_view>

#include "engine/je/vendor/VendorFileFormat.h"

namespace pennaro::je {

// 0 and what follows the header, with the file's version; or kFileUnreadable,
// kBadFileMagic, kNewerFileVersion (above `newest`).
int ReadVendorFileBody(const std::string& path, VendorFileKind kind, unsigned newest, unsigned& version,
                       std::string& body);

// The header of the kind in the version.
std::string VendorFileHeader(VendorFileKind kind, unsigned version);

// Points in a change at which tests stop a writer: the new file is complete
// beside the old one, and it has just replaced it.
enum class VendorFileChangeStep { NewFileWritten, Replaced };
using VendorFileChangeHook = void (*)(VendorFileChangeStep);
void SetVendorFileChangeHook(VendorFileChangeHook hook);

// Holds the folder's writers' lock while it lives.
class VendorFolderLock {
  public:
    explicit VendorFolderLock(const std::string& path);
    ~VendorFolderLock();
    VendorFolderLock(const VendorFolderLock&) = delete;
    VendorFolderLock& operator=(const VendorFolderLock&) = delete;
    bool Held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// Replaces the file by the bytes; 0, or kFileNotCreated with the old file kept.
int ReplaceVendorFile(const std::string& path, std::string_view bytes);

}  // namespace pennaro::je
