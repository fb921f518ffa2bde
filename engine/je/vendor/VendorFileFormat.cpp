#include "engine/je/vendor/VendorFileFormat.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "engine/je/vendor/VendorErrors.h"
#include "platform/files/FileDescriptor.h"

namespace pennaro::je {

namespace {

struct KindInfo {
    std::string_view extension;
    std::string_view magic;  // 8 bytes
};

KindInfo InfoOf(VendorFileKind kind) {
    switch (kind) {
        case VendorFileKind::UserDictionary: return {".jud", "PNJEUDIC"};
        case VendorFileKind::DictionaryPriorities: return {".pri", "PNJEUPRI"};
        case VendorFileKind::DictionaryTemplates: return {".tem", "PNJEUTEM"};
        case VendorFileKind::Memory: return {".tmd", "PNJETMD1"};
        case VendorFileKind::MemoryIndex2: return {".tmd2", "PNJETMD2"};
        case VendorFileKind::MemoryIndex3: return {".tmd3", "PNJETMD3"};
        case VendorFileKind::MemoryIndex4: return {".tmd4", "PNJETMD4"};
    }
    return {"", "????????"};
}

}  // namespace

std::string_view ExtensionOf(VendorFileKind kind) { return InfoOf(kind).extension; }

std::string EmptyVendorFile(VendorFileKind kind) {
    std::string bytes(InfoOf(kind).magic);
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((kVendorFileVersion >> shift) & 0xFF);
    return bytes;
}

int CheckVendorFileHeader(std::string_view bytes, VendorFileKind kind) {
    if (bytes.size() < kVendorFileHeaderSize) return kFileUnreadable;
    if (bytes.substr(0, 8) != InfoOf(kind).magic) return kBadFileMagic;
    std::uint32_t version = 0;
    for (int i = 3; i >= 0; --i) version = (version << 8) | static_cast<unsigned char>(bytes[8 + i]);
    // User dictionaries and memories are in version 2 once they hold entries.
    const std::uint32_t newest =
        kind == VendorFileKind::UserDictionary || kind == VendorFileKind::Memory ? 2 : kVendorFileVersion;
    return version > newest || version == 0 ? kNewerFileVersion : kVendorSuccess;
}

int CheckVendorFile(const std::string& path, VendorFileKind kind) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen()) return kFileUnreadable;
    char header[kVendorFileHeaderSize];
    std::size_t got = 0;
    while (got < sizeof header) {
        const ssize_t n = ::read(fd.Get(), header + got, sizeof header - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return CheckVendorFileHeader(std::string_view(header, got), kind);
}

int CreateEmptyVendorFile(const std::string& path, VendorFileKind kind) {
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!fd.IsOpen()) return errno == EEXIST ? kDictionaryExists : kFileNotCreated;
    const std::string bytes = EmptyVendorFile(kind);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd.Get(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const bool complete = written == bytes.size() && ::fsync(fd.Get()) == 0;
    fd.Reset();
    if (complete) return kVendorSuccess;
    ::unlink(path.c_str());
    return kFileNotCreated;
}

}  // namespace pennaro::je
