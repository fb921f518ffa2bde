#pragma once
// The two tests with which grammar rules constrain a feature vector.
#include <cstdint>

#include "engine/ej/features/ConstraintTable.h"
#include "engine/ej/features/FeatureTable.h"

namespace pennaro {

// Required and forbidden bits; atom groups by equality. A missing vector
// passes only three zero constraints; an absent group passes any constraint.
bool FeatureTest(const FeatureTable& table, const ConstraintTable& constraints,
                 const ConstraintTriple& triple, const uint16_t* vector);

// Required bits only, for the OR of several vectors: an atom group passes
// when it has every bit of the constraint's atom.
bool FeatureQuickTest(const FeatureTable& table, const ConstraintTable& constraints,
                      const ConstraintTriple& triple, const uint16_t* vector);

}  // namespace pennaro
