#pragma once
// The engine's own tables the browsing service reads beside the
// dictionaries: the feature design and the morphology (word templates,
// rewriting rules) of the program folder, each read once per folder.
#include <memory>

#include "engine/ej/morphology/MorphologyTables.h"

namespace pennaro::browse {

// Thrown (a FileException or the reader's error) when the file cannot be read.
std::shared_ptr<const MorphologyTables> ProgramMorphologyTables();
MorphologyTableSet ProgramRewritingTables();

}  // namespace pennaro::browse
