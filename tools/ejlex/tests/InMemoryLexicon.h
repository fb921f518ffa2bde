#pragma once
// The built lexicon in the engine's in-memory dictionary, for tests that look
// words up as the engine does.
#include <string>

#include "engine/ej/lexicon/DictionaryHandles.h"
#include "tools/ejlex/LexiconModel.h"

namespace pennaro::testing {

Dictionary_EX LoadInMemory(const Lexicon& lexicon);

// The text lexicon the build wrote into the data folder, parsed; empty when
// it was not built.
Lexicon ReadBuiltLexicon(const std::string& path);

}  // namespace pennaro::testing
