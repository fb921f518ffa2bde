/*
 * Gives checked, positioned access to one file, with an optional layer of changed pages in memory.
 * Read and Write work on the logical size in size_ and go through held_ while holding is on;
 * ReadFromDisk and WriteThrough bypass that layer. StartHolding notes the real file length,
 * HeldPage loads a page at its first write, HeldPages hands the result to the caller, and DropHeld
 * ends the change. System calls cut short or interrupted by a signal are continued in loops.
 */
#include "engine/ej/archive/ArchiveStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/ej/archive/TBEExceptions.h"
#include "platform/files/FileException.h"
#include "platform/files/FileOpening.h"

namespace pennaro {

void ArchiveStream::Open(const std::string& path, bool writable) {
    Close();
    DropHeld();
    path_ = path;
    writable_ = writable;
    file_.Reset(writable ? OpenFileForUpdate(path.c_str()) : OpenFileForReading(path.c_str()));
    RefreshSize();
}

void ArchiveStream::RequireOpen() const {
    if (!file_.IsOpen()) throw TBEFileNotOpenErrorException();
}

void ArchiveStream::RefreshSize() {
    RequireOpen();
    // Held writes may reach past the end of the real file, and measuring it would lose that
    // length.
    if (holding_) return;
    struct stat status {};
    if (fstat(file_.Get(), &status) != 0) ThrowFileExceptionForErrno(path_);
    size_ = static_cast<uint64_t>(status.st_size);
}

void ArchiveStream::Read(uint64_t offset, void* bytes, size_t length) const {
    RequireOpen();
    // Written as a subtraction so that a huge offset or length cannot wrap. With size 100 and
    // offset 96, length 4 passes and 8 throws.
    if (offset > size_ || length > size_ - offset) throw TBEBadFileErrorException();
    if (!holding_) return ReadFromDisk(offset, bytes, length);
    auto* out = static_cast<unsigned char*>(bytes);
    while (length > 0) {
        const uint64_t index = offset / kPageSize;
        const uint64_t within = offset % kPageSize;
        // Stops at the page border: 10 bytes at offset 4090 are read as 6 from page 0 and 4 from
        // page 1, each from memory or disk as needed.
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(length, kPageSize - within));
        const auto held = held_.find(index);
        if (held != held_.end()) std::memcpy(out, held->second.data() + within, piece);
        else ReadFromDisk(offset, out, piece);
        out += piece;
        offset += piece;
        length -= piece;
    }
}

void ArchiveStream::ReadFromDisk(uint64_t offset, void* bytes, size_t length) const {
    RequireOpen();
    auto* out = static_cast<unsigned char*>(bytes);
    size_t done = 0;
    while (done < length) {
        // pread may return fewer bytes than asked, so the loop goes on from where it stopped.
        ssize_t got = pread(file_.Get(), out + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowFileExceptionForErrno(path_);
        }
        // The file shrank under us: what the header promised is not there.
        if (got == 0) throw TBEBadFileErrorException();
        done += static_cast<size_t>(got);
    }
}

uint16_t ArchiveStream::ReadU16(uint64_t offset) const {
    unsigned char b[2];
    Read(offset, b, sizeof b);
    return LoadBigEndianU16(b);
}

uint32_t ArchiveStream::ReadU32(uint64_t offset) const {
    unsigned char b[4];
    Read(offset, b, sizeof b);
    return LoadBigEndianU32(b);
}

void ArchiveStream::Write(uint64_t offset, const void* bytes, size_t length) {
    RequireOpen();
    if (!holding_) return WriteThrough(offset, bytes, length);
    const auto* in = static_cast<const unsigned char*>(bytes);
    // Taken before the loop, which changes both offset and length.
    const uint64_t end = offset + length;
    while (length > 0) {
        const uint64_t within = offset % kPageSize;
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(length, kPageSize - within));
        std::memcpy(HeldPage(offset / kPageSize).data() + within, in, piece);
        in += piece;
        offset += piece;
        length -= piece;
    }
    // A write inside the current size leaves it alone; only one past the end extends it.
    if (end > size_) size_ = end;
}

