#pragma once
// The J-to-E dictionary index: a read-only file the library maps and reads
// in place, found by written form and by reading.
//
// Layout (numbers little-endian, offsets in bytes):
//   header  magic "PNJEIDX\x1a", u32 version, u32 entry count, u32 key count,
//           u32 key table offset, u32 blob offset, u32 blob size, u32 file size
//   keys    key count rows of u32 key offset, u32 key length, u32 entry offset
//           (offsets into the blob), sorted by key bytes, then entry offset
//   blob    key texts and entry records. An entry record: u8 flags (1 common,
//           2 core), u8 sense count, u16 length + headword, u16 length +
//           reading; per sense u8 length + tags (comma-separated), u8 gloss
//           count; per gloss u8 English part of speech, u16 length + text,
//           u16 length + note. Flag 4 marks the English forms of an English
//           word (see LexiconEntry), found only by FindEnglishForms.
// Every offset and length is checked against the file before it is used, so a
// damaged file gives a LexiconIndexError, never a read outside the mapping.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/je/vendor/lexicon/LexiconEntry.h"

namespace pennaro::je {

class LexiconIndexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::uint32_t kLexiconIndexVersion = 1;
inline constexpr std::size_t kLexiconIndexHeaderSize = 36;

// The file's bytes for the entries, in their order (their `order` is ignored:
// it is the position). Throws LexiconIndexError for a text too long for its
// length field or an index beyond 4 GB.
std::string WriteLexiconIndex(const std::vector<LexiconEntry>& entries);

// Writes the index through a temporary file renamed over `path`, read-only.
void SaveLexiconIndex(const std::string& path, const std::vector<LexiconEntry>& entries);

class LexiconIndex {
public:
    // Maps the file and checks its header and tables. Throws LexiconIndexError
    // naming the file and what is wrong.
    static std::unique_ptr<LexiconIndex> Open(const std::string& path);
    // Reads an index held in memory (the bytes are copied).
    static std::unique_ptr<LexiconIndex> FromBytes(std::string_view bytes,
                                                   std::string name = "memory");
    ~LexiconIndex();
    LexiconIndex(const LexiconIndex&) = delete;
    LexiconIndex& operator=(const LexiconIndex&) = delete;

    // The entries with `key` (code page 932) as written form or reading, in
    // index order. Throws LexiconIndexError when a record is damaged.
    std::vector<LexiconEntry> Find(std::string_view key) const;
    // The English-forms entries of an English word (see LexiconEntry).
    std::vector<LexiconEntry> FindEnglishForms(std::string_view word) const;
    // Whether any entry has `key` as written form or reading.
    bool Contains(std::string_view key) const;

    // The key of a row of the key table (row < KeyCount()), in key order.
    std::string_view Key(std::size_t row) const { return KeyAt(row); }

    std::size_t EntryCount() const { return entryCount_; }
    std::size_t KeyCount() const { return keyCount_; }
    const std::string& Name() const { return name_; }

private:
    LexiconIndex() = default;
    void CheckLayout();
    std::string_view KeyAt(std::size_t row) const;
    std::uint32_t EntryOffsetAt(std::size_t row) const;
    LexiconEntry ReadEntry(std::uint32_t offset) const;
    std::vector<LexiconEntry> FindAll(std::string_view key) const;
    std::pair<std::size_t, std::size_t> KeyRange(std::string_view key) const;
    [[noreturn]] void Damaged(const std::string& what) const;

    std::string name_;
    std::string owned_;  // FromBytes
    void* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
    std::string_view bytes_;
    std::size_t entryCount_ = 0;
    std::size_t keyCount_ = 0;
    std::string_view keys_;
    std::string_view blob_;
};

}  // namespace pennaro::je
