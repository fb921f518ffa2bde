#include "engine/ej/service/UserDataLocations.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/common/RegistryStrings.h"
#include "engine/common/UserDataFolder.h"
#include "engine/ej/service/ProgramFolder.h"
#include "platform/files/PathHelpers.h"
#include "platform/files/SuitePaths.h"
#include "platform/text/TextConversions.h"
#include "platform/text/WideCharClass.h"

namespace pennaro {
namespace {

constexpr char kInstallFolder[] = "InstallFolder";

std::string Narrow(std::u16string_view text) {
    return ConvertWideToNarrowAnsi(std::u16string(text));
}
std::u16string Wide(std::string_view text) {
    return ConvertNarrowToWideAnsi(std::string(text));
}

std::optional<std::string> RegistryText(HKEY root, const char* key, const char* value) {
    std::string text;
    if (!ReadRegistryStringValue(root, key, value, text) || text.empty()) return std::nullopt;
    return ToNativeSeparators(text);
}

}  // namespace

std::string GetTechnicalDictionaryFolder(std::string_view subfolder) {
    std::optional<std::string> folder =
        RegistryText(HKEY_CURRENT_USER, kTechnicalDictionaryKey, kInstallFolder);
    if (!folder) folder = RegistryText(HKEY_LOCAL_MACHINE, kTechnicalDictionaryKey, kInstallFolder);
    const std::string path =
        WithoutTrailingSeparators(folder ? *folder : GetProgramFolder(subfolder));
    return MakeFolderLevels(path) ? path : std::string();
}

bool IsTechnicalDictionaryFile(std::u16string_view path) {
    return HasExtension(path, kTechnicalDictionaryExtension);
}

std::vector<std::u16string> ListUserDataFiles(std::string_view subfolder,
                                              std::u16string_view extension) {
    std::vector<std::u16string> locations;
    const std::string folder = IsTechnicalDictionaryFile(extension)
                                   ? GetTechnicalDictionaryFolder(subfolder)
                                   : GetUserDataFolder(subfolder);
    if (folder.empty()) return locations;
    const bool folders = HasExtension(extension, kLearningExtension) &&
                         extension.size() == std::char_traits<char16_t>::length(kLearningExtension);
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kindError;
        const bool isFolder = it->is_directory(kindError);
        const std::string name = it->path().filename().string();
        if (folders ? !isFolder : (isFolder || !HasExtension(Wide(name), extension))) continue;
        locations.push_back(MakeFileLocation(ConvertCp932ToWideString(name.c_str())));
    }
    return locations;
}

std::string GetUserDataFilePath(std::string_view subfolder, std::u16string_view name,
                                std::u16string_view extension) {
    return GetUserDataFolder(subfolder) + '/' + Narrow(GetFileStem(name)) + Narrow(extension);
}

}  // namespace pennaro
