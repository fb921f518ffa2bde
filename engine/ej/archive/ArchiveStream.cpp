#include "engine/ej/archive/ArchiveStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/ej/archive/TBEExceptions.h"
#include "platform/files/FileException.h"
#include "platform/files/FileOpening.h"

namespace pennaro {

void ArchiveStream::Open(const std::string& path, bool writable) {
    Close();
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
    struct stat status {};
    if (fstat(file_.Get(), &status) != 0) ThrowFileExceptionForErrno(path_);
    size_ = static_cast<uint64_t>(status.st_size);
}

void ArchiveStream::Read(uint64_t offset, void* bytes, size_t length) const {
    RequireOpen();
    if (offset > size_ || length > size_ - offset) throw TBEBadFileErrorException();
    auto* out = static_cast<unsigned char*>(bytes);
    size_t done = 0;
    while (done < length) {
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
    const auto* in = static_cast<const unsigned char*>(bytes);
    size_t done = 0;
    while (done < length) {
        ssize_t put = pwrite(file_.Get(), in + done, length - done, static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR) continue;
            ThrowFileExceptionForErrno(path_);
        }
        if (put == 0) {
            errno = ENOSPC;
            ThrowFileExceptionForErrno(path_);
        }
        done += static_cast<size_t>(put);
    }
    if (offset + length > size_) size_ = offset + length;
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
    if (writable_ && fsync(file_.Get()) != 0) ThrowFileExceptionForErrno(path_);
}

}  // namespace pennaro
