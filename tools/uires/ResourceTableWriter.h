#pragma once
// Writes the C++ source that carries a resource set into a binary: constant
// tables in the form of platform/resources/CompiledResources.h and the
// registration that makes them the binary's resources when it is loaded.
#include <string>

#include "tools/uires/ResourceModel.h"

namespace pennaro::uires {

std::string WriteResourceTable(const ResourceSet& set, const std::string& sourceName);

}  // namespace pennaro::uires
