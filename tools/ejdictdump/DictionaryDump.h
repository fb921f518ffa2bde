#pragma once
// Turns a compiled dictionary back into the text lexicon it compiles from.
#include <optional>
#include <string>

#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/lexsource/LexiconSource.h"

namespace pennaro {

// The whole dictionary, or only the entries whose headword equals the given
// one (capitals folded). Group leaders with members get labels "g1", "g2",
// ... in entry order. Throws std::invalid_argument for a dictionary that is
// not a compiled one.
LexiconSource DumpCompiledDictionary(const Dictionary_EX& dictionary,
                                     const std::optional<std::string>& headword = std::nullopt);

}  // namespace pennaro
