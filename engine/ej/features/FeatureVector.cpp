/*
 * Finds a vector's groups by adding up the word counts that its header's types imply, and moves
 * single features in and out of a group's bits.
 */
#include "engine/ej/features/FeatureVector.h"

namespace pennaro {

size_t FeatureVectorLength(const FeatureTable& table, const uint16_t* vector) {
    if (!vector) return 0;
    size_t length = 1;
    for (unsigned g = 0; g < 3; ++g) length += table.GroupType(HeaderGroupType(vector[0], g)).words;
    return length;
}

FeatureGroupView GroupOf(const FeatureTable& table, const uint16_t* vector, unsigned group) {
    if (!vector || group > 2) return {};
    size_t offset = 1;
    // With header 0x3F00 and two words in type 3, group 1 is an atom at word 3 (1 + 2).
    for (unsigned g = 0; g < group; ++g)
        offset += table.GroupType(HeaderGroupType(vector[0], g)).words;
    unsigned type = HeaderGroupType(vector[0], group);
    return {type, std::span<const uint16_t>(vector + offset, table.GroupType(type).words)};
}

unsigned ReadGroupBits(std::span<const uint16_t> words, unsigned bit, unsigned width) {
    unsigned value = 0;
    // Going bit by bit lets a feature straddle two words: bit 14, width 4 in 0x0002 0x4000 reads
    // 1, 0, 0, 1, which is 9.
    for (unsigned b = bit; b < bit + width; ++b) {
        unsigned word = b / 16;
        unsigned set = word < words.size() ? (words[word] >> (15 - b % 16)) & 1u : 0u;
        value = value << 1 | set;
    }
    return value;
}

void WriteGroupBits(std::span<uint16_t> words, unsigned bit, unsigned width, unsigned value) {
    for (unsigned k = 0; k < width; ++k) {
        unsigned b = bit + k;
        unsigned word = b / 16;
        if (word >= words.size()) continue;
        uint16_t mask = uint16_t(1u << (15 - b % 16));
        // Zeros are written too, so an earlier value is fully replaced; neighbouring bits keep
        // theirs.
        if ((value >> (width - 1 - k)) & 1u) words[word] |= mask;
        else words[word] &= uint16_t(~mask);
    }
}

}  // namespace pennaro
