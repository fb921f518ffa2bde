#include "engine/je/vendor/VendorFileChange.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/je/vendor/VendorErrors.h"
#include "platform/files/AtomicFileWriter.h"

namespace pennaro::je {

namespace {

VendorFileChangeHook g_hook = nullptr;

void Reach(VendorFileChangeStep step) {
    if (g_hook) g_hook(step);
}

}  // namespace

std::string VendorFileHeader(VendorFileKind kind, unsigned version) {
    std::string bytes = EmptyVendorFile(kind).substr(0, 8);
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((version >> shift) & 0xFF);
    return bytes;
}

int ReadVendorFileBody(const std::string& path, VendorFileKind kind, unsigned newest, unsigned& version,
                       std::string& body) {
    body.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return kFileUnreadable;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || bytes.size() < kVendorFileHeaderSize) return kFileUnreadable;
    if (bytes.compare(0, 8, VendorFileHeader(kind, 1), 0, 8) != 0) return kBadFileMagic;
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[8 + i]);
    if (v == 0 || v > newest) return kNewerFileVersion;
    version = v;
    body = bytes.substr(kVendorFileHeaderSize);
    return kVendorSuccess;
}

void SetVendorFileChangeHook(VendorFileChangeHook hook) { g_hook = hook; }

VendorFolderLock::VendorFolderLock(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        ::close(fd_);
        fd_ = -1;
        return;
    }
}

VendorFolderLock::~VendorFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

int ReplaceVendorFile(const std::string& path, std::string_view bytes) {
    try {
        AtomicFileWriter writer(path);
        writer.Write(bytes);
        Reach(VendorFileChangeStep::NewFileWritten);
        writer.Commit();
    } catch (const std::exception&) {
        return kFileNotCreated;
    }
    Reach(VendorFileChangeStep::Replaced);
    return kVendorSuccess;
}

}  // namespace pennaro::je
