/*
 * Adds subfolder joining and separator trimming to the common engine folder.
 */
#include "engine/ej/service/ProgramFolder.h"

#include "engine/common/ProgramFolder.h"

namespace pennaro {

// One definition of the folder for every engine: engine/common's.
std::string ProgramFolder() { return EngineProgramFolder(); }

// The separator is added here, so `subfolder` should not start with one.
std::string GetProgramFolder(std::string_view subfolder) {
    std::string folder = ProgramFolder();
    if (!subfolder.empty()) {
        folder += '/';
        folder += subfolder;
    }
    return folder;
}

// "/data//" becomes "/data"; a lone "/" is kept.
void SetProgramFolderOverride(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    SetEngineProgramFolderOverride(folder);
}

}  // namespace pennaro
