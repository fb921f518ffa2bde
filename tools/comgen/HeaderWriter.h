#pragma once
#include <ostream>
#include <string>

#include "tools/comgen/IdlModel.h"

namespace pennaro::comgen {

// The C++ declarations: identifiers, interfaces, traits, class ids.
void WriteHeader(const Model& model, const std::string& headerName, std::ostream& out);

// The header generated for an interface source ("a/B.idl" -> "a/B.h").
std::string HeaderNameOf(const std::string& idlPath);

}  // namespace pennaro::comgen
