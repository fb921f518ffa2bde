#pragma once
#include <ostream>
#include <string>

#include "tools/comgen/IdlModel.h"

namespace pennaro::comgen {

// The name of the function that registers a source's proxies.
std::string ProxyRegistrationName(const Model& model);

// Proxies of every interface of the source: each call runs on the thread
// of the object the proxy stands for; interface arguments are wrapped for
// the thread that receives them.
void WriteProxies(const Model& model, std::ostream& out);

}  // namespace pennaro::comgen
