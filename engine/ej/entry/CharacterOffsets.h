#pragma once
// Alignment records with their offsets in UTF-16 characters of the output and
// of the sentence instead of bytes of their code page 932 forms.
#include <string>
#include <vector>

#include "engine/ej/output/AlignmentRecord.h"

namespace pennaro {

// A start becomes the character count of the text's first start bytes, a
// length the count of its first start + length bytes less the start's.
// Offsets past the text's end count as its end.
std::vector<AlignmentRecord> ToCharacterOffsets(std::vector<AlignmentRecord> records,
                                                const std::string& source, const std::string& target);

}  // namespace pennaro
