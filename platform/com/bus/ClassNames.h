#pragma once
// Where the class object of a local server is found on the session bus: a
// well-known name per class, owned by the serving process, and the path of
// the class object there. The names carry a digest of the configuration
// folder (PENNARO_HOME's, or the default one), so two installations sharing
// one session bus never answer each other's activations. The scheme is
// written down in WireForm.md.
#include <string>

#include "platform/com/Guid.h"

namespace pennaro::bus {

// "org.pennaro.i<digest>.C<class id>": the digest is 16 hex digits, the class
// id its 32 hex digits without braces or dashes.
std::string ClassBusName(REFCLSID clsid);
// "/class/<class id>", the class id as in the name.
std::string ClassObjectPath(REFCLSID clsid);
// The digest of the configuration folder, as it appears in names.
std::string InstallationDigest();

}  // namespace pennaro::bus
