#pragma once
// The files of user dictionaries and translation memories.
//
// Format version 1: every file is a 12-byte header and nothing else: an
// 8-byte magic naming the kind of file, then the format version as a 32-bit
// little-endian number (1). Such a file is an empty dictionary or memory.
// Later versions add content after the header; every reader must keep
// opening version-1 files as empty dictionaries and memories, since users'
// copies stay in their folders. A file with another magic, a version above
// the one the library reads, or fewer than 12 bytes is refused. A user
// dictionary with entries and a memory with pairs are version 2
// (userdict/UserDictionaryStore.h, memory/MemoryStore.h).
//
// A user dictionary "name" is name.jud (enough alone: the engine makes new
// dictionaries by copying the system file jeuser.master to name.jud), with
// name.pri and name.tem made when first needed. A translation memory "name"
// is tm2_usr/name.tmd, .tmd2, .tmd3 and .tmd4; name.tmd alone is enough.
#include <string>
#include <string_view>

namespace pennaro::je {

enum class VendorFileKind {
    UserDictionary,        // .jud
    DictionaryPriorities,  // .pri
    DictionaryTemplates,   // .tem
    Memory,                // .tmd
    MemoryIndex2,          // .tmd2
    MemoryIndex3,          // .tmd3
    MemoryIndex4,          // .tmd4
};

inline constexpr unsigned kVendorFileVersion = 1;
inline constexpr std::size_t kVendorFileHeaderSize = 12;

// ".jud", ".pri", ...
std::string_view ExtensionOf(VendorFileKind kind);

// The header of an empty file of the kind, in the current version.
std::string EmptyVendorFile(VendorFileKind kind);

// 0, or the code for a header of another kind (kBadFileMagic), of a later
// version (kNewerFileVersion), or too short (kFileUnreadable).
int CheckVendorFileHeader(std::string_view bytes, VendorFileKind kind);

// The same for a file (kFileUnreadable when it cannot be read).
int CheckVendorFile(const std::string& path, VendorFileKind kind);

// Writes an empty file of the kind that must not exist yet; 0,
// kDictionaryExists when it exists, kFileNotCreated when it cannot be written.
int CreateEmptyVendorFile(const std::string& path, VendorFileKind kind);

}  // namespace pennaro::je
