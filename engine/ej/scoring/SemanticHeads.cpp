/*
 * Reads and writes the codes, names and flags of head records for the semantic scoring. Codes and
 * names are filled from position 0 without gaps, and readers rely on that by stopping at the first
 * empty place.
 */
#include "engine/ej/scoring/SemanticHeads.h"

#include <cstring>

namespace pennaro {
namespace {

// The lead byte ranges of a two-byte Shift-JIS character.
bool IsLeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace

int HeadCodeCount(const HeadRecord& head) { return int(head.CodeCount()); }

uint16_t HeadCode(const HeadRecord& head, int index) {
    // Excluded atoms are stored as negative 16-bit values, so the sign has to be restored before
    // the test.
    const int16_t value = static_cast<int16_t>(head.codes[size_t(index)]);
    return value > 0 ? uint16_t(value) : 0;
}

bool HeadHasCode(const HeadRecord& head, uint16_t code) { return head.HasCode(code); }

void AddHeadCode(HeadRecord& head, uint16_t code) {
    if (!head.HasCode(code)) head.AddCode(code);
}

std::string_view HeadName(const HeadRecord& head, int index) {
    if (index < 0 || index > 1) return {};
    return head.Name(index);
}

void SetHeadName(HeadRecord& head, int index, std::string_view name, size_t limit) {
    if (index < 0 || index > 1) return;
    size_t end = 0;
    while (end < name.size()) {
        // A two-byte character is kept whole or dropped: with limit 10, nine single bytes followed
        // by a pair stop at 9. A lead byte at the very end counts as one byte.
        const size_t width = IsLeadByte(name[end]) && end + 1 < name.size() ? 2 : 1;
        if (end + width > limit) break;
        end += width;
    }
    head.SetName(index, name.substr(0, end));
}

HeadRecord HeadFromSlot(const SemanticSlot& slot) {
    HeadRecord head{};
    head.flags = uint8_t(slot.flags & HeadRecord::kFlagMask);
    // Zero ends the atom list; the cast keeps the bits of a negative atom, which HeadCode later
    // reads as 0.
    for (size_t i = 0; i < size_t(kSemanticSlotAtomCount) && i < HeadRecord::kMaxCodes && slot.atoms[i] != 0; ++i)
        head.codes[i] = uint16_t(slot.atoms[i]);
    for (int n = 0; n < kSemanticSlotNameCount && n < 2 && slot.names[n][0] != '\0'; ++n)
        head.SetName(n, std::string_view(slot.names[n], strnlen(slot.names[n], kSemanticSlotNameSize)));
    return head;
}

bool HeadIsEmpty(const HeadRecord& head) {
    return (head.flags & HeadRecord::kFlagMask) == 0 && head.codes[0] == 0 && head.names[0][0] == '\0' &&
           head.names[1][0] == '\0';
}

}  // namespace pennaro
