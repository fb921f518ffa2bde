#pragma once
// The compiled form of a feature design, as the build writes it into the
// data folder and the engine loads it. Little-endian; everything is checked
// on reading, so a damaged or foreign file gives FeatureTableError and never
// a half-built table.
#include <memory>
#include <string>
#include <string_view>

#include "engine/ej/features/FeatureTable.h"

namespace pennaro {

std::string SerializeFeatureTable(const FeatureTable& table);
std::unique_ptr<FeatureTable> DeserializeFeatureTable(std::string_view bytes);
std::unique_ptr<FeatureTable> LoadFeatureTable(const std::string& path);

}  // namespace pennaro
