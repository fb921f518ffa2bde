#pragma once
#include <ostream>
#include <string>

#include "tools/comgen/IdlModel.h"

namespace pennaro::comgen {

// Dispatch descriptions, invokers and the library's description.
// Throws ParseError for a member that automation cannot carry.
void WriteSource(const Model& model, const std::string& headerName, std::ostream& out);

}  // namespace pennaro::comgen
