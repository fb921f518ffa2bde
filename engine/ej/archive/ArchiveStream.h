#pragma once
// The one door to an archive's bytes. Every read is checked against the file
// size before it is made (a field that would reach past the end means a
// damaged archive, never a read of stray bytes), and integers are converted
// to and from big-endian one field at a time. Reads and writes are positioned
// (pread/pwrite), so nothing of the file is cached between calls and another
// process's committed changes are seen at once.
//
// Throws: TBEFileNotOpenErrorException when closed; TBEBadFileErrorException
// for a read beyond the end; the FileException family (FileNoSpaceError for
// a full disk) when the system call fails.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files/FileDescriptor.h"

namespace pennaro {

class ArchiveStream {
public:
    // Opens an existing file read-write or read-only; the FileException of
    // the opening helpers when that fails.
    void Open(const std::string& path, bool writable);
    void Close() { file_.Reset(); }
    bool IsOpen() const { return file_.IsOpen(); }
    bool IsWritable() const { return writable_; }
    const std::string& Path() const { return path_; }

    // The file's size as last measured or extended by a write.
    uint64_t Size() const { return size_; }
    // Measures the file again (another process may have changed it).
    void RefreshSize();

    uint16_t ReadU16(uint64_t offset) const;
    uint32_t ReadU32(uint64_t offset) const;
    void Read(uint64_t offset, void* bytes, size_t length) const;

    void WriteU16(uint64_t offset, uint16_t value);
    void WriteU32(uint64_t offset, uint32_t value);
    void Write(uint64_t offset, const void* bytes, size_t length);

    // Commits everything written to disk.
    void Commit();

private:
    void RequireOpen() const;

    FileDescriptor file_;
    std::string path_;
    bool writable_ = false;
    uint64_t size_ = 0;
};

}  // namespace pennaro
