#pragma once
// The compiled form of a grammar, as the build writes it into the data folder
// and the engine loads it. Little-endian; the file names the feature design
// it was compiled against (a digest of the feature table file), and every
// table is checked on reading, so a damaged file, or one compiled for another
// feature design, gives GrammarTableError and never a half-built table set.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ej/grammar/GrammarTables.h"

namespace pennaro {

// The digest that ties a grammar file to its feature design.
uint64_t FeatureDesignDigest(const FeatureTable& features);

std::string SerializeGrammarTables(const GrammarTables& tables);
std::unique_ptr<GrammarTables> DeserializeGrammarTables(std::string_view bytes,
                                                        std::shared_ptr<const FeatureTable> features);
// Loads the feature table file and the grammar file compiled against it.
std::unique_ptr<GrammarTables> LoadGrammarTables(const std::string& grammarPath,
                                                 const std::string& featurePath);
std::unique_ptr<GrammarTables> LoadGrammarTables(const std::string& grammarPath,
                                                 std::shared_ptr<const FeatureTable> features);

}  // namespace pennaro
