// A module that carries its own copy of the program folder code, loaded by
// the tests to see that the folder is found from the module's own location.
#include <string>

#include "engine/ej/service/ProgramFolder.h"

extern "C" __attribute__((visibility("default"))) const char* ProgramFolderOfModule() {
    static std::string folder;
    folder = pennaro::ProgramFolder();
    return folder.c_str();
}
