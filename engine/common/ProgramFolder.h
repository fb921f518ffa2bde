#pragma once
// The engine's program folder: where an engine reads its built-in
// dictionaries, list files and default user files. A host (the command line's
// --data, a test) may set an override before it makes its first engine;
// otherwise it is the data folder beside the folder of the binary that holds
// this code (programs and modules are both built into bin/, their data into
// data/), so a program, a server and a module loaded into another program
// each find their own installation.
#include <string>

namespace pennaro {

// The override when one is set, else <folder of this binary>/../data.
std::string EngineProgramFolder();

// An empty folder removes the override.
void SetEngineProgramFolderOverride(const std::string& folder);

}  // namespace pennaro
