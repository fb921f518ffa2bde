#include "engine/ej/service/ProgramFolder.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

namespace pennaro {
namespace {

struct Override {
    std::mutex mutex;
    std::string folder;
};

Override& TheOverride() {
    static Override o;
    return o;
}

}  // namespace

std::string DataFolderOfBinaryHolding(const void* address) {
    Dl_info info{};
    std::error_code error;
    std::filesystem::path binary;
    if (dladdr(address, &info) != 0 && info.dli_fname != nullptr && info.dli_fname[0] != '\0') {
        binary = std::filesystem::canonical(info.dli_fname, error);
    }
    if (binary.empty() || error) {
        binary = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error) return "data";
    }
    return (binary.parent_path().parent_path() / "data").string();
}

std::string ProgramFolder() {
    {
        Override& o = TheOverride();
        std::lock_guard lock(o.mutex);
        if (!o.folder.empty()) return o.folder;
    }
    return DataFolderOfBinaryHolding(reinterpret_cast<const void*>(&ProgramFolder));
}

std::string GetProgramFolder(std::string_view subfolder) {
    std::string folder = ProgramFolder();
    if (!subfolder.empty()) {
        folder += '/';
        folder += subfolder;
    }
    return folder;
}

void SetProgramFolderOverride(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    Override& o = TheOverride();
    std::lock_guard lock(o.mutex);
    o.folder = std::move(folder);
}

}  // namespace pennaro
