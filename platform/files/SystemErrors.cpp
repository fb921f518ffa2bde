/*
 * Turns C error numbers into system error codes and gives those codes their message text. The two
 * steps chain: ENOENT becomes ERROR_FILE_NOT_FOUND, which has a text of its own. Each code the
 * translation can return has a text, so null comes only for codes from elsewhere; a code added to
 * the first switch needs an entry in the second to keep that so.
 */
#include "platform/files/SystemErrors.h"

#include <cerrno>

namespace pennaro {

// Several numbers share a code, so the translation cannot be reversed: ERROR_ACCESS_DENIED may
// stand for EACCES, EPERM or EISDIR.
DWORD SystemErrorOfErrno(int errorNumber) {
    switch (errorNumber) {
        case 0: return ERROR_SUCCESS;
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
        case ELOOP: return ERROR_PATH_NOT_FOUND;
        case EEXIST: return ERROR_FILE_EXISTS;
        case EACCES:
        case EPERM:
        case EISDIR: return ERROR_ACCESS_DENIED;
        case EBUSY:
        case ETXTBSY:
        // On Linux EWOULDBLOCK has the same value, so it is covered here and a case of its own
        // would not compile.
        case EAGAIN: return ERROR_SHARING_VIOLATION;
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        case EMFILE:
        case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case EROFS: return ERROR_WRITE_PROTECT;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        default: return ERROR_GEN_FAILURE;
    }
}

const char16_t* SystemErrorText(DWORD code) {
    switch (code) {
        case ERROR_SUCCESS: return u"The operation completed successfully.";
        case ERROR_FILE_NOT_FOUND: return u"The system cannot find the file specified.";
        case ERROR_PATH_NOT_FOUND: return u"The system cannot find the path specified.";
        case ERROR_TOO_MANY_OPEN_FILES: return u"The system cannot open the file.";
        case ERROR_ACCESS_DENIED: return u"Access is denied.";
        case ERROR_NOT_ENOUGH_MEMORY: return u"Not enough memory resources are available to process this command.";
        case ERROR_WRITE_PROTECT: return u"The media is write protected.";
        case ERROR_GEN_FAILURE: return u"A device attached to the system is not functioning.";
        case ERROR_SHARING_VIOLATION:
            return u"The process cannot access the file because it is being used by another process.";
        case ERROR_FILE_EXISTS: return u"The file exists.";
        case ERROR_INVALID_PARAMETER: return u"The parameter is incorrect.";
        case ERROR_DISK_FULL: return u"There is not enough space on the disk.";
        case ERROR_DIR_NOT_EMPTY: return u"The directory is not empty.";
        // The translation above gives ERROR_FILE_EXISTS for EEXIST, so this code arrives only by
        // other routes.
        case ERROR_ALREADY_EXISTS: return u"Cannot create a file when that file already exists.";
        case ERROR_FILENAME_EXCED_RANGE: return u"The filename or extension is too long.";
        default: return nullptr;
    }
}

}  // namespace pennaro
