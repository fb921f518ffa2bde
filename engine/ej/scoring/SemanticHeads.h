#pragma once
// Small operations on head records shared by the semantic scoring: codes,
// names and flags as the scorer reads them.
#include <cstdint>
#include <string_view>

#include "engine/ej/data/SemanticSlots.h"
#include "engine/ej/tree/HeadRecord.h"

namespace pennaro {

// Flag bits of a head record.
inline constexpr uint16_t kHeadNoun = 0x01;
inline constexpr uint16_t kHeadNounPair = 0x02;  // a noun's own meaning
inline constexpr uint16_t kHeadRole = 0x04;      // what a word takes as subject or object

// Semantic codes the scorer gives fixed roles.
inline constexpr uint16_t kCodeAll = 44;           // "all": stands for any code in a common part
inline constexpr uint16_t kCodeAny = 50;           // "any"
inline constexpr uint16_t kCodeAsfStative = 72;    // "asf_stative"
inline constexpr uint16_t kCodeCoordAny = 131;     // "coord_any"
inline constexpr uint16_t kCodeDoSpeak = 151;      // "dospeak"
inline constexpr uint16_t kCodeNonhuman = 287;     // "nonhuman"
inline constexpr uint16_t kCodePlace = 325;        // "place"
inline constexpr uint16_t kCodeReflex = 356;       // "reflex"
inline constexpr uint16_t kCodeVsfNonagent = 443;  // "vsf_nonagent"

int HeadCodeCount(const HeadRecord& head);
// The code at a position as an unsigned atom code; excluded atoms (stored
// negated) read as 0 and so match nothing.
uint16_t HeadCode(const HeadRecord& head, int index);
bool HeadHasCode(const HeadRecord& head, uint16_t code);
void AddHeadCode(HeadRecord& head, uint16_t code);
std::string_view HeadName(const HeadRecord& head, int index);
// Stores at most `limit` bytes of the name (cut at a character boundary).
void SetHeadName(HeadRecord& head, int index, std::string_view name, size_t limit = 11);
// A head record with a semantic slot's flags, atoms and names.
HeadRecord HeadFromSlot(const SemanticSlot& slot);
// No flag, no code and no name.
bool HeadIsEmpty(const HeadRecord& head);

}  // namespace pennaro
