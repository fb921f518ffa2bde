#pragma once
// Semantic slots: what a noun stands for, or what a verb takes as its subject
// and objects, as lists of semantic atoms (SemanticAtoms.h) and names. A
// paraphrase carries three; they are written as short category texts of
// keywords and atom names ("SUBJ human animal", "OBJ1 -animal").
#include <array>
#include <cstdint>
#include <string_view>

namespace pennaro {

inline constexpr int kSemanticSlotAtomCount = 10;
inline constexpr int kSemanticSlotNameCount = 2;
inline constexpr int kSemanticSlotNameSize = 12;  // terminator included

// Flag bits of a slot.
inline constexpr std::uint16_t kSemanticSlotNoun = 0x01;      // "N": the slot describes a noun
inline constexpr std::uint16_t kSemanticSlotNounPair = 0x02;  // set with kSemanticSlotNoun by "N"
inline constexpr std::uint16_t kSemanticSlotRole = 0x04;      // "SUBJ", "OBJ1", "OBJ2"

// One slot, laid out as the engine keeps it (46 bytes): flags, atom codes (a
// 0 ends the list early; an excluded atom is stored negated), and names (an
// empty one ends the list early).
struct SemanticSlot {
    std::uint16_t flags = 0;
    std::int16_t atoms[kSemanticSlotAtomCount] = {};
    char names[kSemanticSlotNameCount][kSemanticSlotNameSize] = {};
};
static_assert(sizeof(SemanticSlot) == 46);

using SemanticSlots = std::array<SemanticSlot, 3>;

// The parse works on four slots; the first three are the semantic slots.
using WorkingSemanticSlots = std::array<SemanticSlot, 4>;

// Parses a category text. Tokens are separated by ASCII white space:
// "N" marks the first slot as a noun's; "SUBJ", "OBJ1" and "OBJ2" select the
// first, second and third slot; a token in double quotes is a name; anything
// else is an atom name, "+" or "-" (excluded) in front. Unknown atom names
// and names or atoms beyond a slot's room are dropped. When a subject was
// named and its atoms hold human, the first human becomes dospeak and human
// is added at the end.
WorkingSemanticSlots ParseSemanticSlots(std::string_view text);

// The same for a zero-terminated text; a null text gives empty slots.
WorkingSemanticSlots ParseSemanticSlots(const char* text);

// The slots of a plain noun ("N") and of a proper noun ("N townname
// personname product"), built once.
const SemanticSlots& NounSemanticSlots();
const SemanticSlots& ProperNounSemanticSlots();

}  // namespace pennaro
