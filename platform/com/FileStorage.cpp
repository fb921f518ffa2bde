// Storages on files: the file's tree is checked and read whole into a
// memory storage; commits write a whole new file beside the old one and
// rename it over.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/Storage.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/storage/CompoundFileImage.h"
#include "platform/com/storage/MemoryStorageImage.h"
#include "platform/com/storage/ShareSlot.h"
#include "platform/com/storage/StorageTestHooks.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileException.h"
#include "platform/files/PathHelpers.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro {

namespace {

using compound_file::StorageImage;

constexpr DWORD kAccessBits = 0x3;
constexpr DWORD kShareBits = 0x70;
constexpr DWORD kKnownBits = kAccessBits | kShareBits | STGM_CREATE | STGM_CONVERT | STGM_TRANSACTED |
                             STGM_NOSCRATCH | STGM_PRIORITY | STGM_SIMPLE | STGM_DELETEONRELEASE;
constexpr char16_t kConvertedStream[] = u"CONTENTS";

std::mutex hookMutex;
std::function<void(const std::string&)> afterRenameHook;

bool Readable(DWORD mode) { return (mode & kAccessBits) != STGM_WRITE; }
bool Writable(DWORD mode) { return (mode & kAccessBits) != STGM_READ; }

HRESULT CheckRootMode(DWORD mode, bool creating) {
    if ((mode & ~kKnownBits) != 0 || (mode & kAccessBits) == kAccessBits) return STG_E_INVALIDFLAG;
    const DWORD share = mode & kShareBits;
    if (share != 0 && share != STGM_SHARE_EXCLUSIVE && share != STGM_SHARE_DENY_WRITE &&
        share != STGM_SHARE_DENY_READ && share != STGM_SHARE_DENY_NONE)
        return STG_E_INVALIDFLAG;
    if ((mode & (STGM_PRIORITY | STGM_SIMPLE | STGM_DELETEONRELEASE)) != 0) return STG_E_INVALIDFUNCTION;
    if ((mode & STGM_CREATE) && (mode & STGM_CONVERT)) return STG_E_INVALIDFLAG;
    if (!creating && (mode & STGM_CREATE)) return STG_E_INVALIDFLAG;
    if (creating && !Writable(mode)) return STG_E_INVALIDFLAG;
    return S_OK;
}

// What tells one version of the file from the next: each commit renames a
// new file over the old one.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t modifiedNs = 0, changedNs = 0;
    off_t size = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity Identify(const std::string& path) {
    FileIdentity identity;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return identity;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.modifiedNs = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
    identity.changedNs = info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec;
    identity.size = info.st_size;
    return identity;
}

HRESULT CodeOfErrno(int error) {
    switch (error) {
        case ENOENT: case ENOTDIR: return STG_E_FILENOTFOUND;
        case EACCES: case EPERM: case EISDIR: case EROFS: return STG_E_ACCESSDENIED;
        case EMFILE: case ENFILE: return STG_E_TOOMANYOPENFILES;
        case ENOSPC: case EDQUOT: return STG_E_MEDIUMFULL;
        case ENOMEM: return STG_E_INSUFFICIENTMEMORY;
        default: return STG_E_READFAULT;
    }
}

HRESULT ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return CodeOfErrno(errno);
    FileDescriptor file(fd);
    struct stat info;
    if (fstat(fd, &info) != 0) return CodeOfErrno(errno);
    if (!S_ISREG(info.st_mode)) return STG_E_ACCESSDENIED;
    bytes->clear();
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return STG_E_READFAULT;
        }
        if (got == 0) return S_OK;
        bytes->insert(bytes->end(), buffer, buffer + got);
    }
}

HRESULT WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    try {
        AtomicFileWriter writer(path);
        writer.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        writer.Commit();
    } catch (const FileNoSpaceError&) {
        return STG_E_MEDIUMFULL;
    } catch (const FileAccessDenied&) {
        return STG_E_ACCESSDENIED;
    } catch (const FileException&) {
        return STG_E_WRITEFAULT;
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = afterRenameHook;
    }
    if (hook) hook(path);
    return S_OK;
}

