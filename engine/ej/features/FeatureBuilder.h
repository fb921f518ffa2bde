#pragma once
// The little instruction set with which a grammar rule builds its mother's
// feature vector from its daughters'. An instruction word holds: bits 12-14
// the opcode (1 to 4), bits 7-11 the sub-operation, bits 5-6 the target
// group g, bits 0-1 the source group s; sub-operation 1 takes two more words
// (operands x and y). The first word whose sub-operation is 4 or more ends
// the building part; the words from there on belong to the scorer.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/ej/features/ConstraintTable.h"
#include "engine/ej/features/FeatureTable.h"
#include "engine/ej/features/FeatureVector.h"

namespace pennaro {

struct FeatureSlot {
    uint8_t type = 0;  // 0: empty
    std::array<uint16_t, kMaxGroupWords> words{};
};

// The builder's working space: one slot per mother group and a temporary
// that holds either a group or a 2-bit agreement value.
struct FeatureScratch {
    std::array<FeatureSlot, 3> slots;
    FeatureSlot temporary;
    unsigned temporaryValue = 0;
};

// Instruction encoding, shared with the grammar compiler.
inline constexpr uint16_t MakeFeatureInstruction(unsigned opcode, unsigned subOperation,
                                                 unsigned target, unsigned source) {
    return uint16_t((opcode & 7) << 12 | (subOperation & 31) << 7 | (target & 3) << 5 |
                    (source & 3));
}

// The words of a rule's program: `count` words from word 4 x `first` of the
// program table. Throws FeatureTableError when they lie outside the table.
std::span<const uint16_t> RuleProgram(std::span<const uint16_t> programTable, uint16_t first,
                                      uint16_t count);

// Runs a program over the daughters' vectors (a missing vector reads as one
// whose groups are all absent) into the scratch, which it clears first.
// False: the rule does not apply (an agreement came out empty, atoms
// differed, or the program is malformed).
bool BuildFeatures(const FeatureTable& table, std::span<const uint16_t> program,
                   const uint16_t* daughter1, const uint16_t* daughter2, FeatureScratch& scratch);

// Packs the scratch into the mother's vector under the mother's constraints
// (the constraint's type replaces the slot's, its required bits are set and
// its forbidden bits cleared). No vector when every slot is empty and every
// constraint is 0.
std::optional<FeatureBits> AssembleMotherFeatures(const FeatureTable& table,
                                                  const ConstraintTable& constraints,
                                                  const FeatureScratch& scratch,
                                                  const ConstraintTriple& mother);

}  // namespace pennaro