std::vector<unsigned char>& ArchiveStream::HeldPage(uint64_t index) {
    // A page already held is returned as it is, so earlier held writes are not overwritten by the
    // disk's bytes.
    auto [page, added] = held_.try_emplace(index);
    if (added) {
        page->second.assign(kPageSize, 0);
        const uint64_t start = index * kPageSize;
        // What the file holds of the page; past the file's end it is zeros.
        if (start < sizeOnDisk_) {
            try {
                // The last page may be partial: with 5000 bytes on disk, page 1 starts at 4096 and
                // reads 904 bytes, and the rest stays zero.
                ReadFromDisk(start, page->second.data(),
                             static_cast<size_t>(std::min(kPageSize, sizeOnDisk_ - start)));
            } catch (...) {
                // A page that failed to load must not stay in the map, or the next access would
                // take its zeros for file contents.
                held_.erase(page);
                throw;
            }
        }
    }
    return page->second;
}

void ArchiveStream::StartHolding() {
    RequireOpen();
    // Must precede setting holding_, because RefreshSize leaves the size alone once holding is on.
    RefreshSize();
    held_.clear();
    sizeOnDisk_ = size_;
    holding_ = true;
}

std::vector<ArchiveStream::Page> ArchiveStream::HeldPages() const {
    std::vector<Page> pages;
    // The map is ordered by page index, which gives the pages in file order.
    for (const auto& [index, bytes] : held_) {
        const uint64_t start = index * kPageSize;
        if (start >= size_) continue;
        const auto length = static_cast<size_t>(std::min(kPageSize, size_ - start));
        pages.push_back(Page{start, std::vector<unsigned char>(bytes.begin(), bytes.begin() + length)});
    }
    return pages;
}

void ArchiveStream::DropHeld() {
    // Only while holding is sizeOnDisk_ current. If the pages were written through and the file
    // grew, size_ shows the old length until RefreshSize is called.
    if (holding_) size_ = sizeOnDisk_;
    holding_ = false;
    held_.clear();
}

void ArchiveStream::Truncate(uint64_t length) {
    RequireOpen();
    while (::ftruncate(file_.Get(), static_cast<off_t>(length)) != 0) {
        if (errno != EINTR) ThrowFileExceptionForErrno(path_);
    }
    // While holding, size_ describes the held state and not the file, so it is left alone.
    if (!holding_) size_ = length;
}

void ArchiveStream::WriteThrough(uint64_t offset, const void* bytes, size_t length) {
    RequireOpen();
    const auto* in = static_cast<const unsigned char*>(bytes);
    size_t done = 0;
    while (done < length) {
        ssize_t put = pwrite(file_.Get(), in + done, length - done, static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR) continue;
            ThrowFileExceptionForErrno(path_);
        }
        // Zero bytes written would repeat the loop forever and sets no errno, so it is reported as
        // a full disk.
        if (put == 0) {
            errno = ENOSPC;
            ThrowFileExceptionForErrno(path_);
        }
        done += static_cast<size_t>(put);
    }
    // While holding, Write has already counted the new length in size_.
    if (!holding_ && offset + length > size_) size_ = offset + length;
}

void ArchiveStream::WriteU16(uint64_t offset, uint16_t value) {
    unsigned char b[2];
    StoreBigEndianU16(b, value);
    Write(offset, b, sizeof b);
}

void ArchiveStream::WriteU32(uint64_t offset, uint32_t value) {
    unsigned char b[4];
    StoreBigEndianU32(b, value);
    Write(offset, b, sizeof b);
}

void ArchiveStream::Commit() {
    RequireOpen();
    // A stream opened read-only has nothing to flush, so Commit does nothing for it.
    if (writable_ && fsync(file_.Get()) != 0) ThrowFileExceptionForErrno(path_);
}

}  // namespace pennaro
