#pragma once
// The user's translation-memory archive files (".MQMEJ" in EJTranslation/TMA)
// as clients manage them through the engine: list, make a new empty one,
// remove one, and the full path of one. A name is a bare stem, the stem with
// its extension, a "file:///" location or a full path: only its stem counts
// (GetUserDataFilePath), so no name reaches outside the archive folder.
// Results are system error codes (SystemErrors.h), 0 for success.
#include <string>
#include <string_view>
#include <vector>

#include "platform/sync/WinTypes.h"

namespace pennaro {

// "file:///" + file name of every archive, in the folder's listing order.
std::vector<std::u16string> ListMemoryArchives();

// The archive's path (narrow, code page 932); the folder is made when
// missing, the file need not exist.
std::string MemoryArchivePath(std::u16string_view name);

// Makes the archive new and empty; ERROR_FILE_EXISTS (80) leaves an
// existing one as it is.
DWORD CreateMemoryArchive(std::u16string_view name);

// Deletes the archive. While any process (this one included) holds one of
// its lock slots, the archive is in use and stays: ERROR_SHARING_VIOLATION
// (32). ERROR_FILE_NOT_FOUND (2) for a missing one.
DWORD RemoveMemoryArchive(std::u16string_view name);

}  // namespace pennaro
