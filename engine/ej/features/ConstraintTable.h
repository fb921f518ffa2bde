#pragma once
// Constraints that grammar rules put on the feature groups of their
// daughters and mother. The table is a run of 16-bit words addressed in
// units of four words (8 bytes): constraint id c starts at word 4c, and id 0
// means "no constraint". A constraint is a flags word (bits 0-7 the group
// type it is written for, 0x100 required masks follow, 0x200 forbidden masks
// follow), then one required mask per word of that type, then one forbidden
// mask per word. For the atom type the first mask is the atom id itself.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/ej/features/FeatureTable.h"

namespace pennaro {

inline constexpr uint16_t kConstraintRequired = 0x100;
inline constexpr uint16_t kConstraintForbidden = 0x200;

// One constraint id per feature group (0 = none).
using ConstraintTriple = std::array<uint16_t, 3>;

struct Constraint {
    unsigned type = 0;
    std::span<const uint16_t> required;   // empty when the constraint has none
    std::span<const uint16_t> forbidden;  // empty when the constraint has none
    // The first mask word (the atom id of an atom constraint); none when the
    // constraint has no masks.
    std::optional<uint16_t> FirstMask() const;
};

class ConstraintTable {
public:
    ConstraintTable() = default;
    // Takes the words as the grammar compiler wrote them.
    ConstraintTable(const FeatureTable& table, std::vector<uint16_t> words);

    // Throws FeatureTableError for an id whose constraint lies outside the
    // table or names an undefined group type (broken grammar data).
    Constraint Get(uint16_t id) const;
    const std::vector<uint16_t>& Words() const { return words_; }

private:
    const FeatureTable* table_ = nullptr;
    std::vector<uint16_t> words_;
};

// Lays constraints out as the grammar compiler does: each one starts on an
// 8-byte unit, the first at id 1.
class ConstraintTableBuilder {
public:
    explicit ConstraintTableBuilder(const FeatureTable& table);

    // Masks must be as many as the type has words (or absent). Returns the id.
    uint16_t Add(unsigned type, std::optional<std::vector<uint16_t>> required,
                 std::optional<std::vector<uint16_t>> forbidden);
    ConstraintTable Build() const { return ConstraintTable(table_, words_); }

private:
    const FeatureTable& table_;
    std::vector<uint16_t> words_;
};

}  // namespace pennaro
