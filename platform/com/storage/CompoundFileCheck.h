#pragma once
// The structure checker of compound files: before anything of a file is
// trusted, its header, its allocation tables and its directory are read and
// checked here, and only a file that passes is read further (by ReadStream
// below, over the checked structure, or handed to a writer's reader).
//
// What is checked:
// - the header: the signature, the byte order mark, version 3 with 512-byte
//   sectors or version 4 with 4096-byte sectors, 64-byte mini sectors, the
//   mini stream cutoff 4096, and counts that fit the file
//   (STG_E_INVALIDHEADER; a file shorter than a header: STG_E_INVALIDHEADER);
// - the allocation table's sectors, named by the header's list and the
//   chain of extension sectors: each in range, none named twice, as many as
//   the header says;
// - every chain (the directory's, the mini table's, the mini stream's and
//   each stream's): each sector in range and allocated, no sector in two
//   chains or twice in one, ending where the table says a chain ends, and
//   as long as the stream's size needs (a stream below the cutoff lives in
//   the mini stream, whose own size must hold its mini sectors);
// - the directory: the root entry first, every sibling and child index in
//   range and naming an allocated entry, no entry reached twice (so no
//   cycle), names of at most 31 UTF-16 units ending in a null.
// Every failure of the structure answers STG_E_DOCFILECORRUPT.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/HResult.h"

namespace pennaro::compound_file {

inline constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
inline constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
inline constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
inline constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
inline constexpr std::uint32_t kMiniStreamCutoff = 4096;
inline constexpr std::uint32_t kMiniSectorSize = 64;
inline constexpr std::size_t kHeaderSize = 512;
inline constexpr std::size_t kDirectoryEntrySize = 128;
inline constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

enum class EntryType : std::uint8_t { Unused = 0, Storage = 1, Stream = 2, Root = 5 };

struct DirectoryEntry {
    std::u16string name;
    EntryType type = EntryType::Unused;
    std::uint8_t color = 1;
    std::uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
    std::uint8_t clsid[16] = {};
    std::uint32_t stateBits = 0;
    std::uint64_t created = 0, modified = 0;
    std::uint32_t start = kEndOfChain;
    std::uint64_t size = 0;
    // Filled by the checker: the entry's parent storage (the root's is kNoStream).
    std::uint32_t parent = kNoStream;
};

// A file's structure as the checker found it.
struct CheckedFile {
    std::uint16_t majorVersion = 3;
    std::uint32_t sectorSize = 512;
    std::uint32_t sectorCount = 0;  // whole sectors after the header
    std::vector<std::uint32_t> fat;
    std::vector<std::uint32_t> miniFat;
    std::vector<std::uint32_t> miniStreamSectors;  // the root's chain
    std::vector<DirectoryEntry> entries;          // by index; entry 0 the root
    // The children of each storage, by index, in the tree's order.
    std::vector<std::vector<std::uint32_t>> children;
};

// Checks `data` (a whole file); on S_OK `checked` holds its structure.
HRESULT Check(const std::uint8_t* data, std::size_t size, CheckedFile* checked);
inline HRESULT Check(const std::vector<std::uint8_t>& data, CheckedFile* checked) {
    return Check(data.data(), data.size(), checked);
}

// Whether `data` starts like a compound file (the signature).
bool HasSignature(const std::uint8_t* data, std::size_t size);

// The bytes of stream entry `index` of a checked file.
HRESULT ReadStream(const std::uint8_t* data, std::size_t size, const CheckedFile& checked, std::uint32_t index,
                   std::vector<std::uint8_t>* bytes);

// The index of the child of storage `storage` named `name` (compared
// without regard to case), or kNoStream.
std::uint32_t FindChild(const CheckedFile& checked, std::uint32_t storage, std::u16string_view name);

// Name comparison of the format: shorter names first, then by the upper
// case of each unit.
int CompareNames(std::u16string_view a, std::u16string_view b);

}  // namespace pennaro::compound_file
