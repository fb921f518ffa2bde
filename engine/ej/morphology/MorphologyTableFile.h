#pragma once
// The compiled form of the morphology tables, as the build writes it into
// the data folder and the engine loads it. Little-endian; everything is
// checked on reading, so a damaged or foreign file gives MorphologyTableError
// and never a half-built table.
#include <memory>
#include <string>
#include <string_view>

#include "engine/ej/morphology/MorphologyTables.h"

namespace pennaro {

inline constexpr const char kMorphologyTableFileName[] = "EJMorphology.dat";

std::string SerializeMorphologyTables(const MorphologyTables& tables);
std::unique_ptr<MorphologyTables> DeserializeMorphologyTables(std::string_view bytes);
std::unique_ptr<MorphologyTables> LoadMorphologyTables(const std::string& path);

// The feature table and the morphology tables of a data folder
// (EJFeatures.dat and EJMorphology.dat).
MorphologyTableSet LoadMorphologyTableSet(const std::string& dataFolder);

}  // namespace pennaro
