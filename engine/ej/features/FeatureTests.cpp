/*
 * Checks a vector against up to three constraints, one per group, where index 0 means no
 * constraint. Both public tests share one loop. The quick one takes several vectors ORed together
 * and can only rule them out: a bit missing from the OR is missing from each of them, while a pass
 * proves nothing about a single vector.
 */
#include "engine/ej/features/FeatureTests.h"

#include "engine/ej/features/FeatureVector.h"

namespace pennaro {
namespace {

// Compares only the words that both sides have; surplus words on either side are ignored.
bool MasksHold(std::span<const uint16_t> words, std::span<const uint16_t> masks, bool required) {
    for (size_t i = 0; i < words.size() && i < masks.size(); ++i) {
        if (required ? (words[i] & masks[i]) != masks[i] : (words[i] & masks[i]) != 0) return false;
    }
    return true;
}

bool Test(const FeatureTable& table, const ConstraintTable& constraints,
          const ConstraintTriple& triple, const uint16_t* vector, bool quick) {
    if (!vector) return triple[0] == 0 && triple[1] == 0 && triple[2] == 0;
    for (unsigned g = 0; g < 3; ++g) {
        if (triple[g] == 0) continue;
        FeatureGroupView group = GroupOf(table, vector, g);
        if (group.words.empty()) continue;
        Constraint c = constraints.Get(triple[g]);
        if (group.type == kAtomGroupType) {
            auto atom = c.FirstMask();
            if (!atom) continue;
            // Ids 5 and 6 OR to 7, so the quick test lets atoms 5 and 6 through, but also 3;
            // equality would turn all three away.
            if (quick ? (group.words[0] & *atom) != *atom : group.words[0] != *atom) return false;
            continue;
        }
        if (!MasksHold(group.words, c.required, true)) return false;
        // A forbidden bit in the OR may come from just one of the vectors, so the quick test
        // cannot reject on it.
        if (!quick && !MasksHold(group.words, c.forbidden, false)) return false;
    }
    return true;
}

}  // namespace

bool FeatureTest(const FeatureTable& table, const ConstraintTable& constraints,
                 const ConstraintTriple& triple, const uint16_t* vector) {
    return Test(table, constraints, triple, vector, false);
}

bool FeatureQuickTest(const FeatureTable& table, const ConstraintTable& constraints,
                      const ConstraintTriple& triple, const uint16_t* vector) {
    return Test(table, constraints, triple, vector, true);
}

}  // namespace pennaro
