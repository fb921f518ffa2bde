/*
 * Runs a rule's small program over two daughters' feature vectors and packs the outcome into the
 * mother's vector. RuleProgram cuts the program out of the shared table, BuildFeatures executes it
 * into a scratch of three slots and a temporary, and AssembleMotherFeatures joins the slots behind
 * a header word. Agreement instructions fill the temporary and later ones store it in a slot, so
 * instruction order matters. Assembly makes sense only after BuildFeatures has returned true.
 */
#include "engine/ej/features/FeatureBuilder.h"

#include <algorithm>
#include <string>

namespace pennaro {
namespace {

void CopyGroup(FeatureSlot& slot, const FeatureGroupView& group) {
    slot.type = uint8_t(group.type);
    // Clearing first leaves the words beyond a short group at zero, whatever the slot held before.
    slot.words.fill(0);
    std::copy_n(group.words.begin(), std::min<size_t>(group.words.size(), kMaxGroupWords),
                slot.words.begin());
}

// The two bits at a feature's place: bit 1 the feature's first bit, bit 0
// the next one. A feature the type does not have reads as 0.
unsigned AgreementValue(const FeatureTable& table, const FeatureGroupView& group, unsigned feature) {
    if (feature >= table.GroupType(group.type).featureCount) return 0;
    return ReadGroupBits(group.words, table.FeatureOf(group.type, feature).bit, 2);
}

}  // namespace

std::span<const uint16_t> RuleProgram(std::span<const uint16_t> programTable, uint16_t first,
                                      uint16_t count) {
    // Widened to size_t, so a large first cannot wrap: first 3 starts at word 12.
    size_t start = size_t(first) * 4;
    if (start + count > programTable.size())
        throw FeatureTableError("rule program at " + std::to_string(first) +
                                " runs past the program table");
    return programTable.subspan(start, count);
}

bool BuildFeatures(const FeatureTable& table, std::span<const uint16_t> program,
                   const uint16_t* daughter1, const uint16_t* daughter2, FeatureScratch& scratch) {
    // A false return leaves the scratch partly filled, so its content then means nothing.
    scratch = FeatureScratch{};
    for (size_t pc = 0; pc < program.size(); ++pc) {
        // For example 0x2020 decodes to opcode 2, sub 0, g 1, s 0: slot 1 receives group 0 of the
        // first daughter.
        uint16_t word = program[pc];
        unsigned opcode = (word >> 12) & 7;
        unsigned sub = (word >> 7) & 31;
        unsigned g = (word >> 5) & 3;
        unsigned s = word & 3;
        // Tested before the operands and the group numbers, so words of the scorer's part are
        // never judged by the builder's rules.
        if (sub >= 4) break;
        unsigned x = 0, y = 0;
        if (sub == 1) {
            if (pc + 2 >= program.size()) return false;
            x = program[++pc];
            y = program[++pc];
        }
        // Two-bit fields can hold 3, but there are only groups 0 to 2.
        if (g > 2 || s > 2) return false;
        switch (opcode) {
            case 1: {
                FeatureGroupView a = GroupOf(table, daughter1, g);
                FeatureGroupView b = GroupOf(table, daughter2, s);
                if (sub == 1) {
                    // Values 10 and 11 agree on 10, which is kept for a later opcode 4; 10 and 01
                    // share no bit, so the rule fails.
                    scratch.temporaryValue = AgreementValue(table, a, x) & AgreementValue(table, b, y);
                    if (scratch.temporaryValue == 0) return false;
                } else if (sub == 2) {
                    FeatureSlot& t = scratch.temporary;
                    t = FeatureSlot{};
                    t.type = uint8_t(a.type);
                    // Atom ids are numbers, not bit sets: 6 & 3 would give 2, a different atom.
                    // They are compared whole, and a mismatch stores 0 without failing the rule.
                    if (a.type == kAtomGroupType) {
                        bool equal = !b.words.empty() && a.words[0] == b.words[0];
                        t.words[0] = equal ? a.words[0] : 0;
                    } else {
                        for (size_t i = 0; i < a.words.size() && i < kMaxGroupWords; ++i)
                            t.words[i] = a.words[i] & (i < b.words.size() ? b.words[i] : 0);
                    }
                } else if (sub == 3) {
                    if (a.type == kAtomGroupType &&
                        (b.words.empty() || a.words[0] != b.words[0]))
                        return false;
                    // Unlike sub 2, this keeps the first daughter's group unchanged; only atoms
                    // have to match.
                    CopyGroup(scratch.temporary, a);
                }
                break;
            }
            case 2:
                CopyGroup(scratch.slots[g], GroupOf(table, daughter1, s));
                break;
            case 3:
                CopyGroup(scratch.slots[g], GroupOf(table, daughter2, s));
                break;
            case 4:
                if (sub == 1) {
                    FeatureSlot& slot = scratch.slots[g];
                    // The type comes from the entry for category y, while the slot's words are
                    // kept, so several such instructions can fill one slot feature by feature. An
                    // x the type lacks sets just the type.
                    slot.type = table.GroupTypesOf(y)[g];
                    if (x < table.GroupType(slot.type).featureCount) {
                        const auto& f = table.FeatureOf(slot.type, x);
                        WriteGroupBits(slot.words, f.bit, 2, scratch.temporaryValue);
                    }
                } else {
                    scratch.slots[g] = scratch.temporary;
                }
                break;
            default:
                return false;
        }
    }
    return true;
}

std::optional<FeatureBits> AssembleMotherFeatures(const FeatureTable& table,
                                                  const ConstraintTable& constraints,
                                                  const FeatureScratch& scratch,
                                                  const ConstraintTriple& mother) {
    bool anySlot = std::any_of(scratch.slots.begin(), scratch.slots.end(),
                               [](const FeatureSlot& s) { return s.type != 0; });
    if (!anySlot && mother[0] == 0 && mother[1] == 0 && mother[2] == 0) return std::nullopt;
    // Word 0 is held for the header, which can be written only once all three types are known.
    FeatureBits vector(1, 0);
    std::array<uint8_t, 3> types{};
    for (unsigned g = 0; g < 3; ++g) {
        const FeatureSlot& slot = scratch.slots[g];
        if (mother[g] == 0) {
            types[g] = slot.type;
            size_t n = table.GroupType(slot.type).words;
            vector.insert(vector.end(), slot.words.begin(), slot.words.begin() + n);
            continue;
        }
        Constraint c = constraints.Get(mother[g]);
        types[g] = uint8_t(c.type);
        size_t n = table.GroupType(c.type).words;
        size_t start = vector.size();
        vector.insert(vector.end(), slot.words.begin(), slot.words.begin() + n);
        for (size_t i = 0; i < n; ++i) {
            // Required bits go in before forbidden ones come out, so a bit in both masks ends up
            // clear: 0x0003 with required 0x0100 and forbidden 0x0001 gives 0x0102.
            if (i < c.required.size()) vector[start + i] |= c.required[i];
            if (i < c.forbidden.size()) vector[start + i] &= uint16_t(~c.forbidden[i]);
        }
    }
    vector[0] = MakeFeatureHeader(types);
    return vector;
}

}  // namespace pennaro
