/*
 * Holds the constants of the two dictionary formats and decodes the file header with them. A
 * caller picks a layout by version and passes it to the header reader, which masks offsets and
 * hands the domain words to the domain set reader. The layout must match the file, because the
 * same flag bit has different meanings in the two formats.
 */
#include "engine/ej/compiled/CompiledFormat.h"

namespace pennaro {
namespace {

// Values are positional and must follow the field order of CompiledLayout. The limit 254 is the
// 7-bit count's 127 plus the 127 added by the extra bit.
constexpr CompiledLayout kLayout40{
    CompiledFormatVersion::k40,
    "Quillon E2J 4.0 CompiledDictFormat",
    0x009404F9,
    118,
    8,
    0,
    1u << 27,
    1u << 28,
    1u << 29,
    254,
    58,
};

// Bit 27 holds the begin-and-end mark here, which moves the next, member and counts flags up by
// one. The limit 1023 is 127 + 128 * 7.
constexpr CompiledLayout kLayout50{
    CompiledFormatVersion::k50,
    "Quillon E2J 5.0 CompiledDictFormat",
    0x05D82A5D,
    126,
    12,
    1u << 27,
    1u << 28,
    1u << 29,
    1u << 30,
    1023,
    80,
};

// Drops the top seven bits, so a word 0x06000010 gives offset 0x10.
std::uint32_t Offset(const unsigned char* p) { return LoadU32(p) & kCompiledOffsetMask; }

}  // namespace

const CompiledLayout& CompiledLayoutOf(CompiledFormatVersion version) {
    return version == CompiledFormatVersion::k40 ? kLayout40 : kLayout50;
}

CompiledHeader ReadCompiledHeader(const unsigned char* p, const CompiledLayout& layout) {
    CompiledHeader header;
    header.stamp = LoadU32(p + kHeaderStamp);
    header.dictionaryId = LoadU16(p + kHeaderDictionaryId);
    header.entryList = Offset(p + kHeaderEntryList);
    header.entryCount = LoadU32(p + kHeaderEntryCount);
    header.keyEntries = Offset(p + kHeaderKeyEntries);
    header.keyCount = LoadU32(p + kHeaderKeyCount);
    header.idiomTable = Offset(p + kHeaderIdiomTable);
    header.keyTexts = Offset(p + kHeaderKeyTexts);
    header.grammaticalForms = Offset(p + kHeaderGrammaticalForms);
    header.grammaticalFormCount = LoadU32(p + kHeaderGrammaticalFormCount);
    header.domains = ReadCompiledDomainSet(p + kHeaderDomains, layout);
    // The field ends at byte 126, beyond the 118-byte header of 4.0, so it is read for 5.0 only.
    if (layout.version == CompiledFormatVersion::k50)
        header.reserved50 = LoadU32(p + kHeaderReserved50);
    return header;
}

std::array<std::uint32_t, 3> ReadCompiledDomainSet(const unsigned char* p,
                                                   const CompiledLayout& layout) {
    // The mask keeps 26 bits of the second word: 32 + 26 = 58 domains. The third word is zero so
    // that both formats yield three words.
    if (layout.version == CompiledFormatVersion::k40)
        return {LoadU32(p), LoadU32(p + 4) & 0x03FFFFFFu, 0};
    return {LoadU32(p), LoadU32(p + 4), LoadU32(p + 8)};
}

}  // namespace pennaro
