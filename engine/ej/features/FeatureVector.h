#pragma once
// A feature vector is one header word followed by the words of group 0, then
// group 1, then group 2. The header holds the group types: group 0 in bits
// 12-15, group 1 in bits 8-11, group 2 in bits 4-7 (bits 0-3 are 0). Each
// group is as long as its type's word count. A missing vector (no features
// at all) is a null pointer, distinct from a vector whose groups are all
// absent (a lone header word of 0).
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/ej/features/FeatureTable.h"

namespace pennaro {

using FeatureBits = std::vector<uint16_t>;

inline unsigned HeaderGroupType(uint16_t header, unsigned group) {
    return (header >> (12 - 4 * group)) & 0xF;
}

inline uint16_t MakeFeatureHeader(const std::array<uint8_t, 3>& types) {
    return uint16_t((types[0] & 0xF) << 12 | (types[1] & 0xF) << 8 | (types[2] & 0xF) << 4);
}

// The vector's length in words, header included.
size_t FeatureVectorLength(const FeatureTable& table, const uint16_t* vector);

// One group of a vector: its type and its words (none for an absent group or
// a missing vector).
struct FeatureGroupView {
    unsigned type = 0;
    std::span<const uint16_t> words;
};
FeatureGroupView GroupOf(const FeatureTable& table, const uint16_t* vector, unsigned group);

// Bits counted from the most significant bit of a group's first word; bits
// beyond the words read as 0.
unsigned ReadGroupBits(std::span<const uint16_t> words, unsigned bit, unsigned width);
void WriteGroupBits(std::span<uint16_t> words, unsigned bit, unsigned width, unsigned value);

}  // namespace pennaro
