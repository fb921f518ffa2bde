#include "engine/je/vendor/JeProgramFolder.h"

#include "engine/common/ProgramFolder.h"
#include "platform/files/PathHelpers.h"

namespace pennaro::je {

std::string JeProgramFolder() { return JoinPath(EngineProgramFolder(), "je"); }

std::string JeLibraryFolder() { return JoinPath(JeProgramFolder(), "DLLs"); }

std::string JeSystemDataFolder() { return JoinPath(JeProgramFolder(), "SYS"); }

std::string JeTechnicalFolder() { return JoinPath(JeProgramFolder(), "TECH"); }

}  // namespace pennaro::je
