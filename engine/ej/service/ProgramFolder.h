#pragma once
// The engine's program folder: where its built-in dictionaries, its list
// files and the default user dictionary template are read from. It is the
// data folder beside the bin folder of the binary that holds this code (a
// program, a server or a module hosted in another program: each finds its
// own), unless the host has set an override for its copy of this code.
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

// The data folder beside the bin folder of the binary that holds `address`
// (a function of that binary): <binary's folder>/../data.
std::string DataFolderOfBinaryHolding(const void* address);

}  // namespace pennaro
