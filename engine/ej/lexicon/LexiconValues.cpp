#include "engine/ej/lexicon/LexiconValues.h"

#include <cstring>

namespace pennaro {

void CopySemanticSlot(SemanticSlot& destination, const SemanticSlot& source) {
    SemanticSlot copy;
    copy.flags = source.flags & SemanticSlot::kFlagMask;
    for (int i = 0; i < SemanticSlot::kMaxAtoms; ++i) {
        copy.atoms[i] = source.atoms[i];
        if (source.atoms[i] == 0) break;
    }
    for (int i = 0; i < SemanticSlot::kMaxNames; ++i) {
        const char* name = source.names[i];
        const std::size_t length = strnlen(name, SemanticSlot::kNameSize - 1);
        if (length == 0) break;
        std::memcpy(copy.names[i], name, length);
    }
    destination = copy;
}

void CopyFeatureString(char (&field)[FeatureStrings::kFieldSize], const char* text) {
    const std::size_t length = strnlen(text, FeatureStrings::kMaxLength);
    std::memcpy(field, text, length);
    std::memset(field + length, 0, FeatureStrings::kFieldSize - length);
}

}  // namespace pennaro
