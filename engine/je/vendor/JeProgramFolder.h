#pragma once
// The J-to-E engine's own folder inside the engine's program folder. It
// holds the translation library (DLLs), the system data (SYS), the technical
// dictionaries (TECH) and the engine's list files, apart from the E-to-J
// engine's files of the same names.
#include <string>

namespace pennaro::je {

// EngineProgramFolder() + "/je" (the override of the program folder applies).
std::string JeProgramFolder();

// The folders inside it.
std::string JeLibraryFolder();     // DLLs
std::string JeSystemDataFolder();  // SYS
std::string JeTechnicalFolder();   // TECH

}  // namespace pennaro::je
