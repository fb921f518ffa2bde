#pragma once
// The layout of compiled system dictionary files, formats 4.0 and 5.0: the
// header, the record words and the flag bits that differ between the two.
// Everything is little-endian; an offset is the low 25 bits of its word.
#include <array>
#include <cstddef>
#include <cstdint>

namespace pennaro {

enum class CompiledFormatVersion { k40, k50 };

inline constexpr std::uint32_t kCompiledOffsetMask = 0x01FFFFFF;
inline constexpr std::size_t kCompiledOffsetLimit = std::size_t{1} << 25;
inline constexpr std::size_t kCompiledFormatTextSize = 64;
inline constexpr std::size_t kCompiledRecordSize = 28;  // fine-POS and paraphrase records
inline constexpr std::size_t kCompiledEntryRecordSize = 8;
inline constexpr std::size_t kCompiledSlotBlockSize = 3 * 46;
inline constexpr std::size_t kCompiledIdiomGroupCount = 8;
inline constexpr std::size_t kCompiledIdiomTableSize = kCompiledIdiomGroupCount * 8;
inline constexpr int kCompiledMaxParaphrases = 63;

// Header field offsets.
inline constexpr std::size_t kHeaderStamp = 64;
inline constexpr std::size_t kHeaderDictionaryId = 68;
inline constexpr std::size_t kHeaderEntryList = 70;
inline constexpr std::size_t kHeaderEntryCount = 74;
inline constexpr std::size_t kHeaderKeyEntries = 78;
inline constexpr std::size_t kHeaderKeyCount = 82;
inline constexpr std::size_t kHeaderIdiomTable = 86;
inline constexpr std::size_t kHeaderKeyTexts = 90;
inline constexpr std::size_t kHeaderGrammaticalForms = 102;
inline constexpr std::size_t kHeaderGrammaticalFormCount = 106;
inline constexpr std::size_t kHeaderDomains = 110;
inline constexpr std::size_t kHeaderReserved50 = 122;

// Flags of fine-part-of-speech record word 0.
inline constexpr std::uint32_t kFinePOSMarkA0 = 1u << 28;
inline constexpr std::uint32_t kFinePOSMarkA1 = 1u << 29;
inline constexpr std::uint32_t kFinePOSMarkB1 = 1u << 30;
inline constexpr std::uint32_t kFinePOSMarkB0 = 1u << 31;
// Flags of fine-part-of-speech record word 2 common to both versions.
inline constexpr std::uint32_t kFinePOSCannotBegin = 1u << 25;
inline constexpr std::uint32_t kFinePOSCannotEnd = 1u << 26;
// Flags of paraphrase record word 2.
inline constexpr std::uint32_t kParaphraseHasSlots = 1u << 25;
inline constexpr std::uint32_t kParaphraseHasNote = 1u << 26;
inline constexpr std::uint32_t kParaphraseHasDomains = 1u << 27;

// What differs between the versions.
struct CompiledLayout {
    CompiledFormatVersion version;
    const char* formatText;  // zero-padded to 64 bytes in the file
    std::uint32_t stamp;
    std::size_t headerSize;
    std::size_t domainSetSize;
    // Word 2 flags of a fine-part-of-speech record.
    std::uint32_t cannotBeginAndEndFlag;  // 0 when the version has no such mark
    std::uint32_t nextFlag;
    std::uint32_t memberFlag;
    std::uint32_t countsFlag;
    // The largest number of fine parts of speech an entry can have.
    unsigned maxFinePOSCount;
    // Domains a domain set can hold (1 to this).
    unsigned maxDomain;

    // The number of fine parts of speech of an entry record.
    unsigned FinePOSCount(std::uint32_t word0, std::uint32_t word1) const {
        if (version == CompiledFormatVersion::k40)
            return (word1 >> 25) + ((word0 >> 25) & 1 ? 127u : 0u);
        return (word1 >> 25) + 128u * ((word0 >> 25) & 7);
    }
};

const CompiledLayout& CompiledLayoutOf(CompiledFormatVersion version);

// Little-endian words at any alignment.
inline std::uint16_t LoadU16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t LoadU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The header values the reader keeps; offsets already masked.
struct CompiledHeader {
    std::uint32_t stamp = 0;
    std::uint16_t dictionaryId = 0;
    std::uint32_t entryList = 0;
    std::uint32_t entryCount = 0;
    std::uint32_t keyEntries = 0;
    std::uint32_t keyCount = 0;
    std::uint32_t idiomTable = 0;
    std::uint32_t keyTexts = 0;
    std::uint32_t grammaticalForms = 0;
    std::uint32_t grammaticalFormCount = 0;
    std::array<std::uint32_t, 3> domains{};
    std::uint32_t reserved50 = 0;
};

// Reads the header from its first layout.headerSize bytes.
CompiledHeader ReadCompiledHeader(const unsigned char* header, const CompiledLayout& layout);

// A domain set as stored (8 or 12 bytes) as three words; 4.0 sets keep
// domains 1 to 58 only.
std::array<std::uint32_t, 3> ReadCompiledDomainSet(const unsigned char* p,
                                                   const CompiledLayout& layout);

}  // namespace pennaro
