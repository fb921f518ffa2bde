/*
 * Maps archive names to paths in the user's archive folder, and creates or deletes the files
 * there, reporting file failures as system error codes. Removal works through the archive's lock
 * side file: it takes a shared slot, then the exclusive hold, unlinks, and lets go in reverse
 * order.
 */
#include "engine/ej/service/MemoryArchiveFiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/ej/archive/TBE_File.h"
#include "engine/ej/service/UserDataLocations.h"
#include "platform/files/FileException.h"
#include "platform/files/FileOpening.h"
#include "platform/files/SystemErrors.h"
#include "platform/sync/SimpleFileLock.h"

namespace pennaro {

std::vector<std::u16string> ListMemoryArchives() {
    return ListUserDataFiles(kMemoryArchiveFolder, kMemoryArchiveExtension);
}

std::string MemoryArchivePath(std::u16string_view name) {
    return GetUserDataFilePath(kMemoryArchiveFolder, name, kMemoryArchiveExtension);
}

DWORD CreateMemoryArchive(std::u16string_view name) {
    const std::string path = MemoryArchivePath(name);
    try {
        FILE* file = CreateNewFile(path.c_str(), "wb");
        // A null file without an exception means the name is already taken; the existing archive
        // is not truncated.
        if (file == nullptr) return ERROR_FILE_EXISTS;
        if (std::fclose(file) != 0) return SystemErrorOfErrno(errno);
        return ERROR_SUCCESS;
    } catch (const FileException& failure) {
        return SystemErrorOfErrno(failure.ErrorNumber());
    }
}

DWORD RemoveMemoryArchive(std::u16string_view name) {
    const std::string path = MemoryArchivePath(name);
    const std::string lockPath = TBE_File::LockFilePath(path);
    // Every opener of the archive holds a slot of its side file (made at its
    // open): all ten taken here means no one has it open, and no one can
    // open it before it is gone.
    SimpleFileLock_ slots;
    bool holding = false;
    // Without a side file there is no slot to take, so the deletion goes ahead unlocked and
    // `holding` stays false.
    if (access(lockPath.c_str(), F_OK) == 0) {
        try {
            slots.OpenLockFile(lockPath);
            slots.AddSharedUser();
        } catch (const LockAttemptFailed&) {
            return ERROR_SHARING_VIOLATION;
        } catch (const std::system_error& failure) {
            return SystemErrorOfErrno(failure.code().value());
        }
        try {
            slots.AddExclusiveUser();
        } catch (const LockAttemptFailed&) {
            // The shared slot taken above is handed back, as this path skips the releases at the
            // end.
            slots.RemoveSharedUser();
            return ERROR_SHARING_VIOLATION;
        }
        holding = true;
    }
    DWORD result = ERROR_SUCCESS;
    if (unlink(path.c_str()) != 0) {
        // errno is read at once, since the lock releases below may change it.
        result = SystemErrorOfErrno(errno);
    } else if (holding) {
        // The side file goes only after its archive; a failed unlink leaves both.
        unlink(lockPath.c_str());
    }
    if (holding) {
        slots.RemoveExclusiveUser();
        slots.RemoveSharedUser();
    }
    return result;
}

}  // namespace pennaro
