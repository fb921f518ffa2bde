/*
 * Copies fixed-size lexicon values so that bytes lying after the end of a string or list are not
 * carried along.
 */
#include "engine/ej/lexicon/LexiconValues.h"

#include <cstring>

namespace pennaro {
namespace {

constexpr std::uint16_t kSemanticSlotFlagMask = 0x7;

}  // namespace

void CopySemanticSlot(SemanticSlot& destination, const SemanticSlot& source) {
    // Built aside and assigned last, so source and destination may be the same slot.
    SemanticSlot copy;
    copy.flags = source.flags & kSemanticSlotFlagMask;
    for (int i = 0; i < kSemanticSlotAtomCount; ++i) {
        copy.atoms[i] = source.atoms[i];
        // The 0 is copied before the loop stops: atoms 5, 0, 7 are taken as 5, 0 and the 7 is
        // dropped.
        if (source.atoms[i] == 0) break;
    }
    for (int i = 0; i < kSemanticSlotNameCount; ++i) {
        const char* name = source.names[i];
        const std::size_t length = strnlen(name, kSemanticSlotNameSize - 1);
        if (length == 0) break;
        std::memcpy(copy.names[i], name, length);
    }
    destination = copy;
}

void CopyFeatureString(char (&field)[FeatureStrings::kFieldSize], const char* text) {
    const std::size_t length = strnlen(text, FeatureStrings::kMaxLength);
    std::memcpy(field, text, length);
    // Zeroes the field to its end, which also terminates it: a 3-byte text is followed by 98 zero
    // bytes, a 100-byte text by one.
    std::memset(field + length, 0, FeatureStrings::kFieldSize - length);
}

}  // namespace pennaro
