#pragma once
// Lookup's word templates and unknown-word guesses from the morphology tables.
#include <memory>

#include "engine/ej/lookup/LexicalLookup.h"
#include "engine/ej/morphology/MorphologyTables.h"

namespace pennaro {

// The services keep the tables alive.
LookupServices MakeLookupServices(std::shared_ptr<const MorphologyTables> tables);

}  // namespace pennaro
