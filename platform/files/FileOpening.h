#pragma once
// Plain opening helpers of the file-based stores. Each returns a usable
// stream or descriptor or throws a member of the FileException family; only
// CreateNewFile returns null (for a file that already exists).
#include <cstdio>

namespace pennaro {

// Creates a file that must not exist yet (read-write, owner read and write
// permission) and makes a stream on it in `mode`. Null when the file exists.
FILE* CreateNewFile(const char* name, const char* mode);

// Read-only descriptor. Throws FileException(name) with error number 0.
int OpenFileForReading(const char* name);

// Read-write descriptor of an existing file. Throws FileException(name, errno).
int OpenFileForUpdate(const char* name);

// Read-write descriptor of a file created or emptied (owner read and write
// permission for a new one). Throws FileException(name, errno).
int CreateOrTruncateFile(const char* name);

}  // namespace pennaro
