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

// Big-endian fields in a buffer already read (or about to be written).
inline uint16_t LoadBigEndianU16(const unsigned char* at) {
    return static_cast<uint16_t>(at[0] << 8 | at[1]);
}
inline uint32_t LoadBigEndianU32(const unsigned char* at) {
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}
inline void StoreBigEndianU16(unsigned char* at, uint16_t value) {
    at[0] = static_cast<unsigned char>(value >> 8);
    at[1] = static_cast<unsigned char>(value);
}
inline void StoreBigEndianU32(unsigned char* at, uint32_t value) {
    StoreBigEndianU16(at, static_cast<uint16_t>(value >> 16));
    StoreBigEndianU16(at + 2, static_cast<uint16_t>(value));
}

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
