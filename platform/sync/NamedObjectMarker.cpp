#include "platform/sync/NamedObjectMarker.h"

#include <fcntl.h>

#include <cerrno>
#include <system_error>

#include "platform/files/OfdLock.h"
#include "platform/files/SuitePaths.h"

namespace pennaro {
namespace {

// Byte 0: held (shared) by every holder. Byte 1: taken exclusively for the
// moment of "test, then hold", so that of two processes holding a name at
// once exactly one is told that it existed.
constexpr off_t kHeldByte = 0;
constexpr off_t kCreateByte = 1;

// Object names may hold any character but '/', and '\' separates a namespace
// prefix; every byte outside a small safe set is written as %XX, so that each
// name maps to exactly one plain file name.
std::string FileNameOf(std::string_view name) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || (c == '.' && !out.empty());
        if (safe) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out.empty() ? "%" : out;
}

std::string FolderOf(std::string_view kind) { return RuntimeFolder() + "/" + std::string(kind); }

}  // namespace

NamedObjectMarker NamedObjectMarker::Hold(std::string_view kind, std::string_view name,
                                          bool& existed) {
    std::string path = EnsureFolder(FolderOf(kind)) + "/" + FileNameOf(name);
    FileDescriptor file(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!file.IsOpen())
        throw std::system_error(errno, std::generic_category(), "cannot open " + path);
    LockRange(file.Get(), RangeLockKind::Exclusive, kCreateByte, 1);
    existed = !CanLockRange(file.Get(), RangeLockKind::Exclusive, kHeldByte, 1);
    // Nobody ever locks byte 0 exclusively, so this cannot conflict.
    LockRange(file.Get(), RangeLockKind::Shared, kHeldByte, 1);
    UnlockRange(file.Get(), kCreateByte, 1);
    return NamedObjectMarker(std::move(file));
}

bool NamedObjectMarker::IsHeld(std::string_view kind, std::string_view name) {
    std::string path = FolderOf(kind) + "/" + FileNameOf(name);
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) return false;
    return !CanLockRange(file.Get(), RangeLockKind::Exclusive, kHeldByte, 1);
}

}  // namespace pennaro
