#pragma once
// The one door to an archive's bytes. Every read is checked against the file
// size before it is made (a field that would reach past the end means a
// damaged archive, never a read of stray bytes), and integers are converted
// to and from big-endian one field at a time. Reads and writes are positioned
// (pread/pwrite), so nothing of the file is cached between calls and another
// process's committed changes are seen at once.
//
// Changes can be held back: between StartHolding and the end of the change
// (DropHeld, after the caller wrote HeldPages through WriteThrough), writes
// land in pages kept in memory and reads see them, while the file itself is
// untouched. The caller saves the old bytes of every held page before it
// writes any of them, so a change is never half on disk without a way back.
//
// Throws: TBEFileNotOpenErrorException when closed; TBEBadFileErrorException
// for a read beyond the end; the FileException family (FileNoSpaceError for
// a full disk) when the system call fails.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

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
    void Close() {
        DropHeld();
        file_.Reset();
    }
    bool IsOpen() const { return file_.IsOpen(); }
    bool IsWritable() const { return writable_; }
    const std::string& Path() const { return path_; }

    // The file's size as last measured or extended by a write (held
    // writes included).
    uint64_t Size() const { return size_; }
    // Measures the file again (another process may have changed it); while
    // writes are held, the size they give stands.
    void RefreshSize();

    uint16_t ReadU16(uint64_t offset) const;
    uint32_t ReadU32(uint64_t offset) const;
    void Read(uint64_t offset, void* bytes, size_t length) const;

    void WriteU16(uint64_t offset, uint16_t value);
    void WriteU32(uint64_t offset, uint32_t value);
    void Write(uint64_t offset, const void* bytes, size_t length);

    // Commits everything written to disk.
    void Commit();

    // Holding writes back (see the header comment).
    static constexpr uint64_t kPageSize = 4096;
    struct Page {
        uint64_t offset;
        std::vector<unsigned char> bytes;  // up to the held size
    };
    void StartHolding();
    bool IsHolding() const { return holding_; }
    // The size of the file on disk when holding started.
    uint64_t SizeOnDisk() const { return sizeOnDisk_; }
    // The changed pages in file order, each cut at the held size.
    std::vector<Page> HeldPages() const;
    // Forgets the held writes; the size is the size on disk again.
    void DropHeld();
    // Straight to the file, held writes or not.
    void WriteThrough(uint64_t offset, const void* bytes, size_t length);
    void ReadFromDisk(uint64_t offset, void* bytes, size_t length) const;
    void Truncate(uint64_t length);

private:
    void RequireOpen() const;
    std::vector<unsigned char>& HeldPage(uint64_t index);

    FileDescriptor file_;
    std::string path_;
    bool writable_ = false;
    uint64_t size_ = 0;
    bool holding_ = false;
    uint64_t sizeOnDisk_ = 0;
    std::map<uint64_t, std::vector<unsigned char>> held_;  // page index -> kPageSize bytes
};

}  // namespace pennaro
