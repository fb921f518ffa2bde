#include "engine/common/ProgramFolder.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

namespace pennaro {

namespace {

std::mutex overrideMutex;
std::string programFolderOverride;

// The binary (program or shared object) this function was linked into.
std::filesystem::path BinaryHoldingThisCode() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&BinaryHoldingThisCode), &info) == 0 ||
        info.dli_fname == nullptr)
        return {};
    std::error_code error;
    std::filesystem::path path = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::filesystem::path(info.dli_fname) : path;
}

}  // namespace

std::string EngineProgramFolder() {
    {
        std::lock_guard<std::mutex> lock(overrideMutex);
        if (!programFolderOverride.empty()) return programFolderOverride;
    }
    const std::filesystem::path binary = BinaryHoldingThisCode();
    if (binary.empty()) return "data";
    return (binary.parent_path().parent_path() / "data").string();
}

void SetEngineProgramFolderOverride(const std::string& folder) {
    std::lock_guard<std::mutex> lock(overrideMutex);
    programFolderOverride = folder;
}

}  // namespace pennaro
