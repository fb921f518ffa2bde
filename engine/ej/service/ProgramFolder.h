#pragma once
// The engine's program folder: where its built-in dictionaries, its list
// files and the default user dictionary template are read from. It is
// EngineProgramFolder() of engine/common (the data folder beside the bin
// folder of the binary that holds the code, or its host's override), with
// the service's path forms.
#include <string>
#include <string_view>

namespace pennaro {

// The folder, without a trailing separator.
std::string ProgramFolder();
// ProgramFolder(), then '/' and `subfolder` when one is given.
std::string GetProgramFolder(std::string_view subfolder = {});

// Makes ProgramFolder() answer `folder` (an empty text removes the override).
// Set by a host before it makes its first engine, and by tests.
void SetProgramFolderOverride(std::string folder);

}  // namespace pennaro
