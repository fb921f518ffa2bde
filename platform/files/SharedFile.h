#pragma once
// Opening a stream with Windows-style sharing. The share flag becomes an OFD
// lock on the whole file, held by the stream's own open file description for
// as long as the stream is open: flags that deny reading (DenyRead,
// DenyReadWrite) take an exclusive lock, the others a shared one. So a file
// opened denying read or read-write keeps every other sharing opener out, and
// while any sharing opener has the file, nobody can open it denying others.
// Both processes and separate opens in one process are kept apart.
#include <cstdio>
#include <string>

namespace pennaro {

// The C run-time's share flag values, so callers can keep the numbers they
// were written with.
enum class ShareFlag : int {
    DenyReadWrite = 0x10,
    DenyWrite = 0x20,
    DenyRead = 0x30,
    DenyNone = 0x40,
};

// Opens `name` as a stream in the fopen-style `mode` ("r", "r+b", "w", "a+",
// "r+bc"...; b, t and c are accepted and change nothing) with sharing. A
// missing file is created empty; an existing file is never emptied unless
// the mode itself asks for it, and then only once the sharing lock is held.
// Throws FileAccessDenied when another opener's sharing conflicts (the file
// is left untouched), TooManyFilesOpened when no stream can be made, and the
// member of the family for the errno of any other failure.
FILE* OpenSharedFile(const char* name, const char* mode, ShareFlag share);
inline FILE* OpenSharedFile(const std::string& name, const char* mode, ShareFlag share) {
    return OpenSharedFile(name.c_str(), mode, share);
}

}  // namespace pennaro