StorageImage ConvertedImage(std::vector<std::uint8_t> bytes) {
    StorageImage root;
    StorageImage stream;
    stream.name = kConvertedStream;
    stream.isStream = true;
    stream.bytes = std::move(bytes);
    root.children.push_back(std::move(stream));
    return root;
}

// The root storage of a file.
class FileStorage final : public SimpleComObject<IStorage> {
public:
    FileStorage(std::string path, std::u16string name, DWORD mode, compound_file::ShareSlot slot,
                ComPtr<IStorage> inner, StorageImage base, FileIdentity identity)
        : path_(std::move(path)),
          name_(std::move(name)),
          mode_(mode),
          slot_(std::move(slot)),
          inner_(std::move(inner)),
          base_(std::move(base)),
          identity_(identity) {}

    HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                         IStream** stream) override {
        if (stream) *stream = nullptr;
        if (!Writable(mode_) || !Permits(mode)) return Refused(stream);
        return Inner()->CreateStream(name, mode, reserved1, reserved2, stream);
    }
    HRESULT OpenStream(LPCOLESTR name, void* reserved1, DWORD mode, DWORD reserved2, IStream** stream) override {
        if (stream) *stream = nullptr;
        if (!Permits(mode)) return Refused(stream);
        return Inner()->OpenStream(name, reserved1, mode, reserved2, stream);
    }
    HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                          IStorage** storage) override {
        if (storage) *storage = nullptr;
        if (!Writable(mode_) || !Permits(mode)) return Refused(storage);
        return Inner()->CreateStorage(name, mode, reserved1, reserved2, storage);
    }
    HRESULT OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                        IStorage** storage) override {
        if (storage) *storage = nullptr;
        if (!Permits(mode)) return Refused(storage);
        return Inner()->OpenStorage(name, priority, mode, exclude, reserved, storage);
    }
    HRESULT CopyTo(DWORD excludedCount, const IID* excludedIids, SNB excludedNames, IStorage* target) override {
        if (!Readable(mode_)) return STG_E_ACCESSDENIED;
        return Inner()->CopyTo(excludedCount, excludedIids, excludedNames, target);
    }
    HRESULT MoveElementTo(LPCOLESTR name, IStorage* target, LPCOLESTR newName, DWORD flags) override {
        if (!Readable(mode_) || (flags == STGMOVE_MOVE && !Writable(mode_))) return STG_E_ACCESSDENIED;
        return Inner()->MoveElementTo(name, target, newName, flags);
    }

    HRESULT Commit(DWORD flags) override {
        if ((flags & ~(STGC_OVERWRITE | STGC_ONLYIFCURRENT | 4 | 8)) != 0) return STG_E_INVALIDFLAG;
        if (!Writable(mode_)) return STG_E_ACCESSDENIED;
        return WriteOut((flags & STGC_ONLYIFCURRENT) != 0);
    }

    HRESULT Revert() override {
        if ((mode_ & STGM_TRANSACTED) == 0) return S_OK;
        ComPtr<IStorage> fresh;
        std::lock_guard lock(mutex_);
        if (const HRESULT hr = CreateMemoryStorageFromImage(base_, &fresh); FAILED(hr)) return hr;
        inner_ = std::move(fresh);
        return S_OK;
    }

    HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** elements) override {
        if (elements) *elements = nullptr;
        if (!Readable(mode_)) return elements ? STG_E_ACCESSDENIED : STG_E_INVALIDPOINTER;
        return Inner()->EnumElements(reserved1, reserved2, reserved3, elements);
    }
    HRESULT DestroyElement(LPCOLESTR name) override {
        if (!Writable(mode_)) return STG_E_ACCESSDENIED;
        return Inner()->DestroyElement(name);
    }
    HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) override {
        if (!Writable(mode_)) return STG_E_ACCESSDENIED;
        return Inner()->RenameElement(oldName, newName);
    }
    HRESULT SetElementTimes(LPCOLESTR name, const FILETIME* created, const FILETIME* accessed,
                            const FILETIME* modified) override {
        if (!Writable(mode_)) return STG_E_ACCESSDENIED;
        return Inner()->SetElementTimes(name, created, accessed, modified);
    }
    HRESULT SetClass(REFCLSID clsid) override {
        if (!Writable(mode_)) return STG_E_ACCESSDENIED;
        return Inner()->SetClass(clsid);
    }
    HRESULT SetStateBits(DWORD bits, DWORD mask) override {
        if (!Writable(mode_)) return STG_E_ACCESSDENIED;
        return Inner()->SetStateBits(bits, mask);
    }
    HRESULT Stat(STATSTG* stat, DWORD flags) override {
        if (stat == nullptr) return STG_E_INVALIDPOINTER;
        const HRESULT hr = Inner()->Stat(stat, STATFLAG_NONAME);
        if (FAILED(hr)) return hr;
        stat->grfMode = mode_;
        if (flags == STATFLAG_DEFAULT) return CopyToTaskMemory(name_, &stat->pwcsName);
        return S_OK;
    }

