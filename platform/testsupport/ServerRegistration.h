#pragma once
// Local servers of the build registered for one test: only in the running
// test's PENNARO_HOME, never in the user's configuration.
#include <string>

namespace pennaro::testing {

// Registers the built server `program` (its registrar script, as its
// "-RegServer" applies it: `Module` the program, `ModuleLibrary` the module
// beside it) in the test's configuration. Fails the test when registration
// fails.
void RegisterBuiltServer(const std::string& program);

}  // namespace pennaro::testing
