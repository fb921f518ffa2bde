#pragma once
// The system error codes that failed file operations report, and the one
// translation of a C run-time error number into them. Callers that hand a
// file error to a client as a number (an interface's errCode) give these.
#include "platform/sync/LastError.h"

namespace pennaro {

inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr DWORD ERROR_WRITE_PROTECT = 19;
inline constexpr DWORD ERROR_GEN_FAILURE = 31;
inline constexpr DWORD ERROR_SHARING_VIOLATION = 32;
inline constexpr DWORD ERROR_FILE_EXISTS = 80;
inline constexpr DWORD ERROR_DISK_FULL = 112;
inline constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
inline constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;

// ENOENT gives ERROR_FILE_NOT_FOUND, ENOTDIR ERROR_PATH_NOT_FOUND, EEXIST
// ERROR_FILE_EXISTS, EACCES and EPERM ERROR_ACCESS_DENIED, EBUSY, ETXTBSY and
// EAGAIN ERROR_SHARING_VIOLATION, ENOSPC and EDQUOT ERROR_DISK_FULL, and so
// on; 0 gives ERROR_SUCCESS and an error number without a counterpart
// ERROR_GEN_FAILURE.
DWORD SystemErrorOfErrno(int errorNumber);

// The message text of a system error code that file operations give (the
// codes above and those of LastError.h they use); null for a code without
// a text.
const char16_t* SystemErrorText(DWORD code);

}  // namespace pennaro