private:
    ~FileStorage() override {
        // Direct mode: the changes go to disk with the last release.
        if ((mode_ & STGM_TRANSACTED) == 0 && Writable(mode_)) WriteOut(false);
    }

    template <typename T>
    static HRESULT Refused(T** out) {
        return out == nullptr ? STG_E_INVALIDPOINTER : STG_E_ACCESSDENIED;
    }

    // An element may have no access this storage lacks.
    bool Permits(DWORD mode) const {
        return (!Readable(mode) || Readable(mode_)) && (!Writable(mode) || Writable(mode_));
    }

    ComPtr<IStorage> Inner() {
        std::lock_guard lock(mutex_);
        return inner_;
    }

    HRESULT WriteOut(bool onlyIfCurrent) {
        std::lock_guard lock(mutex_);
        slot_.BeginCommit();
        const HRESULT hr = WriteOutLocked(onlyIfCurrent);
        slot_.EndCommit();
        return hr;
    }

    HRESULT WriteOutLocked(bool onlyIfCurrent) {
        if (onlyIfCurrent && Identify(path_) != identity_) return STG_E_NOTCURRENT;
        StorageImage image;
        if (const HRESULT hr = ImageOfMemoryStorage(inner_.Get(), &image); FAILED(hr)) return hr;
        std::vector<std::uint8_t> bytes;
        if (const HRESULT hr = compound_file::WriteImage(image, &bytes); FAILED(hr)) return hr;
        if (const HRESULT hr = WriteWholeFile(path_, bytes); FAILED(hr)) return hr;
        identity_ = Identify(path_);
        base_ = std::move(image);
        return S_OK;
    }

    const std::string path_;
    const std::u16string name_;
    const DWORD mode_;
    compound_file::ShareSlot slot_;
    std::mutex mutex_;
    ComPtr<IStorage> inner_;
    StorageImage base_;  // as last read or written
    FileIdentity identity_;
};

HRESULT PathOf(LPCOLESTR name, std::string* path) {
    if (name == nullptr || *name == 0) return STG_E_INVALIDNAME;
    if (!EncodeUtf8(std::u16string_view(name), *path)) return STG_E_INVALIDNAME;
    *path = ToNativeSeparators(*path);
    return S_OK;
}

HRESULT CanWrite(const std::string& path, bool exists) {
    if (exists && access(path.c_str(), W_OK) != 0) return STG_E_ACCESSDENIED;
    const std::string_view folder = FolderOf(path);
    if (access(folder.empty() ? "." : std::string(folder).c_str(), W_OK) != 0) return STG_E_ACCESSDENIED;
    return S_OK;
}

HRESULT Finish(std::string path, LPCOLESTR name, DWORD mode, compound_file::ShareSlot slot, StorageImage image,
               IStorage** storage) {
    ComPtr<IStorage> inner;
    if (const HRESULT hr = CreateMemoryStorageFromImage(image, &inner); FAILED(hr)) return hr;
    const FileIdentity identity = Identify(path);
    *storage = new FileStorage(std::move(path), std::u16string(name), mode, std::move(slot), std::move(inner),
                               std::move(image), identity);
    return S_OK;
}

}  // namespace

