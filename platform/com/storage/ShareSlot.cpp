#include "platform/com/storage/ShareSlot.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <system_error>

#include "platform/files/OfdLock.h"
#include "platform/files/PathHelpers.h"
#include "platform/files/SuitePaths.h"

namespace pennaro::compound_file {

namespace {

constexpr off_t kReading = 0;
constexpr off_t kWriting = 1;
constexpr off_t kDenyingRead = 2;
constexpr off_t kDenyingWrite = 3;
constexpr off_t kCommitting = 8;

std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

}  // namespace

std::string CanonicalFilePath(const std::string& path) {
    if (std::string whole = RealPath(path); !whole.empty()) return whole;
    const std::string_view folder = FolderOf(path);
    const std::string real = RealPath(folder.empty() ? std::string(".") : std::string(folder));
    if (real.empty()) return std::string();
    return JoinPath(real, FileNameOf(path));
}

HRESULT ShareSlot::Take(const std::string& canonicalPath, DWORD mode, ShareSlot* slot) {
    const DWORD access = mode & 0x3;
    const DWORD share = mode & 0x70;
    const bool reads = access != STGM_WRITE;
    const bool writes = access != STGM_READ;
    const bool deniesRead = share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_READ;
    const bool deniesWrite = share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_WRITE;
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(Fnv1a(canonicalPath)));
    try {
        const std::string folder = EnsureFolder(JoinPath(RuntimeFolder(), "storages"));
        FileDescriptor fd(open(JoinPath(folder, name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (!fd.IsOpen()) return STG_E_LOCKVIOLATION;
        // Test and take under the commit byte, so two openers cannot pass each other's test.
        LockRange(fd.Get(), RangeLockKind::Exclusive, kCommitting, 1);
        const auto free = [&](off_t byte) { return CanLockRange(fd.Get(), RangeLockKind::Exclusive, byte, 1); };
        const bool conflict = (reads && !free(kDenyingRead)) || (writes && !free(kDenyingWrite)) ||
                              (deniesRead && !free(kReading)) || (deniesWrite && !free(kWriting));
        bool taken = !conflict;
        if (taken && reads) taken = TryLockRange(fd.Get(), RangeLockKind::Shared, kReading, 1);
        if (taken && writes) taken = TryLockRange(fd.Get(), RangeLockKind::Shared, kWriting, 1);
        if (taken && deniesRead) taken = TryLockRange(fd.Get(), RangeLockKind::Shared, kDenyingRead, 1);
        if (taken && deniesWrite) taken = TryLockRange(fd.Get(), RangeLockKind::Shared, kDenyingWrite, 1);
        UnlockRange(fd.Get(), kCommitting, 1);
        if (!taken) return STG_E_SHAREVIOLATION;
        slot->fd_ = std::move(fd);
        return S_OK;
    } catch (const std::system_error&) {
        return STG_E_LOCKVIOLATION;
    }
}

void ShareSlot::BeginCommit() {
    if (fd_.IsOpen()) LockRange(fd_.Get(), RangeLockKind::Exclusive, kCommitting, 1);
}

void ShareSlot::EndCommit() {
    if (fd_.IsOpen()) UnlockRange(fd_.Get(), kCommitting, 1);
}

}  // namespace pennaro::compound_file
