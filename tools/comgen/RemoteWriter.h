#pragma once
#include <ostream>
#include <stdexcept>
#include <string>

#include "tools/comgen/IdlModel.h"

namespace pennaro::comgen {

// A member whose parameters the wire cannot carry (a raw pointer, a
// structure pointer without a size...); the message names file and line.
struct RemoteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Process proxies and stubs of every interface of the source that is not
// `local`: a proxy method writes the [in] values, sends, waits and reads the
// [out] values; a stub reads the [in] values, calls the object and writes
// the [out] values. Throws RemoteError before writing anything.
void WriteRemotes(const Model& model, std::ostream& out);

// The registration lines of those interfaces (inside the source's proxy
// registration function).
void WriteRemoteRegistrations(const Model& model, std::ostream& out);

}  // namespace pennaro::comgen
