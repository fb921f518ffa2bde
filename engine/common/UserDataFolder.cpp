#include "engine/common/UserDataFolder.h"

#include <optional>
#include <system_error>

#include "engine/common/RegistryStrings.h"
#include "platform/files/PathHelpers.h"
#include "platform/files/SuitePaths.h"

namespace pennaro {
namespace {

constexpr char kUserPathRoot[] = "UserPathRoot";

// base + the machine's relative path + subfolder, made; none when the
// machine's path cannot be read or a level cannot be made.
std::optional<std::string> Compose(const std::string& base, std::string_view subfolder) {
    std::string relative;
    if (!ReadRegistryStringValue(HKEY_LOCAL_MACHINE, kProductInfoKey, kUserPathRoot, relative)) {
        return std::nullopt;
    }
    std::string path = WithoutTrailingSeparators(JoinPath(JoinPath(base, relative), subfolder));
    if (!MakeFolderLevels(path)) return std::nullopt;
    return path;
}

}  // namespace

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool MakeFolderLevels(const std::string& path) {
    if (path.empty()) return false;
    try {
        EnsureFolder(path);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

std::string GetUserDataFolder(std::string_view subfolder) {
    std::string user;
    if (ReadRegistryStringValue(HKEY_CURRENT_USER, kProductInfoKey, kUserPathRoot, user) &&
        !user.empty()) {
        if (std::optional<std::string> path = Compose(ToNativeSeparators(user), subfolder)) {
            return *path;
        }
    }
    if (std::optional<std::string> path = Compose(UserDataFolder(), subfolder)) return *path;
    const std::string path = UserDataFolderPath(subfolder);
    return MakeFolderLevels(path) ? path : std::string();
}

std::string UserDataFolderPath(std::string_view subfolder) {
    return WithoutTrailingSeparators(JoinPath(UserDataFolder(), subfolder));
}

}  // namespace pennaro
