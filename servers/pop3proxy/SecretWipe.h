#pragma once
// Overwrites a buffer that held a secret before it is freed or reused.
#include <string>

namespace pennaro {

void WipeSecret(std::string& secret);

}  // namespace pennaro
