// Build step: writes the system files the engine copies for a new user (the
// empty user dictionary jeuser.master and the empty memory transac.tmd*) into
// the folder given, from the same code the library reads them with.
#include <fstream>
#include <iostream>
#include <string>

#include "engine/je/vendor/VendorFileFormat.h"

int main(int argc, char** argv) {
    using namespace pennaro::je;
    if (argc != 2) {
        std::cerr << "usage: pennaro-je-system-files FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    const struct {
        const char* name;
        VendorFileKind kind;
    } files[] = {
        {"jeuser.master", VendorFileKind::UserDictionary},
        {"transac.tmd", VendorFileKind::Memory},
        {"transac.tmd2", VendorFileKind::MemoryIndex2},
        {"transac.tmd3", VendorFileKind::MemoryIndex3},
        {"transac.tmd4", VendorFileKind::MemoryIndex4},
    };
    for (const auto& file : files) {
        std::ofstream out(folder + "/" + file.name, std::ios::binary | std::ios::trunc);
        out << EmptyVendorFile(file.kind);
        if (!out.flush()) {
            std::cerr << "pennaro-je-system-files: cannot write " << folder << "/" << file.name << '\n';
            return 1;
        }
    }
    return 0;
}
