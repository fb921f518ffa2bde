#pragma once
// Problems the registry met and worked around (a damaged hive file kept
// aside, the previous copy restored). Each is also written to standard error
// when it happens; programs may show the ones they collect.
#include <string>
#include <vector>

namespace pennaro::registry {

void Report(const std::string& problem);

// The problems reported since the last call, oldest first.
std::vector<std::string> TakeReports();

}  // namespace pennaro::registry