void SetStorageCommitTestHook(std::function<void(const std::string& path)> afterRename) {
    std::lock_guard lock(hookMutex);
    afterRenameHook = std::move(afterRename);
}

HRESULT StgCreateDocfile(LPCOLESTR name, DWORD mode, DWORD reserved, IStorage** storage) {
    if (storage == nullptr) return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    if (reserved != 0) return STG_E_INVALIDPARAMETER;
    std::string path;
    if (const HRESULT hr = PathOf(name, &path); FAILED(hr)) return hr;
    if (const HRESULT hr = CheckRootMode(mode, true); FAILED(hr)) return hr;
    const std::string canonical = compound_file::CanonicalFilePath(path);
    if (canonical.empty()) return STG_E_PATHNOTFOUND;
    compound_file::ShareSlot slot;
    if (const HRESULT hr = compound_file::ShareSlot::Take(canonical, mode, &slot); FAILED(hr)) return hr;
    struct stat info;
    const bool exists = stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return STG_E_ACCESSDENIED;
    if (exists && (mode & (STGM_CREATE | STGM_CONVERT)) == 0) return STG_E_FILEALREADYEXISTS;
    if (const HRESULT hr = CanWrite(path, exists); FAILED(hr)) return hr;
    StorageImage image;
    if (exists && (mode & STGM_CONVERT)) {
        std::vector<std::uint8_t> bytes;
        if (const HRESULT hr = ReadWholeFile(path, &bytes); FAILED(hr)) return hr;
        image = ConvertedImage(std::move(bytes));
    }
    if (!exists) {
        // The name exists from now on, as an empty compound file.
        std::vector<std::uint8_t> empty;
        if (const HRESULT hr = compound_file::WriteImage(StorageImage(), &empty); FAILED(hr)) return hr;
        if (const HRESULT hr = WriteWholeFile(path, empty); FAILED(hr)) return hr;
    }
    return Finish(std::move(path), name, mode, std::move(slot), std::move(image), storage);
}

HRESULT StgOpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                       IStorage** storage) {
    if (storage == nullptr) return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    if (priority != nullptr || exclude != nullptr) return STG_E_INVALIDFUNCTION;
    if (reserved != 0) return STG_E_INVALIDPARAMETER;
    std::string path;
    if (const HRESULT hr = PathOf(name, &path); FAILED(hr)) return hr;
    if (const HRESULT hr = CheckRootMode(mode, false); FAILED(hr)) return hr;
    const std::string canonical = compound_file::CanonicalFilePath(path);
    if (canonical.empty()) return STG_E_PATHNOTFOUND;
    compound_file::ShareSlot slot;
    if (const HRESULT hr = compound_file::ShareSlot::Take(canonical, mode, &slot); FAILED(hr)) return hr;
    // The share slot is held before the file is read: what is read is current.
    std::vector<std::uint8_t> bytes;
    if (const HRESULT hr = ReadWholeFile(path, &bytes); FAILED(hr)) return hr;
    if (Writable(mode)) {
        if (const HRESULT hr = CanWrite(path, true); FAILED(hr)) return hr;
    }
    StorageImage image;
    if (!compound_file::HasSignature(bytes.data(), bytes.size())) {
        if ((mode & STGM_CONVERT) == 0) return STG_E_INVALIDHEADER;
        image = ConvertedImage(std::move(bytes));
    } else if (const HRESULT hr = compound_file::LoadImage(bytes, &image); FAILED(hr)) {
        return hr;
    }
    return Finish(std::move(path), name, mode, std::move(slot), std::move(image), storage);
}

HRESULT StgIsStorageFile(LPCOLESTR name) {
    std::string path;
    if (const HRESULT hr = PathOf(name, &path); FAILED(hr)) return hr;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return CodeOfErrno(errno);
    FileDescriptor file(fd);
    std::uint8_t head[sizeof compound_file::kSignature] = {};
    ssize_t got;
    do got = read(fd, head, sizeof head);
    while (got < 0 && errno == EINTR);
    if (got < 0) return STG_E_READFAULT;
    return compound_file::HasSignature(head, static_cast<std::size_t>(got)) ? S_OK : S_FALSE;
}

}  // namespace pennaro
